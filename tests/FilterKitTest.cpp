/*
 * Tests the high-pass filter kit in Dsp. The tests cover the analogue prototypes' poles, and
 * GlidingHighPass's measured response against closed forms of those prototypes seen through the
 * bilinear map. PlainCascade and plainGlide redo each sample's design from the poles, with a
 * 1024-sample linear ramp of rate and cutoff and a smooth-step crossfade between orders 2 and 4.
 * GlideAgainstPlainRedesign requires the design to match that to within 2e-6. Further tests cover
 * block splitting, allocation, non-finite input, the prewarp tan, and Crossfade and ParameterRamp
 * on their own.
 */
#include "Dsp.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <ostream>
#include <string>

namespace
{
using Complex = std::complex<double>;
using testing_support::measureGainDb;
constexpr double pi = 3.141592653589793238462643383279502884;

// Brace order follows HighPassSettings: sample rate, then order, then cutoff in Hz.
Dsp::HighPassSettings makeSettings (double sampleRate, int order, double cutoff)
{
    return { sampleRate, order, cutoff };
}

// The lambda holds a reference, so design must outlive the returned function.
testing_support::MonoProcess processWith (Dsp::GlidingHighPass& design)
{
    return [&design] (float* samples, int numSamples)
    { design.process (samples, numSamples); };
}

Dsp::Character characterOf (bool bessel)
{
    return bessel ? Dsp::Character::bessel : Dsp::Character::butterworth;
}

/** Reverse Bessel polynomials, constant term last, written out by hand. */
const std::vector<double>& reverseBessel (int order)
{
    // Entry order - 1 holds that order's coefficients. The constant terms 1, 3, 15 and 105 are the
    // products of the odd numbers up to 2n - 1.
    static const std::vector<std::vector<double>> polynomials {
        { 1.0, 1.0 },
        { 1.0, 3.0, 3.0 },
        { 1.0, 6.0, 15.0, 15.0 },
        { 1.0, 10.0, 45.0, 105.0, 105.0 },
    };
    // Only orders 1 to 4 are listed, so any other order falls outside the table.
    return polynomials[(size_t) order - 1];
}

// Horner's rule, highest power first: for {1, 3, 3} it computes (s + 3) s + 3.
Complex evaluate (const std::vector<double>& polynomial, Complex s)
{
    Complex result = 0.0;
    for (double coefficient : polynomial)
        result = result * s + coefficient;
    return result;
}

/** The closed-form digital response: the analogue high-pass at the pre-warped
    cutoff seen through the bilinear map, where frequency f lands on tan(pi f / fs). */
double expectedButterworthDb (int order, double sampleRate, double cutoff, double frequency)
{
    // The Butterworth power response 1 / (1 + (wc / w)^(2n)) in dB. For a frequency equal to the
    // cutoff the ratio is 1, giving 10 log10(1/2), about -3.01 dB, at any order or rate.
    const double ratio = std::tan (pi * cutoff / sampleRate) / std::tan (pi * frequency / sampleRate);
    return 10.0 * std::log10 (1.0 / (1.0 + std::pow (ratio, 2.0 * order)));
}

double expectedBesselDb (int order, double sampleRate, double cutoff, double frequency)
{
    const auto& polynomial = reverseBessel (order);
    // Low-pass prototype theta(0) / theta(s), with s = wc / (j w) for the high-pass.
    const Complex s = std::tan (pi * cutoff / sampleRate) / Complex (0.0, std::tan (pi * frequency / sampleRate));
    // theta(0) is the constant term, so the gain tends to exactly 0 dB as s goes to 0, that is, at
    // high frequencies. It uses 20 log10 because this is a magnitude, not a power.
    return 20.0 * std::log10 (std::abs (polynomial.back() / evaluate (polynomial, s)));
}
} // namespace

