/*
 * Tests a high-pass section with two integrator states, ic1eq and ic2eq. The tests check the exact
 * coefficients for one tuning and what an untuned section does. They check which setter clears the
 * states, replay the first samples of the recurrence by hand, and compare measured gain with the
 * prewarped analog prototype. Others check that decaying states are kept out of the subnormal
 * range and how the warped cutoff behaves at odd sample rates. Every tuned section comes from
 * makeSection, and response tests feed processSample through a float callback given to
 * testing_support::measureGainDb.
 */
#include "HighPassSection.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <ostream>

using veskon::HighPassSection;

namespace
{
constexpr double pi = 3.141592653589793;
// Spacing of doubles near 0.1: a state that has settled should be an exact whole multiple of this
// value.
const double flushQuantum = std::ldexp (1.0, -56);

// Sets the rate before the cutoff because setSampleRate leaves coefficients alone, so only a later
// setHighPass picks up the new rate. Q arrives as a float, so 0.71f reaches the section as
// 0.7099999785423279.
HighPassSection makeSection (double sampleRate, double cutoff, float q)
{
    HighPassSection section;
    section.setSampleRate (sampleRate);
    section.setHighPass (cutoff, (double) q);
    return section;
}

/** The analog prototype s^2 / (s^2 + s/Q + 1) seen through the bilinear transform
    prewarped at the cutoff: the response the section must have. */
double expectedGainDb (double sampleRate, double cutoff, float q, double frequency)
{
    // w is 1 at the cutoff. Then s = j, s² = -1 and H = -1/(j/Q) = jQ, so the gain there is Q,
    // about -2.97 dB for Q 0.71.
    const double w = std::tan (pi * frequency / sampleRate) / std::tan (pi * cutoff / sampleRate);
    const std::complex<double> s (0.0, w);
    return testing_support::toDb (std::abs (s * s / (s * s + s / (double) q + 1.0)));
}

// Takes the section by value, so the measurement runs on a copy and the caller's states are
// untouched. Each sample is widened to double and narrowed back to float.
double measureSectionDb (HighPassSection section, double frequency)
{
    const auto process = [&section] (float* samples, int numSamples)
    {
        for (int i = 0; i < numSamples; ++i)
            samples[i] = (float) section.processSample ((double) samples[i]);
    };

    return testing_support::measureGainDb (process, section.getSampleRate(), frequency);
}
} // namespace

TEST (HighPassSection, CoefficientsAt48kHz100HzQ071AreBitExact)
{
    const auto section = makeSection (48000.0, 100.0, 0.71f);
    const auto& c = section.getCoefficients();

    EXPECT_EQ ((double) 0.71f, 0.7099999785423279);
    // Equals tan(π·100/48000), the same formula the 8 kHz check below uses.
    EXPECT_EQ (HighPassSection::warpedCutoff (48000.0, 100.0), 0.006545078152034019);
    // Exact comparisons: any change in the order of the coefficient arithmetic breaks them. The
    // values satisfy a2 = g·a1 and a3 = g·a2, with g the warped cutoff, and a1 = 1/(1 + g(g +
    // 1/Q)).
    EXPECT_EQ (c.a1, 0.990823725588126);
    EXPECT_EQ (c.a2, 0.006485018718863794);
    EXPECT_EQ (c.a3, 4.244495433236707e-05);
    EXPECT_EQ (c.m0, 1.0);
    // m1 = -1/Q for the single-precision Q: -1/0.7099999785 ≈ -1.40845.
    EXPECT_EQ (c.m1, -1.408450746791654);
    EXPECT_EQ (c.m2, -1.0);
}

// A default section runs at 44100 Hz with a1 = 1 and the other five coefficients summing to zero,
// and every output checked is exactly zero.
TEST (HighPassSection, UntunedSectionOutputsSilence)
{
    HighPassSection section;
    const auto& c = section.getCoefficients();

    EXPECT_EQ (section.getSampleRate(), 44100.0);
    EXPECT_EQ (c.a1, 1.0);
    EXPECT_EQ (c.a2 + c.a3 + c.m0 + c.m1 + c.m2, 0.0);

    for (double x : { 1.0, -0.5, 0.25 })
        EXPECT_EQ (section.processSample (x), 0.0);
}

