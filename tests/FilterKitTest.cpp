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

using ButterworthHighPass = Dsp::SmoothedFilterDesign<Dsp::Butterworth::Design::HighPass<4>, 1, Dsp::GlideSection>;
using BesselHighPass = Dsp::SmoothedFilterDesign<Dsp::Bessel::Design::HighPass<4>, 1, Dsp::GlideSection>;

Dsp::Params makeParams (double sampleRate, double order, double cutoff)
{
    Dsp::Params params;
    params[0] = sampleRate;
    params[1] = order;
    params[2] = cutoff;
    return params;
}

template <class Design>
testing_support::MonoProcess processWith (Design& design)
{
    return [&design] (float* samples, int numSamples)
    {
        float* channels[] = { samples };
        design.process (numSamples, channels);
    };
}

/** Reverse Bessel polynomials, constant term last, written out by hand. */
const std::vector<double>& reverseBessel (int order)
{
    static const std::vector<std::vector<double>> polynomials {
        { 1.0, 1.0 },
        { 1.0, 3.0, 3.0 },
        { 1.0, 6.0, 15.0, 15.0 },
        { 1.0, 10.0, 45.0, 105.0, 105.0 },
    };
    return polynomials[(size_t) order - 1];
}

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
    const double ratio = std::tan (pi * cutoff / sampleRate) / std::tan (pi * frequency / sampleRate);
    return 10.0 * std::log10 (1.0 / (1.0 + std::pow (ratio, 2.0 * order)));
}

double expectedBesselDb (int order, double sampleRate, double cutoff, double frequency)
{
    const auto& polynomial = reverseBessel (order);
    // Low-pass prototype theta(0) / theta(s), with s = wc / (j w) for the high-pass.
    const Complex s = std::tan (pi * cutoff / sampleRate) / Complex (0.0, std::tan (pi * frequency / sampleRate));
    return 20.0 * std::log10 (std::abs (polynomial.back() / evaluate (polynomial, s)));
}
} // namespace

//==============================================================================
TEST (AnalogPrototype, BesselPolesAreRootsOfTheReverseBesselPolynomial)
{
    for (int order = 1; order <= 4; ++order)
    {
        SCOPED_TRACE (order);
        const auto& prototype = Dsp::Bessel::prototype (order);
        EXPECT_EQ (prototype.order, order);
        EXPECT_EQ (prototype.numPairs, order / 2);
        EXPECT_EQ (prototype.hasRealPole, order % 2 == 1);

        for (int pair = 0; pair < prototype.numPairs; ++pair)
        {
            EXPECT_GT (prototype.pairPoles[(size_t) pair].imag(), 0.0);
            EXPECT_LT (prototype.pairPoles[(size_t) pair].real(), 0.0);
            EXPECT_NEAR (std::abs (evaluate (reverseBessel (order), prototype.pairPoles[(size_t) pair])), 0.0, 1.0e-9);
        }

        if (prototype.hasRealPole)
        {
            EXPECT_NEAR (std::abs (evaluate (reverseBessel (order), prototype.realPole)), 0.0, 1.0e-9);
        }
    }

    // s^2 + 3s + 3: -3/2 +- j sqrt(3)/2, unscaled.
    EXPECT_NEAR (Dsp::Bessel::prototype (2).pairPoles[0].real(), -1.5, 1.0e-12);
    EXPECT_NEAR (Dsp::Bessel::prototype (2).pairPoles[0].imag(), std::sqrt (3.0) / 2.0, 1.0e-12);
    EXPECT_NEAR (Dsp::Bessel::prototype (3).realPole, -2.3221853546260855, 1.0e-9);
}

TEST (AnalogPrototype, ButterworthPolesLieOnTheUnitCircle)
{
    for (int order = 1; order <= 4; ++order)
    {
        const auto& prototype = Dsp::Butterworth::prototype (order);
        for (int pair = 0; pair < prototype.numPairs; ++pair)
            EXPECT_NEAR (std::abs (prototype.pairPoles[(size_t) pair]), 1.0, 1.0e-12);
        if (prototype.hasRealPole)
        {
            EXPECT_DOUBLE_EQ (prototype.realPole, -1.0);
        }
    }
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

    for (double ratio : { 0.25, 0.5, 1.0, 2.0, 4.0 })
    {
        const double frequency = c.cutoff * ratio;
        SCOPED_TRACE (frequency);
        const auto params = makeParams (c.sampleRate, c.order, c.cutoff);
        double measured, expected;

        if (c.bessel)
        {
            BesselHighPass design (1024);
            design.setParams (params);
            measured = measureGainDb (processWith (design), c.sampleRate, frequency);
            expected = expectedBesselDb (c.order, c.sampleRate, c.cutoff, frequency);
        }
        else
        {
            ButterworthHighPass design (1024);
            design.setParams (params);
            measured = measureGainDb (processWith (design), c.sampleRate, frequency);
            expected = expectedButterworthDb (c.order, c.sampleRate, c.cutoff, frequency);
        }

        EXPECT_NEAR (measured, expected, 0.02);
    }
}