//==============================================================================
TEST (AnalogPrototype, BesselPolesAreRootsOfTheReverseBesselPolynomial)
{
    for (int order : { 2, 4 })
    {
        SCOPED_TRACE (order);
        const auto& prototype = Dsp::prototypeOf (Dsp::Character::bessel, order);
        EXPECT_EQ (prototype.order, order);
        EXPECT_EQ (prototype.numPairs, order / 2);

        for (int pair = 0; pair < prototype.numPairs; ++pair)
        {
            // Each pair is stored by its pole in the upper half plane; the conjugate is left
            // implied.
            EXPECT_GT (prototype.pairPoles[(size_t) pair].imag(), 0.0);
            EXPECT_LT (prototype.pairPoles[(size_t) pair].real(), 0.0);
            // Substituting the pole into the reverse Bessel polynomial must give zero, so the
            // prototype is not frequency-scaled.
            EXPECT_NEAR (std::abs (evaluate (reverseBessel (order), prototype.pairPoles[(size_t) pair])), 0.0, 1.0e-9);
        }
    }

    // s^2 + 3s + 3: -3/2 +- j sqrt(3)/2, unscaled.
    EXPECT_NEAR (Dsp::prototypeOf (Dsp::Character::bessel, 2).pairPoles[0].real(), -1.5, 1.0e-12);
    EXPECT_NEAR (Dsp::prototypeOf (Dsp::Character::bessel, 2).pairPoles[0].imag(), std::sqrt (3.0) / 2.0, 1.0e-12);
}

TEST (AnalogPrototype, ButterworthPolesLieOnTheUnitCircleAtTheTextbookAngles)
{
    for (int order : { 2, 4 })
    {
        const auto& prototype = Dsp::prototypeOf (Dsp::Character::butterworth, order);
        EXPECT_EQ (prototype.numPairs, order / 2);
        for (int pair = 0; pair < prototype.numPairs; ++pair)
            EXPECT_NEAR (std::abs (prototype.pairPoles[(size_t) pair]), 1.0, 1.0e-12);
    }

    // Order 2: 135 degrees; order 4: 112.5 and 157.5 degrees, in either order.
    EXPECT_NEAR (std::arg (Dsp::prototypeOf (Dsp::Character::butterworth, 2).pairPoles[0]), 0.75 * pi, 1.0e-12);
    const auto& four = Dsp::prototypeOf (Dsp::Character::butterworth, 4);
    // Summing the two angles makes the test independent of pole order: 112.5 + 157.5 degrees is
    // 270 degrees, or 1.5 pi.
    EXPECT_NEAR (std::arg (four.pairPoles[0]) + std::arg (four.pairPoles[1]), 2.0 * 0.75 * pi, 1.0e-12);
}

//==============================================================================
struct ResponseCase
{
    bool bessel;
    int order;
    double sampleRate;
    double cutoff;
};

class HighPassResponse : public ::testing::TestWithParam<ResponseCase>
{
};

TEST_P (HighPassResponse, MatchesTheBilinearMappedAnaloguePrototype)
{
    const auto c = GetParam();

    // Probes from two octaves below the cutoff to two above it.
    for (double ratio : { 0.25, 0.5, 1.0, 2.0, 4.0 })
    {
        const double frequency = c.cutoff * ratio;
        SCOPED_TRACE (frequency);
        // A fresh design for each frequency. The first settings are taken at once with no glide,
        // so the response measured is that of the final design.
        Dsp::GlidingHighPass design (characterOf (c.bessel), 1024);
        design.setSettings (makeSettings (c.sampleRate, c.order, c.cutoff));
        const double expected = c.bessel ? expectedBesselDb (c.order, c.sampleRate, c.cutoff, frequency)
                                         : expectedButterworthDb (c.order, c.sampleRate, c.cutoff, frequency);

        // 0.02 dB allows for the measurement in measureGainDb against the exact closed form.
        EXPECT_NEAR (measureGainDb (processWith (design), c.sampleRate, frequency), expected, 0.02);
    }
}