TEST (HighPassSection, SampleRateClearsStatesAndCoefficientsLeaveThem)
{
    auto section = makeSection (48000.0, 100.0, 0.71f);
    for (double x : { 1.0, 0.3, -0.7 })
        section.processSample (x);

    const double ic1 = section.getIc1eq(), ic2 = section.getIc2eq();
    ASSERT_NE (ic1, 0.0);
    ASSERT_NE (ic2, 0.0);

    // Retuning while running keeps both states, so a cutoff change does not restart the filter.
    section.setHighPass (1000.0, 2.56);
    EXPECT_EQ (section.getIc1eq(), ic1);
    EXPECT_EQ (section.getIc2eq(), ic2);

    const auto before = section.getCoefficients();
    section.setSampleRate (96000.0);
    EXPECT_EQ (section.getIc1eq(), 0.0);
    EXPECT_EQ (section.getIc2eq(), 0.0);
    EXPECT_EQ (section.getSampleRate(), 96000.0);
    // The rate has changed, but the coefficients still belong to 48 kHz until setHighPass is
    // called again.
    EXPECT_EQ (section.getCoefficients().a1, before.a1) << "coefficients wait for the next setHighPass";
}

// Each step sets d = x − ic2 and s1 = a2·d + a1·ic1. It also sets s2 = a3·d + (a2·ic1 + ic2) and y
// = x + m1·s1 − s2. Then ic1 = 2·s1 − ic1 and ic2 = 2·s2 − ic2. Each s and each new state is
// flushed as (v + c) − c. The grouping must match the section's own order, because the results are
// compared bit for bit.
TEST (HighPassSection, ImpulseAndFewSamplesMatchTheRecurrenceWorkedByHand)
{
    // 48 kHz, 100 Hz, Q 0.71 (single precision); the coefficients are the
    // published ones, the flush constant is 0.1f.
    const double a1 = 0.990823725588126, a2 = 0.006485018718863794, a3 = 4.244495433236707e-05;
    const double m1 = -1.408450746791654;
    // 0.1f widened to double. Doubles in [1/16, 1/8) are spaced 2^-56 apart, so adding and
    // subtracting it rounds v to that grid and makes anything under about 7e-18 zero.
    const double c = 0.10000000149011612;

    auto section = makeSection (48000.0, 100.0, 0.71f);

    // Sample 0, x = 1, states 0: d = 1, s1 = a2, s2 = a3.
    const double y0 = (1.0 + m1 * ((a2 + c) + (-c))) + -1.0 * ((a3 + c) + (-c));
    // With states at zero, the new state is 2·s − 0, then flushed.
    const double ic1After0 = (2.0 * a2 + c) + (-c);
    const double ic2After0 = (2.0 * a3 + c) + (-c);
    EXPECT_EQ (section.processSample (1.0), y0);
    EXPECT_EQ (section.getIc1eq(), ic1After0);
    EXPECT_EQ (section.getIc2eq(), ic2After0);

    // Sample 1, x = 0: d = -ic2.
    const double s1At1 = a2 * -ic2After0 + a1 * ic1After0;
    const double s2At1 = a3 * -ic2After0 + (a2 * ic1After0 + ic2After0);
    const double y1 = (0.0 + m1 * ((s1At1 + c) + (-c))) + -1.0 * ((s2At1 + c) + (-c));
    const double ic1After1 = ((2.0 * s1At1 - ic1After0) + c) + (-c);
    const double ic2After1 = ((2.0 * s2At1 - ic2After0) + c) + (-c);
    EXPECT_EQ (section.processSample (0.0), y1);
    EXPECT_EQ (section.getIc1eq(), ic1After1);
    EXPECT_EQ (section.getIc2eq(), ic2After1);

    // Sample 2, x = 0.5.
    const double s1At2 = a2 * (0.5 - ic2After1) + a1 * ic1After1;
    const double s2At2 = a3 * (0.5 - ic2After1) + (a2 * ic1After1 + ic2After1);
    const double y2 = (0.5 + m1 * ((s1At2 + c) + (-c))) + -1.0 * ((s2At2 + c) + (-c));
    const double ic1After2 = ((2.0 * s1At2 - ic1After1) + c) + (-c);
    const double ic2After2 = ((2.0 * s2At2 - ic2After1) + c) + (-c);
    EXPECT_EQ (section.processSample (0.5), y2);
    EXPECT_EQ (section.getIc1eq(), ic1After2);
    EXPECT_EQ (section.getIc2eq(), ic2After2);

    // Sample 3, x = -0.25.
    const double s1At3 = a2 * (-0.25 - ic2After2) + a1 * ic1After2;
    const double s2At3 = a3 * (-0.25 - ic2After2) + (a2 * ic1After2 + ic2After2);
    const double y3 = (-0.25 + m1 * ((s1At3 + c) + (-c))) + -1.0 * ((s2At3 + c) + (-c));
    EXPECT_EQ (section.processSample (-0.25), y3);

    // Without any flush the second output would differ in its last bits.
    const double rawS1At1 = a2 * -(2.0 * a3) + a1 * (2.0 * a2);
    const double rawS2At1 = a3 * -(2.0 * a3) + (a2 * (2.0 * a2) + 2.0 * a3);
    EXPECT_NE (y1, (0.0 + m1 * rawS1At1) + -1.0 * rawS2At1) << "the sequence must be able to tell the flush apart";
}