INSTANTIATE_TEST_SUITE_P (FilterKit,
                          HighPassResponse,
                          ::testing::Values (ResponseCase { false, 1, 48000.0, 1000.0 },
                                             ResponseCase { false, 2, 44100.0, 1000.0 },
                                             ResponseCase { false, 3, 48000.0, 470.0 },
                                             ResponseCase { false, 4, 96000.0, 1000.0 },
                                             ResponseCase { false, 4, 44100.0, 100.0 },
                                             ResponseCase { true, 2, 48000.0, 1000.0 },
                                             ResponseCase { true, 3, 44100.0, 680.0 },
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
    ButterworthHighPass design (1024);
    design.setParams (makeParams (c.sampleRate, c.order, 1000.0));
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
        for (int order = 1; order <= 4; ++order)
        {
            SCOPED_TRACE (::testing::Message() << "bessel " << bessel << " order " << order);
            ButterworthHighPass butterworth (1024);
            BesselHighPass besselDesign (1024);
            const auto params = makeParams (48000.0, order, 100.0);
            butterworth.setParams (params);
            besselDesign.setParams (params);
            const auto process = bessel ? processWith (besselDesign) : processWith (butterworth);

            std::vector<float> dc (48000, 1.0f);
            process (dc.data(), (int) dc.size());
            EXPECT_NEAR (dc.back(), 0.0f, 1.0e-6f);

            std::vector<float> nyquist (4800);
            for (size_t i = 0; i < nyquist.size(); ++i)
                nyquist[i] = (i % 2 == 0) ? 1.0f : -1.0f;
            process (nyquist.data(), (int) nyquist.size());
            EXPECT_NEAR (std::abs (nyquist.back()), 1.0f, 1.0e-5f);
        }
    }
}

TEST (FilterKit, PassesAudioUnchangedBeforeTheFirstSet)
{
    ButterworthHighPass design (1024);
    auto samples = testing_support::makeNoise (256, 1);
    const auto original = samples;
    processWith (design) (samples.data(), (int) samples.size());
    EXPECT_EQ (samples, original);
}

//==============================================================================
class Glide : public ::testing::Test
{
protected:
    void SetUp() override { design.setParams (makeParams (48000.0, 2.0, 100.0)); }

    void run (int numSamples)
    {
        std::vector<float> silence ((size_t) numSamples);
        processWith (design) (silence.data(), numSamples);
    }

    ButterworthHighPass design { 1024 };
};

TEST_F (Glide, FirstSetTakesEffectAtOnce)
{
    EXPECT_FALSE (design.isGliding());
    EXPECT_EQ (design.getParams()[2], 100.0);
    EXPECT_EQ (design.getNumStages(), 1);
}

TEST_F (Glide, MovesAllValuesLinearlyOver1024ProcessedSamples)
{
    design.setParams (makeParams (96000.0, 2.0, 1000.0));
    EXPECT_EQ (design.getParams()[2], 100.0) << "a set alone moves nothing";

    run (512);
    EXPECT_TRUE (design.isGliding());
    EXPECT_DOUBLE_EQ (design.getParams()[2], 550.0);
    EXPECT_DOUBLE_EQ (design.getParams()[0], 72000.0);

    run (511);
    EXPECT_TRUE (design.isGliding());
    run (1);
    EXPECT_FALSE (design.isGliding());
    EXPECT_EQ (design.getParams()[2], 1000.0);
    EXPECT_EQ (design.getParams()[0], 96000.0);
}

TEST_F (Glide, OrderChangeCrossfadesTheTwoOrdersWithoutPassingThroughThree)
{
    design.setParams (makeParams (48000.0, 4.0, 100.0));
    run (512);
    EXPECT_DOUBLE_EQ (design.getParams()[1], 3.0) << "the order value still glides";
    EXPECT_TRUE (design.isCrossfading());
    EXPECT_EQ (design.getNumStages(), 1) << "the order-2 cascade, faded out";
    run (511);
    EXPECT_TRUE (design.isCrossfading());
    run (1);
    EXPECT_FALSE (design.isCrossfading());
    EXPECT_EQ (design.getParams()[1], 4.0);
    EXPECT_EQ (design.getNumStages(), 2) << "order 4: two pairs";
}