INSTANTIATE_TEST_SUITE_P (FilterKit,
                          HighPassResponse,
                          ::testing::Values (ResponseCase { false, 2, 44100.0, 1000.0 },
                                             ResponseCase { false, 2, 48000.0, 470.0 },
                                             ResponseCase { false, 4, 96000.0, 1000.0 },
                                             ResponseCase { false, 4, 44100.0, 100.0 },
                                             ResponseCase { true, 2, 48000.0, 1000.0 },
                                             ResponseCase { true, 2, 44100.0, 680.0 },
                                             ResponseCase { true, 4, 96000.0, 1000.0 }));

struct CutoffCase
{
    int order;
    double sampleRate;
};

class ButterworthCutoff : public ::testing::TestWithParam<CutoffCase>
{
};

TEST_P (ButterworthCutoff, IsThreeDecibelsDownAtTheCutoff)
{
    const auto c = GetParam();
    Dsp::GlidingHighPass design (Dsp::Character::butterworth, 1024);
    design.setSettings (makeSettings (c.sampleRate, c.order, 1000.0));
    // -3.0103 is 10 log10(1/2). Because of the pre-warp, a Butterworth high-pass of either order
    // is at half power exactly at its cutoff, at every rate listed.
    EXPECT_NEAR (measureGainDb (processWith (design), c.sampleRate, 1000.0), -3.0103, 0.01);
}

INSTANTIATE_TEST_SUITE_P (FilterKit,
                          ButterworthCutoff,
                          ::testing::Values (CutoffCase { 2, 44100.0 }, CutoffCase { 2, 48000.0 }, CutoffCase { 2, 96000.0 }, CutoffCase { 4, 44100.0 }, CutoffCase { 4, 48000.0 }, CutoffCase { 4, 96000.0 }));

//==============================================================================
TEST (FilterKit, RejectsDcAndPassesNyquistAtUnity)
{
    for (bool bessel : { false, true })
    {
        for (int order : { 2, 4 })
        {
            SCOPED_TRACE (::testing::Message() << "bessel " << bessel << " order " << order);
            Dsp::GlidingHighPass design (characterOf (bessel), 1024);
            design.setSettings (makeSettings (48000.0, order, 100.0));

            // One second of constant input. By the end, the high-pass output must have decayed to
            // zero.
            std::vector<float> dc (48000, 1.0f);
            design.process (dc.data(), (int) dc.size());
            EXPECT_NEAR (dc.back(), 0.0f, 1.0e-6f);

            // Alternating +1 and -1 is the Nyquist frequency. The bilinear map sends it to
            // infinite analogue frequency, where a high-pass has gain exactly 1, so only the sign
            // flips; hence the abs.
            std::vector<float> nyquist (4800);
            for (size_t i = 0; i < nyquist.size(); ++i)
                nyquist[i] = (i % 2 == 0) ? 1.0f : -1.0f;
            design.process (nyquist.data(), (int) nyquist.size());
            EXPECT_NEAR (std::abs (nyquist.back()), 1.0f, 1.0e-5f);
        }
    }
}

TEST (FilterKit, PassesAudioUnchangedBeforeTheFirstSettings)
{
    // Before any setSettings the design must leave the samples bit for bit unchanged.
    Dsp::GlidingHighPass design (Dsp::Character::butterworth, 1024);
    auto samples = testing_support::makeNoise (256, 1);
    const auto original = samples;
    design.process (samples.data(), (int) samples.size());
    EXPECT_EQ (samples, original);
}

