/*
 * Checks the processor's cascade block paths against PlainSection, a scalar double-precision copy
 * of one filter section. The parametrised test drives a TarnvelAudioProcessor through the blocks
 * table: before each block it sets the parameters, lets updateFilters compute coefficients, copies
 * only those coefficients into the plain sections, and works out the expected output, bypass fade
 * included. Output samples and section states are then compared through bitsOf, so even a
 * difference in the last bit fails. A second test calls each cascadeRunnerFor directly with
 * arbitrary output mixes and non-zero starting states, and a third checks which path is chosen by
 * default.
 */
#include "TarnvelAudioProcessor.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <ostream>
#include <string>
#include <vector>

// Every block path of the cascade (each instruction set this machine runs)
// against the recurrence written out plainly, sample by sample: output and
// states must agree bit for bit, through changes of every setting, bypass,
// blocks shorter than the paths' pipeline, and subnormal input.

namespace
{
using veskon::CascadeInstructionSet;

/** One section as the recurrence reads when written out in full. */
struct PlainSection
{
    // Defaults give an output of zero and zero states; the test overwrites all six coefficients
    // from the processor or a HighPassSection before any sample is run.
    double a1 = 1.0, a2 = 0.0, a3 = 0.0, m0 = 0.0, m1 = 0.0, m2 = 0.0;
    double ic1eq = 0.0, ic2eq = 0.0;

    static double flush (double value)
    {
        // Adding and then subtracting c discards any part of value far below the precision of c,
        // so tiny and subnormal states become exactly zero instead of lingering.
        const double c = (double) 0.1f;
        return (value + c) + (-c);
    }

    double process (double x)
    {
        // The parenthesised sums fix the order of the additions; a block path that adds in another
        // order would round differently and fail the bit-for-bit check.
        const double d = x - ic2eq;
        const double s1 = a2 * d + a1 * ic1eq;
        const double s2 = a3 * d + (a2 * ic1eq + ic2eq);
        // Each new state is twice the stage output minus the old state, and it is flushed before
        // it is stored.
        const double newIc1eq = flush (2.0 * s1 - ic1eq);
        const double newIc2eq = flush (2.0 * s2 - ic2eq);
        // s1 and s2 are flushed for the output as well, but the new states are computed from the
        // unflushed values.
        const double y = (m0 * x + m1 * flush (s1)) + m2 * flush (s2);
        // The states are assigned only after y is computed, since y uses the outputs of the step
        // that reads the old states.
        ic1eq = newIc1eq;
        ic2eq = newIc2eq;
        return y;
    }
};

std::uint32_t bitsOf (float value)
{
    std::uint32_t bits;
    // Copying the bytes lets the comparison tell -0 from +0 and compare NaNs by their bits, where
    // == would treat the first two as equal and a NaN as unequal to itself.
    std::memcpy (&bits, &value, sizeof bits);
    return bits;
}

std::uint64_t bitsOf (double value)
{
    std::uint64_t bits;
    std::memcpy (&bits, &value, sizeof bits);
    return bits;
}

/** The index of the first sample whose bits differ, or -1. */
int firstDifference (const float* actual, const std::vector<float>& expected)
{
    // actual must hold at least expected.size() samples; only that many are read.
    for (size_t i = 0; i < expected.size(); ++i)
        if (bitsOf (actual[i]) != bitsOf (expected[i]))
            return (int) i;
    return -1;
}

// For 12 steps, step 5 gives 5.5 / 11 = 0.5 and step 11 gives exactly 1; for 4 steps, step 1 gives
// 1.5 / 3 = 0.5.
float stepValue (int step, int numSteps)
{
    // The middle of a step; only the top of the range reaches the last one.
    return step == numSteps - 1 ? 1.0f : ((float) step + 0.5f) / (float) (numSteps - 1);
}

/** What happens before one block. */
struct Block
{
    int numSamples;
    float amplitude; // of the noise; tiny values give subnormal samples
    // A step from 0 to 11, turned into a parameter value by stepValue (index, 12).
    int frequencyIndex;
    int slope; // 0 keeps the case's own
    // Switches the character between 0 and 1 before this block and keeps it for the blocks after.
    bool flipType;
    // Bypass holds for this block only; the next block with false starts the fade back.
    bool bypass;
};

// Subnormal input first, while the states are still zero (so that nothing
// larger hides it), and again after a silence that lets them reach zero; long
// and short blocks (shorter than the pipeline of four sections); every kind
// of change.
const Block blocks[] = {
    { 512, 1.0e-39f, 6, 0, false, false },
    { 5, 2.0e-45f, 6, 0, false, false },
    { 512, 0.5f, 5, 0, false, false },
    { 1, 0.5f, 5, 0, false, false },
    { 3, 0.5f, 11, 0, false, false },
    { 7, 0.5f, 0, 0, false, false },
    { 333, 0.5f, 8, 1, false, false },
    { 256, 0.5f, 8, 4, false, false },
    { 100, 0.5f, 3, 0, true, false },
    { 200, 0.5f, 3, 2, false, true },
    { 64, 0.5f, 3, 3, false, false },
    { 4096, 0.0f, 11, 4, false, false },
    { 512, 1.0e-39f, 11, 0, true, false },
    { 300, 3.0e-38f, 11, 1, false, false },
};

// One combination of block path, channel count, character and slope in sections.
struct PathCase
{
    CascadeInstructionSet instructionSet;
    int numChannels;
    int type;
    int slope;
};

std::ostream& operator<< (std::ostream& out, const PathCase& c)
{
    return out << veskon::nameOf (c.instructionSet) << ", " << c.numChannels << " ch, "
               << (c.type == 0 ? "Butterworth" : "Bessel") << ", slope " << c.slope;
}

// Builds 3 block paths × 2 channel counts × 2 characters × maxSlopeSections slopes; paths this
// machine cannot run stay in the list and are skipped when the test runs.
std::vector<PathCase> allPathCases()
{
    std::vector<PathCase> cases;
    for (auto instructionSet : { CascadeInstructionSet::baseline, CascadeInstructionSet::avx2, CascadeInstructionSet::avx512 })
        for (int numChannels : { 1, 2 })
            for (int type : { 0, 1 })
                for (int slope = 1; slope <= TarnvelAudioProcessor::maxSlopeSections; ++slope)
                    cases.push_back ({ instructionSet, numChannels, type, slope });
    return cases;
}

std::string pathCaseName (const ::testing::TestParamInfo<PathCase>& info)
{
    std::string name = veskon::nameOf (info.param.instructionSet);
    // Test names may hold only letters, digits and underscores, so every other character of the
    // path's name is removed.
    name.erase (std::remove_if (name.begin(), name.end(), [] (char c)
                                { return ! std::isalnum ((unsigned char) c); }),
                name.end());
    return name + (info.param.numChannels == 1 ? "Mono" : "Stereo") + (info.param.type == 0 ? "Butterworth" : "Bessel")
           + "Slope" + std::to_string (info.param.slope);
}

class TarnvelBlockPath : public ::testing::TestWithParam<PathCase>
{
};
} // namespace