TEST_F (Glide, OrderChangeTurnedBackMidWayFadesBackFromWhereItIs)
{
    // Half-way to order 4 (mix 0.5), back to 2: the fade returns over a fresh
    // 1024 samples, and at its end the order-2 cascade alone runs on.
    design.setParams (makeParams (48000.0, 4.0, 100.0));
    run (512);
    design.setParams (makeParams (48000.0, 2.0, 100.0));
    run (512);
    EXPECT_DOUBLE_EQ (design.getParams()[1], 2.5);
    EXPECT_TRUE (design.isCrossfading());
    run (512);
    EXPECT_FALSE (design.isCrossfading());
    EXPECT_EQ (design.getNumStages(), 1);

    // Order 2 at 100 Hz again, from what the section remembers: the response is the closed form's.
    EXPECT_NEAR (measureGainDb (processWith (design), 48000.0, 100.0), expectedButterworthDb (2, 48000.0, 100.0, 100.0), 0.02);
}

TEST_F (Glide, NewSetMidGlideRestartsFromTheValuesReached)
{
    design.setParams (makeParams (48000.0, 2.0, 1000.0));
    run (512);
    design.setParams (makeParams (48000.0, 2.0, 150.0));
    EXPECT_DOUBLE_EQ (design.getParams()[2], 550.0);
    run (512);
    EXPECT_DOUBLE_EQ (design.getParams()[2], 350.0);
    run (512);
    EXPECT_EQ (design.getParams()[2], 150.0);
    EXPECT_FALSE (design.isGliding());
}

TEST_F (Glide, SplittingTheBlocksDoesNotChangeTheOutput)
{
    ButterworthHighPass other (1024);
    other.setParams (makeParams (48000.0, 2.0, 100.0));
    design.setParams (makeParams (48000.0, 4.0, 680.0));
    other.setParams (makeParams (48000.0, 4.0, 680.0));

    auto whole = testing_support::makeNoise (3000, 7);
    auto pieces = whole;
    processWith (design) (whole.data(), (int) whole.size());

    for (int start = 0; start < (int) pieces.size(); start += 37)
        processWith (other) (pieces.data() + start, std::min (37, (int) pieces.size() - start));

    EXPECT_EQ (whole, pieces);
}

struct GlideCase
{
    const char* name;
    bool bessel;
    Dsp::Params from, to;
};

std::ostream& operator<< (std::ostream& out, const GlideCase& c)
{
    return out << c.name;
}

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

    double process (double input, double rate, double cutoff)
    {
        const auto& prototype = bessel ? Dsp::Bessel::prototype (order) : Dsp::Butterworth::prototype (order);
        const double w = std::tan (pi * std::min (cutoff, 0.49 * rate) / rate);
        double value = input;
        int stage = 0;

        const auto runStage = [&] (double b0, double b1, double b2, double a1, double a2)
        {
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
            const double m = std::norm (p), a0 = w * w - 2.0 * p.real() * w + m;
            runStage (m / a0, -2.0 * m / a0, m / a0, (2.0 * w * w - 2.0 * m) / a0, (w * w + 2.0 * p.real() * w + m) / a0);
        }
        if (prototype.hasRealPole)
        {
            const double p = prototype.realPole;
            runStage (-p / (w - p), p / (w - p), 0.0, (w + p) / (w - p), 0.0);
        }

        return value;
    }

private:
    bool bessel;
    int order;
    bool formTwo;
    double x1[2] {}, x2[2] {}, y1[2] {}, y2[2] {};
};

TEST_P (GlideAgainstPlainRedesign, EverySampleFiltersWithItsOwnDesign)
{
    // The glide worked out plainly: at each sample rate and cutoff move 1/1024
    // of the way and PlainCascade runs that sample's design. A change of order
    // runs the cascades of both orders (here both from silence) and crossfades
    // them by 3p^2 - 2p^3 of the way p. Where the cutoff over the rate falls,
    // the sections run in direct form II: from silence, with the exact moves
    // between the forms, as if in form II throughout. The design under test
    // must give the same output, whichever way it gets its designs.
    const auto c = GetParam();
    ButterworthHighPass butterworth (1024);
    BesselHighPass bessel (1024);
    const auto setBoth = [&] (const Dsp::Params& params)
    {
        butterworth.setParams (params);
        bessel.setParams (params);
    };
    setBoth (c.from);
    setBoth (c.to);

    auto input = testing_support::makeNoise (1500, 3);
    auto output = input;
    for (int start = 0; start < (int) output.size(); start += 100)
    {
        float* channels[] = { output.data() + start };
        if (c.bessel)
            bessel.process (100, channels);
        else
            butterworth.process (100, channels);
    }

    const bool falls = c.to[2] / c.to[0] < c.from[2] / c.from[0];
    PlainCascade from (c.bessel, (int) c.from[1], falls), to (c.bessel, (int) c.to[1], falls);

    for (size_t n = 0; n < input.size(); ++n)
    {
        const double position = std::min (1.0, (double) (n + 1) / 1024.0);
        const double rate = c.from[0] + position * (c.to[0] - c.from[0]);
        const double cutoff = c.from[2] + position * (c.to[2] - c.from[2]);

        double value = to.process (input[n], rate, cutoff);
        if (c.from[1] != c.to[1] && position < 1.0)
        {
            const double weight = position * position * (3.0 - 2.0 * position);
            value = (1.0 - weight) * from.process (input[n], rate, cutoff) + weight * value;
        }

        ASSERT_NEAR (output[n], (float) value, 2.0e-6f) << "sample " << n;
    }
}