TEST (FilterKit, SplittingTheBlocksDoesNotChangeTheOutput)
{
    Dsp::GlidingHighPass whole (Dsp::Character::butterworth, 1024), pieces (Dsp::Character::butterworth, 1024);
    for (auto* design : { &whole, &pieces })
    {
        design->setSettings (makeSettings (48000.0, 2, 100.0));
        // The second call changes both order and cutoff, so the split is also tested while a glide
        // and an order fade are running.
        design->setSettings (makeSettings (48000.0, 4, 680.0));
    }

    auto wholeOutput = testing_support::makeNoise (3000, 7);
    auto piecesOutput = wholeOutput;
    whole.process (wholeOutput.data(), (int) wholeOutput.size());

    // Blocks of 37 end at uneven points inside the 1024-sample glide. The last block holds 3000 -
    // 81 * 37 = 3 samples.
    for (int start = 0; start < (int) piecesOutput.size(); start += 37)
        pieces.process (piecesOutput.data() + start, std::min (37, (int) piecesOutput.size() - start));

    // Exact equality: the block size must not influence any sample at all.
    EXPECT_EQ (wholeOutput, piecesOutput);
}

//==============================================================================
/** A change of settings at a sample. */
struct SettingsChange
{
    int atSample;
    Dsp::HighPassSettings settings;
};

struct GlideCase
{
    const char* name;
    bool bessel;
    /** The first settings, taken at once, then the changes in order. */
    Dsp::HighPassSettings first;
    // Kept in order of atSample, because both plainGlide and the test read the changes from front
    // to back.
    std::vector<SettingsChange> changes;
};

std::ostream& operator<< (std::ostream& out, const GlideCase& c)
{
    return out << c.name;
}

// Names each instance after its case, so case names must be valid gtest names.
std::string glideCaseName (const ::testing::TestParamInfo<GlideCase>& caseInfo)
{
    return caseInfo.param.name;
}

class GlideAgainstPlainRedesign : public ::testing::TestWithParam<GlideCase>
{
};

/** A cascade worked out plainly for one sample at a time: the sections from
    tan and the poles by the textbook bilinear formulas, run in direct form I
    or, from the start, in direct form II. */
class PlainCascade
{
public:
    PlainCascade (bool besselToUse, int orderToUse, bool formTwoToUse)
        : bessel (besselToUse),
          order (orderToUse),
          formTwo (formTwoToUse)
    {
    }

    // Redesigns every section from the given rate and cutoff on each call, so only the section
    // memories carry over between samples. The cutoff is held below 0.49 of the rate so that tan
    // stays finite and positive.
    double process (double input, double rate, double cutoff)
    {
        const auto& prototype = Dsp::prototypeOf (characterOf (bessel), order);
        const double w = std::tan (pi * std::min (cutoff, 0.49 * rate) / rate);
        double value = input;
        // Indexes the per-section memories. runStage increments it, so each section keeps its own
        // history.
        int stage = 0;

        const auto runStage = [&] (double b0, double b1, double b2, double a1, double a2)
        {
            // Direct form II runs the poles first and remembers their output. A change of
            // coefficients therefore acts on different stored state than it would in form I.
            if (formTwo)
            {
                // x1 and x2 hold the poles' output here.
                const double poles = value - a1 * x1[stage] - a2 * x2[stage];
                value = b0 * poles + b1 * x1[stage] + b2 * x2[stage];
                x2[stage] = x1[stage];
                x1[stage] = poles;
            }
            else
            {
                const double y = b0 * value + b1 * x1[stage] + b2 * x2[stage] - a1 * y1[stage] - a2 * y2[stage];
                x2[stage] = x1[stage];
                x1[stage] = value;
                y2[stage] = y1[stage];
                y1[stage] = y;
                value = y;
            }
            ++stage;
        };

        for (int pair = 0; pair < prototype.numPairs; ++pair)
        {
            const auto p = prototype.pairPoles[(size_t) pair];
            // m is |p|^2. The biquad is m (1 - z^-1)^2 over w^2 (1 + z^-1)^2 - 2 Re(p) w (1 -
            // z^-2) + m (1 - z^-1)^2, divided by the constant term a0. At z = -1 both sides equal
            // 4m, so the gain at Nyquist is exactly 1; at z = 1 the numerator is zero.
            const double m = std::norm (p), a0 = w * w - 2.0 * p.real() * w + m;
            runStage (m / a0, -2.0 * m / a0, m / a0, (2.0 * w * w - 2.0 * m) / a0, (w * w + 2.0 * p.real() * w + m) / a0);
        }

        return value;
    }