TEST_P (TarnvelBlockPath, MatchesThePlainRecurrenceBitForBit)
{
    const auto c = GetParam();

    if (! veskon::isSupported (c.instructionSet))
        GTEST_SKIP() << veskon::nameOf (c.instructionSet) << " is not supported on this machine";

    TarnvelAudioProcessor processor;
    const auto set = c.numChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);
    ASSERT_TRUE (processor.setBusesLayout (layout));
    // Forces this block path instead of the default widest one.
    ASSERT_TRUE (processor.useInstructionSet (c.instructionSet));
    processor.prepareToPlay (48000.0, 512);

    // The plain sections keep their states from block to block, just as the processor's sections
    // do, and only their coefficients are refreshed.
    std::array<PlainSection, TarnvelAudioProcessor::numSections> plain {};
    int type = c.type, slope = c.slope;
    juce::MidiBuffer midi;
    juce::uint32 seed = 1;
    // 480 samples is 10 ms at the 48 kHz used here; fadePosition carries over between blocks just
    // as the processor's fade does.
    constexpr int fadeLength = 480;
    int fadePosition = 0;

    for (const auto& block : blocks)
    {
        SCOPED_TRACE (::testing::Message() << "block of " << block.numSamples << " at amplitude " << block.amplitude);
        // A block slope of 0 keeps the current one.
        slope = block.slope != 0 ? block.slope : slope;
        type = block.flipType ? 1 - type : type;
        processor.typeParameter->setValueNotifyingHost ((float) type);
        processor.frequencyParameter->setValueNotifyingHost (stepValue (block.frequencyIndex, 12));
        processor.slopeParameter->setValueNotifyingHost (stepValue (slope - 1, 4));
        processor.bypassParameter->setValueNotifyingHost (block.bypass ? 1.0f : 0.0f);

        // The coefficients are not what is checked here: take them as the
        // processor computed them for this block.
        processor.updateFilters();
        // Confirms stepValue (slope - 1, 4) selects exactly slope sections.
        ASSERT_EQ (processor.slopeSections.load(), slope);

        // Coefficients are copied for all sections, active or not; states are never copied, so the
        // state comparison below checks the processor independently.
        for (int s = 0; s < TarnvelAudioProcessor::numSections; ++s)
        {
            const auto& k = processor.getSection (s).getCoefficients();
            auto& section = plain[(size_t) s];
            section.a1 = k.a1, section.a2 = k.a2, section.a3 = k.a3;
            section.m0 = k.m0, section.m1 = k.m1, section.m2 = k.m2;
        }

        std::vector<std::vector<float>> expected;
        juce::AudioBuffer<float> buffer (c.numChannels, block.numSamples);

        for (int ch = 0; ch < c.numChannels; ++ch)
        {
            // The seed advances per channel per block, so each channel of each block gets its own
            // noise.
            auto input = testing_support::makeNoise (block.numSamples, seed++, block.amplitude);
            buffer.copyFrom (ch, 0, input.data(), block.numSamples);
            expected.push_back (input);
        }

        // Sample by sample, each active section in turn, rounded to single
        // precision between sections; section s + 4 filters the right channel.
        // The sections run on while bypassed; the output moves between them and
        // the input over 480 samples (10 ms), weighted by 3p^2 - 2p^3.
        for (int i = 0; i < block.numSamples; ++i)
        {
            // The position moves before the weight is taken, one sample toward 480 while bypassed
            // and toward 0 otherwise; the first bypassed sample already has p = 1 / 480.
            fadePosition += block.bypass ? (fadePosition < fadeLength ? 1 : 0) : (fadePosition > 0 ? -1 : 0);
            // Smoothstep weight: p = 0.5 gives an input share of 0.5, and p = 1 gives exactly 1.
            const double p = fadePosition / (double) fadeLength, inputShare = p * p * (3.0 - 2.0 * p);

            for (int ch = 0; ch < c.numChannels; ++ch)
            {
                auto& sample = expected[(size_t) ch][(size_t) i];
                const float input = sample;
                // The active sections run even while bypassed, so their states move on exactly as
                // they would without bypass.
                for (int s = 0; s < slope; ++s)
                    sample = (float) plain[(size_t) (s + 4 * ch)].process ((double) sample);
                // At position 0 the cascade's float result is kept as it is; mixing with a zero
                // share could still change its rounding.
                if (fadePosition > 0)
                    sample = (float) ((1.0 - inputShare) * (double) sample + inputShare * (double) input);
            }
        }

        processor.processBlock (buffer, midi);

        for (int ch = 0; ch < c.numChannels; ++ch)
            EXPECT_EQ (firstDifference (buffer.getReadPointer (ch), expected[(size_t) ch]), -1) << "channel " << ch;

        // Every section is compared, so inactive sections must also keep their states unchanged.
        for (int s = 0; s < TarnvelAudioProcessor::numSections; ++s)
        {
            EXPECT_EQ (bitsOf (processor.getSection (s).getIc1eq()), bitsOf (plain[(size_t) s].ic1eq)) << "section " << s;
            EXPECT_EQ (bitsOf (processor.getSection (s).getIc2eq()), bitsOf (plain[(size_t) s].ic2eq)) << "section " << s;
        }

        // Stops at the first failing block, since every later block would also differ and bury the
        // first cause.
        if (HasFailure())
            return;
    }
}

