#include "ResponseMeasurement.h"

#include "OfflineRender.h"

#include <cmath>
#include <complex>

namespace veskon::render
{
namespace
{
constexpr int measurementBlockSize = 512;
/** Longer than any glide of the filters after the prepare step. */
constexpr int settleSamples = 8192;
/** Long enough for the slowest setting (12 Hz, eight Bessel poles) to die away. */
constexpr int impulseResponseLength = 1 << 16;
constexpr int pointsPerOctave = 48;

std::vector<double> measurementFrequencies (double cutoffHz)
{
    std::vector<double> frequencies;

    for (int step = 0;; ++step)
    {
        const double frequency = 10.0 * std::pow (2.0, step / (double) pointsPerOctave);

        if (frequency > 20000.0)
            break;

        frequencies.push_back (frequency);
    }

    // The cutoff itself is always a row, so its level can be read directly.
    frequencies.insert (std::upper_bound (frequencies.begin(), frequencies.end(), cutoffHz), cutoffHz);
    return frequencies;
}

/** The spectrum of `samples` at one frequency: a direct sum, exact at any frequency. */
std::complex<double> spectrumAt (const std::vector<double>& samples, double frequency, double sampleRate)
{
    const auto step = std::polar (1.0, -juce::MathConstants<double>::twoPi * frequency / sampleRate);
    std::complex<double> rotation (1.0, 0.0), sum (0.0, 0.0);

    for (size_t n = 0; n < samples.size(); ++n)
    {
        sum += samples[n] * rotation;
        rotation *= step;

        // Keeps the rotating phasor on the unit circle over the long sum.
        if ((n & 1023) == 1023)
            rotation /= std::abs (rotation);
    }

    return sum;
}
} // namespace

double ResponseCurve::getMagnitudeAtCutoffDb() const
{
    const auto at = std::find (frequenciesHz.begin(), frequenciesHz.end(), (double) cutoffHz);
    return at != frequenciesHz.end() ? magnitudesDb[(size_t) (at - frequenciesHz.begin())] : std::nan ("");
}

double ResponseCurve::getSlopeDbPerOctave() const
{
    // The frequencies step by exact fractions of an octave, so the row a whole
    // octave above a row is a fixed number of rows further (the cutoff's own
    // row comes later, above half the cutoff).
    const auto quarter = std::lower_bound (frequenciesHz.begin(), frequenciesHz.end(), cutoffHz / 4.0);
    const auto low = (size_t) (quarter - frequenciesHz.begin());

    if (low == 0 || low + pointsPerOctave >= frequenciesHz.size())
        return std::nan ("");

    return magnitudesDb[low + pointsPerOctave] - magnitudesDb[low];
}

juce::String ResponseCurve::describeSlope() const
{
    const auto slope = getSlopeDbPerOctave();
    return std::isnan (slope) ? juce::String() : ", falls " + juce::String (slope, 1) + " dB/octave";
}

Problem measureResponse (const RenderSettings& settings, double sampleRate, ResponseCurve& result)
{
    auto processor = createProcessor (settings.product);

    if (auto problem = prepareProcessor (*processor, settings, 2, sampleRate, measurementBlockSize))
        return problem;

    OfflineRender render (*processor, measurementBlockSize);
    juce::AudioBuffer<float> silence (2, settleSamples);
    silence.clear();
    render.processInput (silence, settleSamples);

    // Left +1 and right -1 is a pure side impulse for Miradel (its mid stays
    // silent, so Mute Mid does not matter); Tarnvel filters each channel alike.
    juce::AudioBuffer<float> impulse (2, impulseResponseLength);
    impulse.clear();
    impulse.setSample (0, 0, 1.0f);
    impulse.setSample (1, 0, -1.0f);
    render.processInput (impulse, impulseResponseLength);

    std::vector<double> response (impulse.getReadPointer (0), impulse.getReadPointer (0) + impulseResponseLength);

    result.label = describeFilter (*processor);
    result.cutoffHz = getCutoffHz (*processor);
    result.frequenciesHz = measurementFrequencies (result.cutoffHz);
    result.magnitudesDb.clear();
    result.phasesDegrees.clear();

    for (const auto frequency : result.frequenciesHz)
    {
        const auto value = spectrumAt (response, frequency, sampleRate);
        result.magnitudesDb.push_back (20.0 * std::log10 (juce::jmax (std::abs (value), 1.0e-12)));
        result.phasesDegrees.push_back (juce::radiansToDegrees (std::arg (value)));
    }

    return {};
}

juce::String formatResponseTable (const std::vector<ResponseCurve>& curves)
{
    juce::String table ("curve,frequency_hz,magnitude_db,phase_degrees\n");

    for (const auto& curve : curves)
        for (size_t i = 0; i < curve.frequenciesHz.size(); ++i)
            table << curve.label << "," << juce::String (curve.frequenciesHz[i], 3) << "," << juce::String (curve.magnitudesDb[i], 4) << ","
                  << juce::String (curve.phasesDegrees[i], 2) << "\n";

    return table;
}

} // namespace veskon::render