    void reset()
    {
        // Clears both sections' memories, so an order that comes back starts from silence.
        for (int stage = 0; stage < 2; ++stage)
            x1[stage] = x2[stage] = y1[stage] = y2[stage] = 0.0;
    }

private:
    bool bessel;
    int order;
    bool formTwo;
    // Two sections at most, enough for order 4's two pole pairs.
    double x1[2] {}, x2[2] {}, y1[2] {}, y2[2] {};
};

/** The glide worked out plainly, one sample at a time: a change moves rate
    and cutoff 1/1024 of the way at each sample from the values reached, and
    PlainCascade runs that sample's design. A change of order runs the
    cascades of both orders, the incoming one from silence, and crossfades
    them by 3p^2 - 2p^3, p moving 1/1024 per sample towards the order chosen
    (back from where it is, if turned back). Where the cutoff over the rate
    falls, the sections run in direct form II, as if in form II throughout. */
std::vector<float> plainGlide (const GlideCase& c, const std::vector<float>& input)
{
    // Only the first change is considered. If it lowers cutoff over rate, both cascades run in
    // direct form II from the very first sample.
    const bool falls = ! c.changes.empty()
                       && c.changes.front().settings.cutoffHz / c.changes.front().settings.sampleRate < c.first.cutoffHz / c.first.sampleRate;
    PlainCascade orderTwo (c.bessel, 2, falls), orderFour (c.bessel, 4, falls);

    double rate = c.first.sampleRate, cutoff = c.first.cutoffHz;
    double rateFrom = rate, cutoffFrom = cutoff, rateTo = rate, cutoffTo = cutoff;
    // 1024 means no ramp is running; a new target sets it back to 0.
    int rampDone = 1024;
    // fade counts from 0 (order 2) to 1024 (order 4), and fadeTarget is the end it is heading for.
    int fade = c.first.order == 4 ? 1024 : 0, fadeTarget = fade;
    size_t nextChange = 0;
    std::vector<float> output;

    for (size_t n = 0; n < input.size(); ++n)
    {
        // A loop because several changes may fall on the same sample; they apply in order.
        while (nextChange < c.changes.size() && (size_t) c.changes[nextChange].atSample == n)
        {
            const auto& settings = c.changes[nextChange++].settings;
            // A change that repeats the current target rate and cutoff starts no new ramp, so a
            // running glide carries on undisturbed.
            if (settings.sampleRate != rateTo || settings.cutoffHz != cutoffTo)
            {
                // The new ramp starts from the values reached, not from the old target. At sample
                // 500 of a 100 to 1000 Hz glide, cutoff is 100 + 500 / 1024 * 900, about 539.5 Hz.
                rateFrom = rate;
                cutoffFrom = cutoff;
                rateTo = settings.sampleRate;
                cutoffTo = settings.cutoffHz;
                rampDone = 0;
            }

            const int newTarget = settings.order == 4 ? 1024 : 0;
            // The incoming cascade is cleared only when no fade is running. A fade that is turned
            // back keeps both memories, so it returns from where it is.
            if (newTarget != fadeTarget && fade == fadeTarget)
                (newTarget == 1024 ? orderFour : orderTwo).reset();
            fadeTarget = newTarget;
        }

        if (rampDone < 1024)
        {
            ++rampDone;
            // Each sample steps 1/1024 of the way, and the last step lands exactly on the target
            // rather than on a sum that may round.
            const double position = rampDone / 1024.0;
            rate = rampDone == 1024 ? rateTo : rateFrom + position * (rateTo - rateFrom);
            cutoff = rampDone == 1024 ? cutoffTo : cutoffFrom + position * (cutoffTo - cutoffFrom);
        }

        double value;
        if (fade != fadeTarget)
        {
            // p is stepped before it is used, so the first faded sample already has weight p^2 (3
            // - 2p), about 2.9e-6 at p = 1/1024.
            fade += fade < fadeTarget ? 1 : -1;
            const double p = fade / 1024.0, weight = p * p * (3.0 - 2.0 * p);
            // Both cascades run on every faded sample, so each one's memory stays current.
            const double two = orderTwo.process (input[n], rate, cutoff);
            value = (1.0 - weight) * two + weight * orderFour.process (input[n], rate, cutoff);
        }
        else
        {
            // At rest only the selected order runs and the other's memory is frozen, which is why
            // the incoming cascade is reset when a new fade starts.
            value = (fade == 1024 ? orderFour : orderTwo).process (input[n], rate, cutoff);
        }

        output.push_back ((float) value);
    }

    return output;
}