//==============================================================================
struct ResponseCase
{
    double sampleRate, cutoff;
    float q;
    double frequency;
};

// Prints a readable description of each parameter in gtest failure messages.
std::ostream& operator<< (std::ostream& out, const ResponseCase& c)
{
    return out << c.sampleRate << " Hz, cutoff " << c.cutoff << ", Q " << c.q << ", at " << c.frequency;
}

class HighPassSectionResponse : public ::testing::TestWithParam<ResponseCase>
{
};

TEST_P (HighPassSectionResponse, MatchesThePrewarpedAnalogPrototype)
{
    const auto c = GetParam();
    // The measured gain must be within 0.01 dB of the prototype.
    EXPECT_NEAR (measureSectionDb (makeSection (c.sampleRate, c.cutoff, c.q), c.frequency),
                 expectedGainDb (c.sampleRate, c.cutoff, c.q, c.frequency),
                 0.01);
}

INSTANTIATE_TEST_SUITE_P (HighPassSection,
                          HighPassSectionResponse,
                          ::testing::Values (
                              // At the cutoff the gain is Q itself.
                              ResponseCase { 48000.0, 100.0, 0.71f, 100.0 },
                              ResponseCase { 44100.0, 1000.0, 2.56f, 1000.0 },
                              ResponseCase { 96000.0, 47.0, 0.51f, 47.0 },
                              // Stop band, resonance region and pass band.
                              ResponseCase { 48000.0, 1000.0, 0.71f, 250.0 },
                              ResponseCase { 48000.0, 1000.0, 1.93f, 900.0 },
                              ResponseCase { 48000.0, 330.0, 0.58f, 5000.0 },
                              ResponseCase { 8000.0, 1000.0, 1.23f, 3000.0 }));

// The prototype's s² numerator gives zero gain at DC. The bilinear transform maps infinite analog
// frequency to Nyquist, where the gain tends to 1. The last index, 47999, is odd, so the input
// there is −1 and the output should be −1.
TEST (HighPassSection, RemovesDcAndPassesNyquistUnchanged)
{
    auto dcSection = makeSection (48000.0, 100.0, 0.71f);
    // The copy has the same tuning but its own states.
    auto nyquistSection = dcSection;
    double dcOut = 1.0, nyquistOut = 0.0;

    for (int i = 0; i < 48000; ++i)
    {
        dcOut = dcSection.processSample (1.0);
        nyquistOut = nyquistSection.processSample (i % 2 == 0 ? 1.0 : -1.0);
    }

    EXPECT_NEAR (dcOut, 0.0, 1.0e-9);
    EXPECT_NEAR (nyquistOut, -1.0, 1.0e-9);
}

//==============================================================================
struct FlushCase
{
    double sampleRate, cutoff;
    float q;
};

std::ostream& operator<< (std::ostream& out, const FlushCase& c)
{
    return out << c.sampleRate << " Hz, cutoff " << c.cutoff << ", Q " << c.q;
}

class HighPassSectionFlush : public ::testing::TestWithParam<FlushCase>
{
};

TEST_P (HighPassSectionFlush, DecayingStatesNeverTurnSubnormal)
{
    // Without the flush the states of a silent section sink through the
    // subnormal range (where some processors slow down a hundredfold) and
    // linger there. The flush keeps every small state on a grid of 2^-56,
    // where it settles within a few steps of zero.
    const auto c = GetParam();
    auto section = makeSection (c.sampleRate, c.cutoff, c.q);
    // 4800 samples of amplitude-1 noise leave the states well away from zero before one second of
    // silence.
    const auto noise = testing_support::makeNoise (4800, 7, 1.0f);

    for (float x : noise)
        section.processSample ((double) x);

    const auto onFlushGrid = [] (double state)
    { return std::abs (state) < 1.0e-3 && std::floor (state / flushQuantum) == state / flushQuantum; };

    const auto silentSamples = (int) c.sampleRate;

    for (int i = 0; i < silentSamples; ++i)
    {
        const double y = section.processSample (0.0);
        // ASSERT stops at the first subnormal and reports the sample index.
        ASSERT_NE (std::fpclassify (section.getIc1eq()), FP_SUBNORMAL) << i;
        ASSERT_NE (std::fpclassify (section.getIc2eq()), FP_SUBNORMAL) << i;
        ASSERT_NE (std::fpclassify (y), FP_SUBNORMAL) << i;
    }

    EXPECT_TRUE (onFlushGrid (section.getIc1eq())) << section.getIc1eq();
    EXPECT_TRUE (onFlushGrid (section.getIc2eq())) << section.getIc2eq();
    // After a second of silence, both states must also be tiny in size, not just on the grid.
    EXPECT_LT (std::abs (section.getIc1eq()), 1.0e-14);
    EXPECT_LT (std::abs (section.getIc2eq()), 1.0e-14);
}