INSTANTIATE_TEST_SUITE_P (Tarnvel, TarnvelBlockPath, ::testing::ValuesIn (allPathCases()), pathCaseName);

TEST (TarnvelBlockPaths, EveryPathMatchesThePlainRecurrenceWithAnyOutputMix)
{
    // A tuned section mixes with m0 = 1 and m2 = -1, and the paths have a
    // shorter form for that; any other mix (an untuned section has all zeros)
    // must still give the recurrence's bits.
    const double mixes[][3] = { { 0.0, 0.0, 0.0 }, { 0.5, -1.25, -0.75 }, { 1.0, -1.408450746791654, -1.0 } };

    for (auto instructionSet : { CascadeInstructionSet::baseline, CascadeInstructionSet::avx2, CascadeInstructionSet::avx512 })
    {
        // A null runner means this machine cannot run that path, so it is skipped rather than
        // failed.
        const auto run = veskon::cascadeRunnerFor (instructionSet);
        if (run == nullptr)
            continue;

        for (const auto& mix : mixes)
        {
            for (int numChannels : { 1, 2 })
            {
                for (int active = 1; active <= TarnvelAudioProcessor::maxSlopeSections; ++active)
                {
                    SCOPED_TRACE (::testing::Message() << veskon::nameOf (instructionSet) << ", mix " << mix[0] << " " << mix[1] << " " << mix[2]
                                                       << ", " << numChannels << " ch, " << active << " sections");
                    veskon::CascadeLanes lanes;
                    std::array<PlainSection, TarnvelAudioProcessor::numSections> plain {};

                    for (int s = 0; s < TarnvelAudioProcessor::numSections; ++s)
                    {
                        veskon::HighPassSection section;
                        section.setSampleRate (44100.0);
                        // Distinct cutoffs and Qs give every lane its own coefficients, so a path
                        // that mixes up lanes cannot pass.
                        section.setHighPass (200.0 + 50.0 * s, 0.6 + 0.3 * s);
                        const auto& k = section.getCoefficients();
                        // Starting states 0.01 s and -0.02 s are non-zero from section 1 on,
                        // checking that the paths load the states rather than assume zero.
                        plain[(size_t) s] = { k.a1, k.a2, k.a3, mix[0], mix[1], mix[2], 0.01 * s, -0.02 * s };
                        lanes.a1[s] = k.a1, lanes.a2[s] = k.a2, lanes.a3[s] = k.a3;
                        lanes.m0[s] = mix[0], lanes.m1[s] = mix[1], lanes.m2[s] = mix[2];
                        lanes.ic1eq[s] = 0.01 * s, lanes.ic2eq[s] = -0.02 * s;
                    }

                    std::vector<std::vector<float>> samples, expected;
                    for (int ch = 0; ch < numChannels; ++ch)
                        samples.push_back (testing_support::makeNoise (200, (juce::uint32) (7 + ch)));
                    expected = samples;

                    // Sample by sample, then section by section, so each channel's sample passes
                    // every active section before the next sample starts.
                    for (size_t i = 0; i < 200; ++i)
                        for (int s = 0; s < active; ++s)
                            for (int ch = 0; ch < numChannels; ++ch)
                                expected[(size_t) ch][i] = (float) plain[(size_t) (s + 4 * ch)].process ((double) expected[(size_t) ch][i]);

                    // A mono run passes a null right channel.
                    run (lanes, active, samples[0].data(), numChannels == 2 ? samples[1].data() : nullptr, 200);

                    for (int ch = 0; ch < numChannels; ++ch)
                        EXPECT_EQ (firstDifference (samples[(size_t) ch].data(), expected[(size_t) ch]), -1) << "channel " << ch;
                    // Only the active sections are compared; the others were never handed to the
                    // runner's active count.
                    for (int s = 0; s < active; ++s)
                    {
                        for (int ch = 0; ch < numChannels; ++ch)
                        {
                            EXPECT_EQ (bitsOf (lanes.ic1eq[s + 4 * ch]), bitsOf (plain[(size_t) (s + 4 * ch)].ic1eq)) << "section " << s + 4 * ch;
                            EXPECT_EQ (bitsOf (lanes.ic2eq[s + 4 * ch]), bitsOf (plain[(size_t) (s + 4 * ch)].ic2eq)) << "section " << s + 4 * ch;
                        }
                    }
                }
            }
        }
    }
}

TEST (TarnvelBlockPaths, TheWidestSupportedPathIsTheDefaultAndBaselineRunsEverywhere)
{
    EXPECT_TRUE (veskon::isSupported (CascadeInstructionSet::baseline));
    const auto widest = veskon::widestCascadeInstructionSet();
    EXPECT_TRUE (veskon::isSupported (widest));

    if (veskon::isSupported (CascadeInstructionSet::avx512))
    {
        // When AVX-512 runs, it must be the default even though AVX2 runs too.
        EXPECT_EQ (widest, CascadeInstructionSet::avx512);
    }
    else if (veskon::isSupported (CascadeInstructionSet::avx2))
    {
        EXPECT_EQ (widest, CascadeInstructionSet::avx2);
    }

    // The prefix matches gtest's own output column, so the list lines up in the test log.
    std::cout << "[          ] block paths on this machine:";
    for (auto instructionSet : { CascadeInstructionSet::baseline, CascadeInstructionSet::avx2, CascadeInstructionSet::avx512 })
        if (veskon::isSupported (instructionSet))
            std::cout << " " << veskon::nameOf (instructionSet);
    std::cout << std::endl;
}