TEST_P (GlideAgainstPlainRedesign, EverySampleFiltersWithItsOwnDesign)
{
    // The design under test must give the plain glide's output, whichever way it gets its designs.
    const auto c = GetParam();
    Dsp::GlidingHighPass design (characterOf (c.bessel), 1024);
    design.setSettings (c.first);

    const auto input = testing_support::makeNoise (2500, 3);
    auto output = input;
    size_t nextChange = 0;

    // Settings reach the design only at 100-sample block starts, so every atSample in the cases is
    // a multiple of 100. 2500 samples make exactly 25 blocks.
    for (int start = 0; start < (int) output.size(); start += 100)
    {
        // Changes land on the blocks' starts, as a processor hands them over.
        while (nextChange < c.changes.size() && c.changes[nextChange].atSample == start)
            design.setSettings (c.changes[nextChange++].settings);
        design.process (output.data() + start, 100);
    }

    const auto expected = plainGlide (c, input);
    for (size_t n = 0; n < input.size(); ++n)
        ASSERT_NEAR (output[n], expected[n], 2.0e-6f) << "sample " << n;
}

INSTANTIATE_TEST_SUITE_P (
    Glide,
    GlideAgainstPlainRedesign,
    ::testing::Values (GlideCase { "CutoffUp", false, makeSettings (48000.0, 2, 100.0), { { 0, makeSettings (48000.0, 2, 1000.0) } } },
                       GlideCase { "CutoffDownBessel", true, makeSettings (44100.0, 4, 1000.0), { { 0, makeSettings (44100.0, 4, 12.0) } } },
                       GlideCase { "OrderTwoToFourAlone", false, makeSettings (48000.0, 2, 330.0), { { 0, makeSettings (48000.0, 4, 330.0) } } },
                       GlideCase { "OrderFourToTwoBesselWithTheCutoff", true, makeSettings (48000.0, 4, 68.0), { { 0, makeSettings (48000.0, 2, 470.0) } } },
                       GlideCase { "RateChange", false, makeSettings (48000.0, 4, 220.0), { { 0, makeSettings (96000.0, 4, 220.0) } } },
                       // Pre-warp angles above pi / 4: the library's tan.
                       GlideCase { "LowRate", false, makeSettings (3000.0, 2, 300.0), { { 0, makeSettings (3000.0, 2, 1000.0) } } },
                       GlideCase { "NewChangeMidGlideStartsFromTheValuesReached",
                                   false,
                                   makeSettings (48000.0, 2, 100.0),
                                   { { 0, makeSettings (48000.0, 2, 1000.0) }, { 500, makeSettings (48000.0, 2, 1500.0) } } },
                       GlideCase { "OrderTurnedBackHalfWay",
                                   false,
                                   makeSettings (48000.0, 2, 100.0),
                                   { { 0, makeSettings (48000.0, 4, 100.0) }, { 500, makeSettings (48000.0, 2, 100.0) } } },
                       GlideCase { "OrderTurnedBackWhileTheCutoffGlides",
                                   true,
                                   makeSettings (48000.0, 2, 100.0),
                                   { { 0, makeSettings (48000.0, 4, 680.0) }, { 700, makeSettings (48000.0, 2, 680.0) } } },
                       // The order-2 cascade last ran a while ago: it comes back from silence.
                       GlideCase { "OrderBackAfterTheFadeEnded",
                                   false,
                                   makeSettings (48000.0, 2, 150.0),
                                   { { 0, makeSettings (48000.0, 4, 150.0) }, { 1100, makeSettings (48000.0, 2, 150.0) } } },
                       GlideCase { "SameSettingsAgainChangeNothing",
                                   false,
                                   makeSettings (48000.0, 4, 100.0),
                                   { { 0, makeSettings (48000.0, 4, 470.0) }, { 300, makeSettings (48000.0, 4, 470.0) } } }),
    glideCaseName);