INSTANTIATE_TEST_SUITE_P (Glide,
                          GlideAgainstPlainRedesign,
                          ::testing::Values (GlideCase { "CutoffUp", false, makeParams (48000.0, 2.0, 100.0), makeParams (48000.0, 2.0, 1000.0) },
                                             GlideCase { "CutoffDownBessel", true, makeParams (44100.0, 4.0, 1000.0), makeParams (44100.0, 4.0, 12.0) },
                                             GlideCase { "OrderTwoToFour", false, makeParams (48000.0, 2.0, 330.0), makeParams (48000.0, 4.0, 330.0) },
                                             GlideCase { "OrderFourToTwoBessel", true, makeParams (48000.0, 4.0, 68.0), makeParams (48000.0, 2.0, 470.0) },
                                             GlideCase { "RateChange", false, makeParams (48000.0, 4.0, 220.0), makeParams (96000.0, 4.0, 220.0) },
                                             // Pre-warp angles above pi / 4: the library's tan.
                                             GlideCase { "LowRate", false, makeParams (3000.0, 2.0, 300.0), makeParams (3000.0, 2.0, 1000.0) }),
                          glideCaseName);

TEST (GlideSection, AFallingGlideFromASettledFilterGoesOnAsDirectFormTwoWould)
{
    // Settled in direct form I on noise, then the cutoff falls: the sections
    // move to direct form II keeping their response, and back to form I at the
    // end of the glide, so the output is that of a cascade that ran in form II
    // all along.
    ButterworthHighPass design (1024);
    design.setParams (makeParams (48000.0, 4.0, 1000.0));
    const auto input = testing_support::makeNoise (4000, 5);
    auto output = input;
    processWith (design) (output.data(), 2000);
    design.setParams (makeParams (48000.0, 4.0, 47.0));
    processWith (design) (output.data() + 2000, 2000);

    PlainCascade reference (false, 4, true);
    for (size_t n = 0; n < input.size(); ++n)
    {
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
        ASSERT_LE (std::abs (Dsp::prewarp (angle) - expected), 2.0 * std::numeric_limits<double>::epsilon() * expected) << angle;
    }
}

TEST_F (Glide, FilterMemoryPersistsAcrossSets)
{
    // A decaying tail from earlier input must continue after a new set, not restart from silence.
    std::vector<float> impulse (64);
    impulse[0] = 1.0f;
    processWith (design) (impulse.data(), (int) impulse.size());
    design.setParams (makeParams (48000.0, 2.0, 100.0));
    std::vector<float> after (16);
    processWith (design) (after.data(), (int) after.size());
    EXPECT_NE (after[0], 0.0f);
}

TEST (FilterKit, ProcessingAllocatesNothing)
{
    ButterworthHighPass design (1024);
    design.setParams (makeParams (48000.0, 2.0, 100.0));
    std::vector<float> samples (2048);

    testing_support::ScopedAllocationCounter counter;
    design.setParams (makeParams (44100.0, 4.0, 1000.0));
    processWith (design) (samples.data(), (int) samples.size());
    EXPECT_EQ (counter.allocations(), 0);
}

TEST (FilterKit, RecoversFromNonFiniteInputWithinOneBlock)
{
    for (float poison : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity() })
    {
        SCOPED_TRACE (poison);
        BesselHighPass design (1024);
        design.setParams (makeParams (48000.0, 4.0, 100.0));
        auto block = testing_support::makeNoise (256, 3);
        block[255] = poison;
        processWith (design) (block.data(), 256);

        auto next = testing_support::makeNoise (256, 4);
        processWith (design) (next.data(), 256);
        for (float sample : next)
            ASSERT_TRUE (std::isfinite (sample));
    }
}