INSTANTIATE_TEST_SUITE_P (HighPassSection,
                          HighPassSectionFlush,
                          ::testing::Values (FlushCase { 48000.0, 1000.0, 0.71f },
                                             FlushCase { 48000.0, 1000.0, 2.56f },
                                             FlushCase { 44100.0, 470.0, 0.51f },
                                             FlushCase { 96000.0, 680.0, 1.23f },
                                             FlushCase { 8000.0, 1000.0, 1.93f }));

// At 8 kHz with a 1 kHz cutoff and Q 0.71, an impulse decays so fast that 200 silent samples flush
// both states to exactly 0.0, and the next output is 0.
TEST (HighPassSection, WellDampedSectionReachesExactZeros)
{
    auto section = makeSection (8000.0, 1000.0, 0.71f);
    section.processSample (1.0);

    for (int i = 0; i < 200; ++i)
        section.processSample (0.0);

    EXPECT_EQ (section.getIc1eq(), 0.0);
    EXPECT_EQ (section.getIc2eq(), 0.0);
    EXPECT_EQ (section.processSample (0.0), 0.0);
}

// 1e-18 times any coefficient here is far below about 7e-18, so every flushed value becomes 0.
// Both states stay 0 and y = x + m1·0 − 0 = x.
TEST (HighPassSection, InputsBelowTheFlushLevelLeaveTheStatesAtZero)
{
    auto section = makeSection (48000.0, 100.0, 0.71f);

    for (double x : { 1.0e-18, -3.0e-19, std::numeric_limits<double>::denorm_min() })
    {
        EXPECT_EQ (section.processSample (x), x) << "the section passes what it cannot see";
        EXPECT_EQ (section.getIc1eq(), 0.0);
        EXPECT_EQ (section.getIc2eq(), 0.0);
    }
}

//==============================================================================
TEST (HighPassSection, RatesAboveTwiceTheCutoffKeepTheExactFormula)
{
    // 2001 Hz is just above twice the cutoff, so the unclamped tan(π·0.49975) is about 1273, more
    // than 1000.
    EXPECT_EQ (HighPassSection::warpedCutoff (2001.0, 1000.0), std::tan (1000.0 * pi / 2001.0));
    EXPECT_GT (HighPassSection::warpedCutoff (2001.0, 1000.0), 1000.0);
    EXPECT_EQ (HighPassSection::warpedCutoff (8000.0, 1000.0), std::tan (1000.0 * pi / 8000.0));
}

// At rates of twice the cutoff or less, the cutoff is limited to 0.49 of the rate, so g =
// tan(0.49π) ≈ 31.8 whatever the rate.
TEST (HighPassSection, CutoffsAtOrAboveNyquistAreLimitedJustBelowIt)
{
    for (double rate : { 2000.0, 1500.0, 600.0, 1.0 })
    {
        SCOPED_TRACE (rate);
        const double g = HighPassSection::warpedCutoff (rate, 1000.0);
        EXPECT_TRUE (std::isfinite (g));
        EXPECT_EQ (g, HighPassSection::warpedCutoff (rate, 0.49 * rate));
        EXPECT_NEAR (g, std::tan (0.49 * pi), 1.0e-9);
    }

    // A zero, negative, NaN or negative-infinite rate gives a warped cutoff of 0.
    for (double rate : { 0.0, -48000.0, std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::infinity() })
        EXPECT_EQ (HighPassSection::warpedCutoff (rate, 1000.0), 0.0) << rate;
}

// Every rate and Q, including infinite and NaN rates, must keep each output finite and below 10
// for noise of amplitude 0.5.
TEST (HighPassSection, StaysFiniteAndBoundedAtAnyRate)
{
    const double inf = std::numeric_limits<double>::infinity();
    const auto noise = testing_support::makeNoise (20000, 11, 0.5f);

    for (double rate : { 2000.0, 1500.0, 8000.0, 2001.0, 1.0, 0.0, -44100.0, inf, -inf, std::numeric_limits<double>::quiet_NaN() })
    {
        for (float q : { 0.51f, 0.71f, 2.56f })
        {
            SCOPED_TRACE (testing::Message() << "rate " << rate << " q " << q);
            auto section = makeSection (rate, 1000.0, q);
            double peak = 0.0;

            for (float x : noise)
            {
                const double y = section.processSample ((double) x);
                ASSERT_TRUE (std::isfinite (y));
                peak = std::max (peak, std::abs (y));
            }

            EXPECT_LT (peak, 10.0);
        }
    }
}