TEST (GlideSection, AFallingGlideFromASettledFilterGoesOnAsDirectFormTwoWould)
{
    // Settled in direct form I on noise, then the cutoff falls: the sections
    // move to direct form II keeping their response, and back to form I at the
    // end of the glide, so the output is that of a cascade that ran in form II
    // all along.
    Dsp::GlidingHighPass design (Dsp::Character::butterworth, 1024);
    design.setSettings (makeSettings (48000.0, 4, 1000.0));
    const auto input = testing_support::makeNoise (4000, 5);
    auto output = input;
    design.process (output.data(), 2000);
    design.setSettings (makeSettings (48000.0, 4, 47.0));
    design.process (output.data() + 2000, 2000);

    PlainCascade reference (false, 4, true);
    for (size_t n = 0; n < input.size(); ++n)
    {
        // The design takes the change at sample 2000 and steps before filtering, so sample 2000 is
        // already 1/1024 of the way (n - 1999 = 1). The cutoff reaches 47 Hz at n = 3023.
        const double position = n < 2000 ? 0.0 : std::min (1.0, (double) (n - 1999) / 1024.0);
        const double value = reference.process (input[n], 48000.0, 1000.0 + position * (47.0 - 1000.0));
        ASSERT_NEAR (output[n], (float) value, 2.0e-6f) << "sample " << n;
    }
}

TEST (Prewarp, IsTanWithinTwoUnitsInTheLastPlace)
{
    for (int i = 0; i <= 20000; ++i)
    {
        const double angle = 1.2 * i / 20000.0; // beyond pi / 4 too, where the library's tan takes over
        const double expected = std::tan (angle);
        // The bound is two units in the last place relative to tan itself: at angle 1.2, where tan
        // is about 2.57, that is about 1.1e-15. At angle 0 the bound is 0, so prewarp(0) must be
        // exactly 0.
        ASSERT_LE (std::abs (Dsp::prewarp (angle) - expected), 2.0 * std::numeric_limits<double>::epsilon() * expected) << angle;
    }
}

TEST (FilterKit, FilterMemoryPersistsAcrossChanges)
{
    // A decaying tail from earlier input must continue after a change, not restart from silence.
    Dsp::GlidingHighPass design (Dsp::Character::butterworth, 1024);
    design.setSettings (makeSettings (48000.0, 2, 100.0));
    std::vector<float> impulse (64);
    impulse[0] = 1.0f;
    design.process (impulse.data(), (int) impulse.size());
    design.setSettings (makeSettings (48000.0, 2, 150.0));
    std::vector<float> after (16);
    design.process (after.data(), (int) after.size());
    // After the change the input is all zeros, so a non-zero first sample can only come from
    // memory carried over from the impulse.
    EXPECT_NE (after[0], 0.0f);
}

TEST (FilterKit, ProcessingAllocatesNothing)
{
    Dsp::GlidingHighPass design (Dsp::Character::butterworth, 1024);
    design.setSettings (makeSettings (48000.0, 2, 100.0));
    std::vector<float> samples (2048);

    // Only setSettings with a new rate and order, and the processing after it, run while counting;
    // both must allocate nothing.
    testing_support::ScopedAllocationCounter counter;
    design.setSettings (makeSettings (44100.0, 4, 1000.0));
    design.process (samples.data(), (int) samples.size());
    EXPECT_EQ (counter.allocations(), 0);
}

