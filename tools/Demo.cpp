/*
 * Builds a six-second stereo test mix from three parts kept apart, writes it as a WAV and renders
 * that file through each product at the settings in demoSettings. It then measures the frequency
 * response of each setting in demoResponses and writes a plot and a table for every set. For the
 * summary, each part is also processed on its own through a fresh processor, so the level changes
 * of the bass line, the rumble and the broadband noise can be told apart. runDemo returns at the
 * first Problem, so later files are then not written.
 */
#include "Demo.h"

#include "OfflineRender.h"
#include "ResponsePlot.h"
#include "SafeFileWriter.h"

#include <iostream>

namespace veskon::render
{
namespace
{
// The note timing, the processors and the input WAV all use these values; demoBitDepth applies
// only to the mix written by writeWav.
constexpr double demoSampleRate = 48000.0;
constexpr int demoBlockSize = 512;
constexpr int demoBitDepth = 24;

/** The three parts of the demo mix, each stereo, so that what each setting
    does to each part can be measured on its own. */
struct DemoMix
{
    juce::AudioBuffer<float> bassLine, rumble, broadband;

    // Assumes all three buffers have two channels and the same length; the bass line is copied and
    // the other two are added to it sample by sample.
    juce::AudioBuffer<float> sum() const
    {
        juce::AudioBuffer<float> mix (bassLine);

        for (int channel = 0; channel < 2; ++channel)
        {
            mix.addFrom (channel, 0, rumble, channel, 0, rumble.getNumSamples());
            mix.addFrom (channel, 0, broadband, channel, 0, broadband.getNumSamples());
        }

        return mix;
    }
};

/** One-pole low-pass, enough to shape the noise. */
struct OnePole
{
    float coefficient, state = 0.0f;
    // Each sample moves state the fraction coefficient of the way to the input; with 0.003 the
    // time constant is about 1 / 0.003 ≈ 333 samples, which keeps only slow movement.
    float process (float x) noexcept { return state += coefficient * (x - state); }
};

DemoMix generateMix (int numSamples)
{
    DemoMix mix { juce::AudioBuffer<float> (2, numSamples), juce::AudioBuffer<float> (2, numSamples), juce::AudioBuffer<float> (2, numSamples) };
    // The fixed seed makes the noise, and with it every rendering and the summary, come out the
    // same on each run.
    juce::Random random (20261212);

    // Bass line: identical in both channels, so it is all mid. Four notes a
    // second (A1, C2, E2, G1) with a soft attack and decay.
    const double notes[] { 55.0, 65.41, 82.41, 49.0 };
    // 48000 / 4 = 12000 samples per note: four notes a second, with the note index cycling from 0
    // to 3.
    const int noteLength = (int) demoSampleRate / 4;
    double phase = 0.0;

    for (int i = 0; i < numSamples; ++i)
    {
        const int note = (i / noteLength) % (int) std::size (notes);
        const double inNote = (i % noteLength) / (double) noteLength;
        // The attack ramp reaches 1 after 1/40 of the note (300 samples), while the decay runs
        // through the whole note and ends near exp(-3), about 0.05.
        const double envelope = juce::jmin (1.0, inNote * 40.0) * std::exp (-3.0 * inNote);
        // Phase keeps accumulating across notes, so a change of note does not make the waveform
        // jump.
        phase += juce::MathConstants<double>::twoPi * notes[note] / demoSampleRate;
        const auto sample = (float) (0.4 * envelope * (std::sin (phase) + 0.25 * std::sin (2.0 * phase)));
        mix.bassLine.setSample (0, i, sample);
        mix.bassLine.setSample (1, i, sample);
    }

    // Rumble: low noise (below about 40 Hz), mostly opposite in the two
    // channels with a little of its own in each: wide, like a stage floor
    // picked up by two spaced microphones.
    OnePole shared[2] { { 0.003f }, { 0.003f } }, own[2][2] { { { 0.003f }, { 0.003f } }, { { 0.003f }, { 0.003f } } };

    for (int i = 0; i < numSamples; ++i)
    {
        // Two poles in series roll off more steeply than one. The same filtered value goes to both
        // channels with opposite signs, so it lands almost entirely in the side signal.
        const float opposite = shared[1].process (shared[0].process (random.nextFloat() * 2.0f - 1.0f));

        for (int channel = 0; channel < 2; ++channel)
        {
            const float single = own[channel][1].process (own[channel][0].process (random.nextFloat() * 2.0f - 1.0f));
            // The factor 8 lifts the heavily filtered noise, and each channel's own noise at 5 %
            // keeps the two channels from being exact opposites.
            mix.rumble.setSample (channel, i, 8.0f * ((channel == 0 ? opposite : -opposite) + 0.05f * single));
        }
    }

    // Broadband: a shared noise bed with some width, in bursts like a hi-hat.
    for (int i = 0; i < numSamples; ++i)
    {
        // Bursts restart every noteLength / 2 = 6000 samples, eight a second, and each decays by
        // exp(-12) over its length.
        const double inBeat = (i % (noteLength / 2)) / (double) (noteLength / 2);
        const auto envelope = (float) std::exp (-12.0 * inBeat);
        const float bed = random.nextFloat() * 2.0f - 1.0f;
        // bed is the same in both channels and so is mid; the smaller noise drawn for each channel
        // adds the width.
        mix.broadband.setSample (0, i, 0.12f * envelope * (bed + 0.3f * (random.nextFloat() * 2.0f - 1.0f)));
        mix.broadband.setSample (1, i, 0.12f * envelope * (bed + 0.3f * (random.nextFloat() * 2.0f - 1.0f)));
    }

    return mix;
}

struct DemoSetting
{
    Product product;
    const char* fileName;
    std::vector<const char*> assignments;
};

const std::vector<DemoSetting>& demoSettings()
{
    // runDemo checks each fileName here for an existing file before anything is written.
    static const std::vector<DemoSetting> settings {
        { Product::miradel, "miradel-butterworth-100Hz-24dB.wav", { "Type=Butterworth", "Frequency=100Hz", "Slope=24dB" } },
        { Product::miradel, "miradel-bessel-150Hz-12dB-mute-mid.wav", { "Type=Bessel", "Frequency=150Hz", "Slope=12dB", "Mute Mid=On" } },
        { Product::tarnvel, "tarnvel-butterworth-68Hz-12dB.wav", { "Type=Butterworth", "Frequency=68Hz", "Slope=12dB" } },
        { Product::tarnvel, "tarnvel-bessel-150Hz-24dB.wav", { "Type=Bessel", "Frequency=150Hz", "Slope=24dB" } },
    };
    return settings;
}

// A processor is created only so that parseParameterValue can resolve names against it. values is
// cleared first, and the first assignment that fails to parse is returned with result left partly
// filled.
Problem makeSettings (Product product, const std::vector<const char*>& assignments, RenderSettings& result)
{
    auto processor = createProcessor (product);
    result.product = product;
    result.values.clear();

    for (const auto* assignment : assignments)
    {
        ParameterValue value {};

        if (auto problem = parseParameterValue (*processor, assignment, value))
            return problem;

        result.values.push_back (value);
    }

    return {};
}

/** Level of `processed` against `original` in dB, over the whole length. */
double gainDb (const juce::AudioBuffer<float>& original, const juce::AudioBuffer<float>& processed)
{
    // Energy is summed over every channel and sample of original, so processed must have at least
    // as many. The 1e-30 floors avoid the log of zero: a part cut to all zeros gives a value far
    // below -120 dB, which formatDb prints as silent. Example: a processed energy a quarter of the
    // original gives 10·log10(0.25) ≈ -6.0 dB.
    double originalEnergy = 0.0, processedEnergy = 0.0;

    for (int channel = 0; channel < original.getNumChannels(); ++channel)
    {
        for (int i = 0; i < original.getNumSamples(); ++i)
        {
            originalEnergy += juce::square ((double) original.getSample (channel, i));
            processedEnergy += juce::square ((double) processed.getSample (channel, i));
        }
    }

    return 10.0 * std::log10 (juce::jmax (processedEnergy, 1.0e-30) / juce::jmax (originalEnergy, 1.0e-30));
}

juce::AudioBuffer<float> processPart (const RenderSettings& settings, const juce::AudioBuffer<float>& part)
{
    // A new processor for each part keeps filter state left by another part or by the full
    // rendering out of this measurement.
    auto processor = createProcessor (settings.product);
    prepareProcessor (*processor, settings, 2, demoSampleRate, demoBlockSize);
    juce::AudioBuffer<float> output (part);
    // Processing in place on a copy leaves part unchanged for gainDb to compare against.
    OfflineRender (*processor, demoBlockSize).processInput (output, output.getNumSamples());
    return output;
}

Problem writeWav (const juce::AudioBuffer<float>& buffer, const juce::File& file)
{
    SafeFileWriter safeWriter (file);
    auto stream = safeWriter.createStream();
    // On success the writer takes ownership of the stream, so the stream is released only then; if
    // creation fails, the unique_ptr still deletes it.
    std::unique_ptr<juce::AudioFormatWriter> writer (
        juce::WavAudioFormat().createWriterFor (stream.get(), demoSampleRate, (unsigned int) buffer.getNumChannels(), demoBitDepth, {}, 0));

    if (writer == nullptr)
        return Problem::failure ("cannot write " + file.getFullPathName());

    stream.release();
    const bool written = writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
    // Deleting the writer finishes and closes the WAV data before commit is called.
    writer.reset();

    if (! written)
        return Problem::failure ("could not write " + file.getFullPathName());

    return safeWriter.commit();
}

/** Plots and tables of a few comparisons: slopes and characters side by side. */
struct ResponseSet
{
    const char* baseName;
    const char* title;
    Product product;
    std::vector<std::vector<const char*>> curves;
};

const std::vector<ResponseSet>& demoResponses()
{
    static const std::vector<ResponseSet> sets {
        { "miradel-slopes", "Miradel side channel: Butterworth 100 Hz, both slopes", Product::miradel, { { "Type=Butterworth", "Frequency=100Hz", "Slope=12dB" }, { "Type=Butterworth", "Frequency=100Hz", "Slope=24dB" } } },
        { "tarnvel-slopes", "Tarnvel: Butterworth 100 Hz, all slopes", Product::tarnvel, { { "Type=Butterworth", "Frequency=100Hz", "Slope=6dB" }, { "Type=Butterworth", "Frequency=100Hz", "Slope=12dB" }, { "Type=Butterworth", "Frequency=100Hz", "Slope=18dB" }, { "Type=Butterworth", "Frequency=100Hz", "Slope=24dB" } } },
        { "tarnvel-characters", "Tarnvel: 100 Hz, 24dB, Butterworth and Bessel", Product::tarnvel, { { "Type=Butterworth", "Frequency=100Hz", "Slope=24dB" }, { "Type=Bessel", "Frequency=100Hz", "Slope=24dB" } } },
    };
    return sets;
}

// Example: -3.04 gives "-3.0 dB", 0.0 gives "+0.0 dB" and -130 gives "silent".
juce::String formatDb (double decibels)
{
    if (decibels < -120.0)
        return "silent";

    return (decibels >= 0.0 ? "+" : "") + juce::String (decibels, 1) + " dB";
}
} // namespace

Problem runDemo (const juce::File& folder, bool replaceExisting, bool showProgress)
{
    // Every file the demo writes is listed and checked before the folder is touched, so an
    // existing file without replaceExisting stops the run before anything is overwritten.
    juce::StringArray fileNames { "input-mix.wav", "summary.txt" };

    for (const auto& setting : demoSettings())
        fileNames.add (setting.fileName);

    for (const auto& set : demoResponses())
        fileNames.addArray ({ juce::String (set.baseName) + ".png", juce::String (set.baseName) + ".csv" });

    for (const auto& name : fileNames)
        if (folder.getChildFile (name).exists() && ! replaceExisting)
            return Problem::usage (folder.getChildFile (name).getFullPathName() + " already exists; add --force to replace the demo's files");

    if (! folder.createDirectory())
        return Problem::failure ("cannot create the folder " + folder.getFullPathName());

    const auto report = [showProgress] (const juce::String& step)
    {
        if (showProgress)
            std::cerr << step << std::endl;
    };

    // 6 × 48000 = 288000 samples.
    const auto mix = generateMix ((int) demoSampleRate * 6);
    const auto input = folder.getChildFile ("input-mix.wav");

    // The mix is written first because each rendering below reads it back from input-mix.wav.
    if (auto problem = writeWav (mix.sum(), input))
        return problem;

    juce::String summary;
    summary << "Veskon demo: a 6-second stereo mix at 48 kHz (" << input.getFileName() << ") through both products.\n"
            << "Level change of each part of the mix (energy over the whole mix, in dB):\n\n";

    for (const auto& setting : demoSettings())
    {
        RenderSettings settings;

        if (auto problem = makeSettings (setting.product, setting.assignments, settings))
            return problem;

        report ("Rendering " + juce::String (setting.fileName));
        // renderFile needs a processor and a progress counter; neither this processor nor
        // samplesDone is used again here.
        auto processor = createProcessor (setting.product);
        std::atomic<juce::int64> samplesDone { 0 };
        const auto output = folder.getChildFile (setting.fileName);

        if (auto problem = renderFile (*processor, settings, input, output, demoBlockSize, samplesDone))
            return problem;

        // Each part goes through processPart on its own, three more renders for each setting, and
        // is compared with the same part unprocessed.
        summary << output.getFileName() << "\n"
                << "  bass line (centre):  " << formatDb (gainDb (mix.bassLine, processPart (settings, mix.bassLine))) << "\n"
                << "  rumble (wide, low):  " << formatDb (gainDb (mix.rumble, processPart (settings, mix.rumble))) << "\n"
                << "  broadband content:   " << formatDb (gainDb (mix.broadband, processPart (settings, mix.broadband))) << "\n\n";
    }

    summary << "Measured responses (level at the cutoff):\n";
    // A setting that appears in two plots is listed once.
    juce::StringArray responsesListed;

    for (const auto& set : demoResponses())
    {
        report ("Measuring " + juce::String (set.baseName));
        std::vector<ResponseCurve> curves;

        for (const auto& assignments : set.curves)
        {
            RenderSettings settings;
            ResponseCurve curve;

            if (auto problem = makeSettings (set.product, assignments, settings))
                return problem;

            if (auto problem = measureResponse (settings, demoSampleRate, curve))
                return problem;

            juce::String line;
            line << "  " << getProductName (set.product) << " " << curve.label << ": " << formatDb (curve.getMagnitudeAtCutoffDb())
                 << " at " << curve.cutoffHz << " Hz" << curve.describeSlope() << "\n";

            // Lines are compared as whole text, measured values included, so the Tarnvel
            // Butterworth 100 Hz 24 dB curve measured in both tarnvel-slopes and
            // tarnvel-characters is listed once only when both measurements format the same.
            if (responsesListed.addIfNotAlreadyThere (line))
                summary << line;

            // curve is moved only after its line is built, because building the line reads from
            // it.
            curves.push_back (std::move (curve));
        }

        // A set's plot and table are written only after all of its curves have been measured.
        if (auto problem = writePng (plotResponses (curves, set.title), folder.getChildFile (juce::String (set.baseName) + ".png")))
            return problem;

        if (auto problem = SafeFileWriter::writeText (folder.getChildFile (juce::String (set.baseName) + ".csv"), formatResponseTable (curves)))
            return problem;
    }

    // summary.txt is written only when every rendering and measurement above succeeded.
    return SafeFileWriter::writeText (folder.getChildFile ("summary.txt"), summary);
}

} // namespace veskon::render