TEST (FilterKit, RecoversFromNonFiniteInputWithinOneBlock)
{
    for (float poison : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity() })
    {
        SCOPED_TRACE (poison);
        Dsp::GlidingHighPass design (Dsp::Character::bessel, 1024);
        design.setSettings (makeSettings (48000.0, 4, 100.0));
        auto block = testing_support::makeNoise (256, 3);
        // The poison is the block's last sample, so it is still in the filter memory when the
        // block ends. Every sample of the next block must come out finite.
        block[255] = poison;
        design.process (block.data(), 256);

        auto next = testing_support::makeNoise (256, 4);
        design.process (next.data(), 256);
        for (float sample : next)
            ASSERT_TRUE (std::isfinite (sample));
    }
}

//==============================================================================
TEST (Crossfade, WeighsByTheSmoothStepAndRestsExactlyAtEachEnd)
{
    // A 4-sample fade, in which p steps through 1/4, 2/4, 3/4 and 1.
    Dsp::Crossfade fade (4);
    EXPECT_TRUE (fade.restsOnOutgoing());
    fade.setTarget (true);

    // 3p^2 - 2p^3 at p = 1/4, 1/2, 3/4, 1.
    for (double expected : { 10.0 / 64.0, 0.5, 54.0 / 64.0, 1.0 })
        EXPECT_DOUBLE_EQ (fade.next(), expected);

    EXPECT_TRUE (fade.restsOnIncoming());
    EXPECT_EQ (fade.next(), 1.0) << "at rest the weight stays exactly 1";
    // crossfade(a, b, w) weights b by w, so each end returns one input exactly.
    EXPECT_EQ (Dsp::crossfade (0.3, 0.7, 1.0), 0.7);
    EXPECT_EQ (Dsp::crossfade (0.3, 0.7, 0.0), 0.3);
}

TEST (Crossfade, TurnedBackHalfWayReturnsFromWhereItIsAtTheSameSpeed)
{
    Dsp::Crossfade fade (4);
    fade.setTarget (true);
    fade.next();
    fade.next();
    // Turned back half way at p = 2/4, it steps down 1/4 per sample. Two samples remain, and the
    // next weight is the one for p = 1/4.
    fade.setTarget (false);
    EXPECT_EQ (fade.getRemainingSamples(), 2);
    EXPECT_DOUBLE_EQ (fade.next(), 10.0 / 64.0);
    EXPECT_EQ (fade.next(), 0.0);
    EXPECT_TRUE (fade.restsOnOutgoing());
}

TEST (Crossfade, ANewLengthKeepsTheShareReached)
{
    Dsp::Crossfade fade (4);
    fade.setTarget (true);
    fade.next();
    fade.next();
    // The share reached, p = 2/4, is kept as p = 4/8 of the new length, so 4 of the 8 steps
    // remain.
    fade.setLength (8);
    EXPECT_EQ (fade.getRemainingSamples(), 4);
    fade.jumpToTarget();
    EXPECT_TRUE (fade.restsOnIncoming());
}

TEST (ParameterRamp, MovesLinearlyAndLandsOnTheTargetExactly)
{
    Dsp::ParameterRamp ramp (3);
    ramp.jumpTo (0.1);
    // Three steps from 0.1 to 0.7, each of 0.2.
    ramp.rampTo (0.7);

    std::array<double, 4> values {};
    // Fills only the first 2 entries with ramp values and repeats the last one into the rest.
    ramp.advance (values, 2);
    EXPECT_DOUBLE_EQ (values[0], 0.1 + 0.2);
    EXPECT_DOUBLE_EQ (values[1], 0.1 + 0.4);
    EXPECT_EQ (values[3], values[1]) << "entries past the count repeat the last";

    ramp.advance (values, 1);
    // The third step lands on 0.7 exactly, not on 0.1 + 3 * 0.2 with its rounding.
    EXPECT_EQ (values[0], 0.7);
    EXPECT_FALSE (ramp.isRamping());
}
