/*
 * Tests the processor's parameter handling, filtering and host-facing behaviour against
 * HighPassSection objects configured by hand and against runReferenceCascade run on copies of the
 * processor's sections. Settings pass through the parameters, reach the sections through
 * updateFilters or through the next block when filtersDirty is set, and some tests store
 * frequencyIndex, slopeSections or filtersDirty directly to reach cases the parameters cannot. The
 * fixture prepares one stereo processor at 48 kHz with 512-sample blocks; the other tests build
 * their own processors and layouts.
 */
#include "TarnvelAudioProcessor.h"
#include "TestProcessors.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <ostream>

namespace
{
using testing_support::makeNoise;
using veskon::HighPassSection;
using Sections = std::array<HighPassSection, TarnvelAudioProcessor::numSections>;

using AnyLayoutTarnvel = testing_support::AnyLayout<TarnvelAudioProcessor>;

void setAndNotify (veskon::VK_NewFloatParameter& parameter, float value)
{
    parameter.setValueNotifyingHost (value);
}

/** The normalised value that selects a step: the middle of the step, and 1 for
    the last one, which only the top of the range reaches. */
float valueForStep (int step, int numSteps)
{
    // For 12 frequency steps, step 5 gives 5.5 / 11 = 0.5; for 4 slope steps, 2 sections give 1.5
    // / 3 = 0.5.
    return step == numSteps - 1 ? 1.0f : ((float) step + 0.5f) / (float) (numSteps - 1);
}

float frequencyValue (int index) { return valueForStep (index, 12); }
float slopeValue (int sections) { return valueForStep (sections - 1, 4); }

juce::AudioBuffer<float> makeBuffer (std::initializer_list<std::vector<float>> channels)
{
    // The channel list must not be empty, and no channel may be shorter than the first, whose
    // length sets the buffer's.
    juce::AudioBuffer<float> buffer ((int) channels.size(), (int) channels.begin()->size());
    int index = 0;
    for (const auto& samples : channels)
        buffer.copyFrom (index++, 0, samples.data(), (int) samples.size());
    return buffer;
}

std::vector<float> channel (const juce::AudioBuffer<float>& buffer, int index)
{
    return { buffer.getReadPointer (index), buffer.getReadPointer (index) + buffer.getNumSamples() };
}

void process (TarnvelAudioProcessor& processor, juce::AudioBuffer<float>& buffer)
{
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
}

Sections sectionsOf (const TarnvelAudioProcessor& processor)
{
    // Copies, so that processing afterwards does not change the snapshot.
    Sections copies;
    for (int s = 0; s < TarnvelAudioProcessor::numSections; ++s)
        copies[(size_t) s] = processor.getSection (s);
    return copies;
}

/** The cascade as it must run, on copies of sections: sample by sample, each
    active section in turn, the sample rounded to single precision between
    sections; section s + 4 filters the right channel. */
void runReferenceCascade (Sections& sections, int active, std::vector<float>& left, std::vector<float>& right)
{
    for (size_t i = 0; i < left.size(); ++i)
    {
        // Section s filters the left sample and section s + 4 the right one, so the right
        // channel's sections must exist up to active + 3.
        for (size_t s = 0; s < (size_t) active; ++s)
        {
            left[i] = (float) sections[s].processSample ((double) left[i]);
            right[i] = (float) sections[s + 4].processSample ((double) right[i]);
        }
    }
}

bool statesEqual (const HighPassSection& a, const HighPassSection& b)
{
    // Exact equality of both states, so any difference in the last bit counts as a change.
    return a.getIc1eq() == b.getIc1eq() && a.getIc2eq() == b.getIc2eq();
}

juce::AudioProcessor::BusesLayout layout (juce::AudioChannelSet in, juce::AudioChannelSet out)
{
    juce::AudioProcessor::BusesLayout l;
    l.inputBuses.add (in);
    l.outputBuses.add (out);
    return l;
}

class TarnvelProcessor : public ::testing::Test
{
protected:
    void SetUp() override { processor.prepareToPlay (48000.0, 512); }

    /** Processes independent noise on both channels. */
    juce::AudioBuffer<float> processNoise (int numSamples, juce::uint32 seed)
    {
        // The right channel's seed is offset by 1000, so the two channels hear different noise.
        auto buffer = makeBuffer ({ makeNoise (numSamples, seed), makeNoise (numSamples, seed + 1000) });
        process (processor, buffer);
        return buffer;
    }

    /** Processes a block of noise and checks it against the cascade run by hand
        on `reference`, copies of the sections as they should stand. */
    void expectNextBlockMatches (Sections reference, int activeSections, juce::uint32 seed)
    {
        // Uses the same seed scheme as processNoise, so the reference hears exactly the samples
        // the processor does.
        auto left = makeNoise (512, seed), right = makeNoise (512, seed + 1000);
        auto buffer = makeBuffer ({ left, right });
        process (processor, buffer);
        runReferenceCascade (reference, activeSections, left, right);

        EXPECT_EQ (channel (buffer, 0), left);
        EXPECT_EQ (channel (buffer, 1), right);
    }

    void select (float type, int frequencyIndex, int sections)
    {
        setAndNotify (*processor.typeParameter, type);
        setAndNotify (*processor.frequencyParameter, frequencyValue (frequencyIndex));
        setAndNotify (*processor.slopeParameter, slopeValue (sections));
    }

    TarnvelAudioProcessor processor;
};
} // namespace

//==============================================================================
struct CutoffGainCase
{
    float type;
    int sections;
    int frequencyIndex;
    double expectedDb;
};

std::ostream& operator<< (std::ostream& out, const CutoffGainCase& c)
{
    return out << (c.type == 0.0f ? "Butterworth" : "Bessel") << ", " << c.sections << " sections, frequency step " << c.frequencyIndex;
}

class TarnvelGainAtCutoff : public ::testing::TestWithParam<CutoffGainCase>
{
};

TEST_P (TarnvelGainAtCutoff, IsTheProductOfTheSectionQs)
{
    // Prewarping puts each section's cutoff exactly where the table says, and
    // there a section's gain is its Q. Bessel sections are not rescaled, so its
    // response at the cutoff lies well below -3 dB.
    const auto c = GetParam();
    TarnvelAudioProcessor tarnvel;
    tarnvel.prepareToPlay (48000.0, 256);
    setAndNotify (*tarnvel.typeParameter, c.type);
    setAndNotify (*tarnvel.frequencyParameter, frequencyValue (c.frequencyIndex));
    setAndNotify (*tarnvel.slopeParameter, slopeValue (c.sections));

    // Both channels get the same signal, so any difference between them means the left and right
    // sections disagree.
    bool channelsAgree = true;
    const auto bothChannels = [&] (float* samples, int numSamples)
    {
        juce::AudioBuffer<float> buffer (2, numSamples);
        buffer.copyFrom (0, 0, samples, numSamples);
        buffer.copyFrom (1, 0, samples, numSamples);
        process (tarnvel, buffer);
        channelsAgree = channelsAgree && channel (buffer, 0) == channel (buffer, 1);
        std::copy (buffer.getReadPointer (0), buffer.getReadPointer (0) + numSamples, samples);
    };

    // The gain is measured at the step's literal cutoff.
    const double cutoff = testing_support::stepCutoffsHz[(size_t) c.frequencyIndex];
    // The tolerance is 0.006 dB around each expected value.
    EXPECT_NEAR (testing_support::measureGainDb (bothChannels, 48000.0, cutoff), c.expectedDb, 0.006);
    EXPECT_TRUE (channelsAgree);
}

INSTANTIATE_TEST_SUITE_P (Tarnvel,
                          TarnvelGainAtCutoff,
                          ::testing::Values (CutoffGainCase { 0.0f, 1, 11, -2.97 },
                                             CutoffGainCase { 0.0f, 2, 5, -3.01 },
                                             CutoffGainCase { 0.0f, 3, 8, -2.94 },
                                             CutoffGainCase { 0.0f, 4, 3, -3.04 },
                                             CutoffGainCase { 1.0f, 1, 10, -4.73 },
                                             CutoffGainCase { 1.0f, 2, 7, -7.51 },
                                             CutoffGainCase { 1.0f, 3, 11, -9.97 },
                                             CutoffGainCase { 1.0f, 4, 6, -12.06 }));

struct StopBandCase
{
    float type;
    int sections;
};

std::ostream& operator<< (std::ostream& out, const StopBandCase& c)
{
    return out << (c.type == 0.0f ? "Butterworth" : "Bessel") << ", " << c.sections << " sections";
}

class TarnvelStopBand : public ::testing::TestWithParam<StopBandCase>
{
};

TEST_P (TarnvelStopBand, FallsTwelveDbPerOctavePerSection)
{
    const auto c = GetParam();
    TarnvelAudioProcessor tarnvel;
    tarnvel.setBusesLayout (layout (juce::AudioChannelSet::mono(), juce::AudioChannelSet::mono()));
    tarnvel.prepareToPlay (48000.0, 256);
    setAndNotify (*tarnvel.typeParameter, c.type);
    // A frequency value of 1 selects the last step.
    setAndNotify (*tarnvel.frequencyParameter, 1.0f);
    setAndNotify (*tarnvel.slopeParameter, slopeValue (c.sections));

    const auto mono = [&] (float* samples, int numSamples)
    {
        float* channels[] = { samples };
        juce::AudioBuffer<float> buffer (channels, 1, numSamples);
        process (tarnvel, buffer);
    };

    // Three and four octaves below the 1 kHz cutoff.
    const double upper = testing_support::measureGainDb (mono, 48000.0, 125.0);
    const double lower = testing_support::measureGainDb (mono, 48000.0, 62.5);
    // A second-order section falls 12 dB per octave, so an octave between the two measurements
    // spans 12 dB per section, within 0.2 dB.
    EXPECT_NEAR (upper - lower, 12.0 * c.sections, 0.2);
    // At 125 Hz each section must already take away more than 30 dB.
    EXPECT_LT (upper, -30.0 * c.sections);
}

INSTANTIATE_TEST_SUITE_P (Tarnvel,
                          TarnvelStopBand,
                          ::testing::Values (StopBandCase { 0.0f, 1 },
                                             StopBandCase { 0.0f, 2 },
                                             StopBandCase { 0.0f, 3 },
                                             StopBandCase { 0.0f, 4 },
                                             StopBandCase { 1.0f, 1 },
                                             StopBandCase { 1.0f, 2 },
                                             StopBandCase { 1.0f, 3 },
                                             StopBandCase { 1.0f, 4 }));

//==============================================================================
TEST_F (TarnvelProcessor, EachCharacterAndSlopeGivesItsSectionsTheirQs)
{
    // Unused sections take a Q as well, so every section always holds valid coefficients.
    const float expected[2][4][4] = {
        { { 0.71f, 0.71f, 0.71f, 0.71f }, { 0.54f, 1.31f, 0.71f, 0.71f }, { 0.52f, 0.71f, 1.93f, 0.71f }, { 0.51f, 0.60f, 0.90f, 2.56f } },
        { { 0.58f, 0.58f, 0.58f, 0.58f }, { 0.52f, 0.81f, 0.58f, 0.58f }, { 0.51f, 0.61f, 1.02f, 0.58f }, { 0.51f, 0.56f, 0.71f, 1.23f } }
    };

    for (int type = 0; type < 2; ++type)
    {
        for (int k = 1; k <= 4; ++k)
        {
            SCOPED_TRACE (testing::Message() << "type " << type << " k " << k);
            // Frequency step 5 is the 100 Hz step the references below use.
            select ((float) type, 5, k);
            processor.updateFilters();
            ASSERT_EQ (processor.slopeSections.load(), k);

            for (int s = 0; s < 4; ++s)
            {
                HighPassSection reference;
                reference.setSampleRate (48000.0);
                reference.setHighPass (100.0, (double) expected[type][k - 1][s]);
                const auto& left = processor.getSection (s).getCoefficients();
                const auto& right = processor.getSection (s + 4).getCoefficients();
                // m1 is -1 / Q with the float Q widened to double, so the comparison is exact only
                // when the processor takes Q from the same float.
                EXPECT_EQ (left.m1, -1.0 / (double) expected[type][k - 1][s]) << s;
                EXPECT_EQ (left.a1, reference.getCoefficients().a1) << s;
                // The right channel's section s + 4 must hold the same coefficients as the left
                // channel's section s.
                EXPECT_EQ (right.m1, left.m1) << s;
                EXPECT_EQ (right.a1, left.a1) << s;
            }
        }
    }
}

TEST_F (TarnvelProcessor, EachFrequencyStepTunesEverySectionToItsCutoff)
{
    // A section keeps tan (fc * pi / fs) as a2 / a1; the cutoffs are the literal steps.
    constexpr double pi = 3.141592653589793;

    for (size_t step = 0; step < testing_support::stepCutoffsHz.size(); ++step)
    {
        const double cutoff = testing_support::stepCutoffsHz[step];
        SCOPED_TRACE (testing::Message() << "step " << step << ", " << cutoff << " Hz");
        select (0.0f, (int) step, 4);
        processor.updateFilters();

        // tan (pi fc / fs) is the prewarped cutoff the sections keep as a2 / a1.
        const double expectedWarp = std::tan (cutoff * pi / 48000.0);

        for (int s = 0; s < TarnvelAudioProcessor::numSections; ++s)
        {
            const auto& c = processor.getSection (s).getCoefficients();
            // A relative tolerance of 1e-12 covers rounding in the ratio at every step, from the
            // lowest cutoff to the highest.
            EXPECT_NEAR (c.a2 / c.a1, expectedWarp, 1.0e-12 * expectedWarp) << "section " << s;
        }
    }
}

TEST_F (TarnvelProcessor, StereoAt48kHzWithTwoButterworthSectionsMatchesTheSectionsByHand)
{
    select (0.0f, 5, 2);
    processor.updateFilters();
    ASSERT_EQ (processor.getSection (0).getCoefficients().m1, -1.0 / (double) 0.54f);
    ASSERT_EQ (processor.getSection (1).getCoefficients().m1, -1.0 / (double) 1.31f);

    // Two blocks in a row check that the states carried over from the first block are the ones the
    // reference starts from.
    expectNextBlockMatches (sectionsOf (processor), 2, 1);
    expectNextBlockMatches (sectionsOf (processor), 2, 2);
}

TEST_F (TarnvelProcessor, SectionsBeyondTheSlopeFreezeAndResumeWhereTheyStopped)
{
    select (0.0f, 8, 4);
    processNoise (1024, 1);
    const auto atFour = sectionsOf (processor);
    // After 1024 samples of noise at four sections, every section that is about to be frozen has
    // moved away from zero.
    for (int s : { 1, 2, 3, 5, 6, 7 })
        ASSERT_NE (atFour[(size_t) s].getIc1eq(), 0.0);

    setAndNotify (*processor.slopeParameter, slopeValue (1));
    processNoise (1024, 2);

    for (int s : { 1, 2, 3, 5, 6, 7 })
        EXPECT_TRUE (statesEqual (processor.getSection (s), atFour[(size_t) s])) << s;
    // Only sections 0 and 4, the first section of each channel, run at one section.
    EXPECT_FALSE (statesEqual (processor.getSection (0), atFour[0]));
    EXPECT_FALSE (statesEqual (processor.getSection (4), atFour[4]));

    setAndNotify (*processor.slopeParameter, slopeValue (4));
    // The reference copy must already hold four-section coefficients, so they are computed before
    // the snapshot rather than in the next block.
    processor.updateFilters();
    expectNextBlockMatches (sectionsOf (processor), 4, 3);
}

TEST_F (TarnvelProcessor, BypassAtAnyNonZeroValuePassesAudioWhileTheSectionsRunOn)
{
    select (1.0f, 9, 3);
    processNoise (1024, 1);

    // The first block fades to the input; from then on the input passes.
    setAndNotify (*processor.bypassParameter, 1.0f);
    // 700 samples is longer than the 480-sample fade at 48 kHz, so the next block starts fully
    // bypassed.
    processNoise (700, 2);

    struct Case
    {
        float bypass;
        const char* text;
    };

    // Every value above 0 bypasses and shows "On"; NaN keeps the value before it.
    for (auto c : { Case { 0.5f, "On" }, Case { 1.0f, "On" }, Case { 1.0e-6f, "On" }, Case { std::numeric_limits<float>::quiet_NaN(), "On" } })
    {
        SCOPED_TRACE (c.bypass);
        setAndNotify (*processor.bypassParameter, c.bypass);
        EXPECT_EQ (processor.bypassParameter->getCurrentValueAsText(), c.text);

        const auto before = sectionsOf (processor);
        const auto left = makeNoise (700, 5), right = makeNoise (700, 6);
        auto buffer = makeBuffer ({ left, right });
        process (processor, buffer);
        EXPECT_EQ (channel (buffer, 0), left);
        EXPECT_EQ (channel (buffer, 1), right);

        // The sections heard the block: their states moved on as the reference's do.
        auto reference = before;
        auto referenceLeft = left, referenceRight = right;
        // Three sections, the slope selected at the start, must run on the bypassed block exactly
        // as in the reference.
        runReferenceCascade (reference, 3, referenceLeft, referenceRight);
        for (int s = 0; s < TarnvelAudioProcessor::numSections; ++s)
            EXPECT_TRUE (statesEqual (processor.getSection (s), reference[(size_t) s])) << s;
    }

    // Back on after a fade: the filter goes on from the live states.
    setAndNotify (*processor.bypassParameter, 0.0f);
    // This 700-sample block holds the whole fade back, so the following block is the plain filter.
    processNoise (700, 8);
    expectNextBlockMatches (sectionsOf (processor), 3, 7);
}

TEST_F (TarnvelProcessor, SectionsRecoverFromNonFiniteInputWithinOneBlock)
{
    select (0.0f, 5, 4);

    for (float poison : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity() })
    {
        SCOPED_TRACE (poison);
        auto left = makeNoise (256, 1);
        // Poisons only the left channel, at sample 200, so the right channel shows that the
        // recovery leaves a clean channel alone.
        left[200] = poison;
        auto buffer = makeBuffer ({ left, makeNoise (256, 2) });
        process (processor, buffer);

        for (int s = 0; s < TarnvelAudioProcessor::numSections; ++s)
            EXPECT_TRUE (processor.getSection (s).hasFiniteStates()) << s;
        // Section 4 is the right channel's first section; a state of zero would mean it was reset
        // with the left.
        EXPECT_NE (processor.getSection (4).getIc1eq(), 0.0) << "the clean channel keeps its memory";

        const auto next = processNoise (256, 3);
        for (int ch = 0; ch < 2; ++ch)
            for (float y : channel (next, ch))
                ASSERT_TRUE (std::isfinite (y));
    }
}

TEST_F (TarnvelProcessor, HostBypassLeavesTheParametersAndTakesTheSettings)
{
    // The host's bypass is no parameter of ours: Bypass stays off, and a
    // change made meanwhile reaches the sections, which run on.
    processNoise (1024, 1);
    // 1 selects the last frequency step, 1 kHz, which the reference below expects.
    setAndNotify (*processor.frequencyParameter, 1.0f);

    auto buffer = makeBuffer ({ makeNoise (512, 2), makeNoise (512, 3) });
    juce::MidiBuffer midi;
    processor.processBlockBypassed (buffer, midi);

    // The bypassed block also takes up pending settings, clearing the flag.
    EXPECT_FALSE (processor.filtersDirty.load());
    EXPECT_EQ (processor.bypassParameter->getValue(), 0.0f);
    HighPassSection reference;
    reference.setSampleRate (48000.0);
    reference.setHighPass (1000.0, (double) 0.54f); // the first of two Butterworth sections
    EXPECT_EQ (processor.getSection (0).getCoefficients().a1, reference.getCoefficients().a1);
}

//==============================================================================
struct HostValueCase
{
    const char* parameter;
    float value;
    int expectedFrequencyIndex, expectedSections;
    const char* expectedText;
};

std::ostream& operator<< (std::ostream& out, const HostValueCase& c)
{
    return out << c.parameter << " " << c.value;
}

class TarnvelHostValues : public ::testing::TestWithParam<HostValueCase>
{
};

TEST_P (TarnvelHostValues, AreTruncatedToTheStepBelow)
{
    const auto c = GetParam();
    TarnvelAudioProcessor tarnvel;
    tarnvel.prepareToPlay (48000.0, 256);
    // Only the named parameter is changed; the other keeps its default, which gives frequency step
    // 0 or two sections in the expected values.
    auto& parameter = juce::String (c.parameter) == "Slope" ? *tarnvel.slopeParameter : *tarnvel.frequencyParameter;
    setAndNotify (parameter, c.value);
    tarnvel.updateFilters();

    // The host value times steps - 1 is truncated: 0.999 × 11 = 10.99 gives step 10, and 0.68 × 3
    // = 2.04 gives step 2, three sections.
    EXPECT_EQ (tarnvel.frequencyIndex.load(), c.expectedFrequencyIndex);
    EXPECT_EQ (tarnvel.slopeSections.load(), c.expectedSections);
    EXPECT_EQ (parameter.getCurrentValueAsText(), c.expectedText);

    HighPassSection reference;
    reference.setSampleRate (48000.0);
    // The first Butterworth Q of one to four sections.
    const float firstQ[] = { 0.71f, 0.54f, 0.52f, 0.51f };
    // The reference section 0 must match the truncated step, not the nearest one.
    reference.setHighPass (testing_support::stepCutoffsHz[(size_t) c.expectedFrequencyIndex], (double) firstQ[c.expectedSections - 1]);
    EXPECT_EQ (tarnvel.getSection (0).getCoefficients().a1, reference.getCoefficients().a1);
    EXPECT_EQ (tarnvel.getSection (0).getCoefficients().m1, reference.getCoefficients().m1);
}

INSTANTIATE_TEST_SUITE_P (Tarnvel,
                          TarnvelHostValues,
                          ::testing::Values (HostValueCase { "Frequency", 0.999f, 10, 2, "680Hz" },
                                             HostValueCase { "Frequency", 1.0f, 11, 2, "1kHz" },
                                             HostValueCase { "Slope", 0.35f, 0, 2, "12dB" },
                                             HostValueCase { "Slope", 0.68f, 0, 3, "18dB" },
                                             HostValueCase { "Slope", 0.999f, 0, 3, "18dB" },
                                             HostValueCase { "Slope", 1.0f, 0, 4, "24dB" }));

TEST_F (TarnvelProcessor, CoefficientsChangeOnlyWhenTheSettingsAreFlaggedDirty)
{
    processNoise (256, 1);
    const double a1 = processor.getSection (0).getCoefficients().a1;

    // Storing the index without setting filtersDirty must leave the coefficients alone in the next
    // block.
    processor.frequencyIndex.store (11);
    processNoise (256, 2);
    EXPECT_EQ (processor.getSection (0).getCoefficients().a1, a1) << "no flag, no update";

    processor.filtersDirty.store (true);
    processNoise (256, 3);
    EXPECT_NE (processor.getSection (0).getCoefficients().a1, a1);
    // The block that applies the update also clears the flag.
    EXPECT_FALSE (processor.filtersDirty.load());
}

TEST_F (TarnvelProcessor, OutOfRangeSettingsNeverReachTheSections)
{
    processNoise (256, 1);
    const auto before = sectionsOf (processor);

    // 0, 5 and -1 lie outside one to four sections: the flag is still cleared, and every section
    // keeps its coefficients.
    for (int sections : { 0, 5, -1 })
    {
        processor.slopeSections.store (sections);
        processor.frequencyIndex.store (11);
        processor.filtersDirty.store (true);
        processor.updateFilters();
        EXPECT_FALSE (processor.filtersDirty.load());
        for (int s = 0; s < TarnvelAudioProcessor::numSections; ++s)
            EXPECT_EQ (processor.getSection (s).getCoefficients().a1, before[(size_t) s].getCoefficients().a1) << sections;
    }

    // A frequency index outside the table is held to its nearest end.
    struct Case
    {
        int stored, used;
    };
    // 40 is held to step 11 and -3 to step 0.
    for (auto c : { Case { 40, 11 }, Case { -3, 0 } })
    {
        processor.slopeSections.store (2);
        processor.frequencyIndex.store (c.stored);
        processor.filtersDirty.store (true);
        processor.updateFilters();

        HighPassSection reference;
        reference.setSampleRate (48000.0);
        // Q 0.54 is the first Butterworth Q of two sections, the slope stored above.
        reference.setHighPass (testing_support::stepCutoffsHz[(size_t) c.used], (double) 0.54f);
        EXPECT_EQ (processor.getSection (0).getCoefficients().a1, reference.getCoefficients().a1) << c.stored;
    }
}

TEST_F (TarnvelProcessor, BlockStepHoldsAStraySectionCountToTheSections)
{
    select (0.0f, 11, 4);
    // A second processor set by its parameters to the last frequency step and to four sections
    // gives the output the stray count must match.
    TarnvelAudioProcessor fourSections;
    fourSections.prepareToPlay (48000.0, 512);
    setAndNotify (*fourSections.frequencyParameter, 1.0f);
    setAndNotify (*fourSections.slopeParameter, 1.0f);
    // Updating before the stray store leaves no setting pending, so the block does not recompute
    // the count from the parameters.
    processor.updateFilters();
    // A count of 9 must filter as four sections.
    processor.slopeSections.store (9);

    auto stray = makeBuffer ({ makeNoise (512, 1), makeNoise (512, 2) });
    auto expected = stray;
    process (processor, stray);
    process (fourSections, expected);
    EXPECT_EQ (channel (stray, 0), channel (expected, 0));
    EXPECT_EQ (channel (stray, 1), channel (expected, 1));

    // A count of 0 runs no sections, so the input passes unchanged.
    processor.slopeSections.store (0);
    const auto input = makeNoise (256, 3);
    auto passed = makeBuffer ({ input, input });
    process (processor, passed);
    EXPECT_EQ (channel (passed, 0), input);
}

TEST_F (TarnvelProcessor, EmptyBlockOnlyHandsPendingSettings)
{
    processNoise (256, 1);
    const auto before = sectionsOf (processor);
    setAndNotify (*processor.frequencyParameter, 1.0f);

    juce::AudioBuffer<float> empty (2, 0);
    // A block of zero samples applies the pending frequency but filters nothing, so the states
    // stay as they were.
    process (processor, empty);

    EXPECT_FALSE (processor.filtersDirty.load());
    EXPECT_NE (processor.getSection (0).getCoefficients().a1, before[0].getCoefficients().a1);
    EXPECT_TRUE (statesEqual (processor.getSection (0), before[0]));
}

//==============================================================================
TEST_F (TarnvelProcessor, PrepareAtTheSameRateKeepsTheStates)
{
    processNoise (1024, 1);
    const auto before = sectionsOf (processor);

    // Only the block size changes here; the same rate keeps the states.
    processor.prepareToPlay (48000.0, 128);
    for (int s = 0; s < TarnvelAudioProcessor::numSections; ++s)
        EXPECT_TRUE (statesEqual (processor.getSection (s), before[(size_t) s])) << s;
}

TEST_F (TarnvelProcessor, PrepareAtANewRateClearsTheStatesAndKeepsTheValues)
{
    select (1.0f, 7, 3);
    setAndNotify (*processor.bypassParameter, 0.0f);
    processNoise (1024, 1);
    const auto values = std::array<float, 4> { processor.bypassParameter->getValue(), processor.typeParameter->getValue(),
                                               processor.frequencyParameter->getValue(), processor.slopeParameter->getValue() };

    processor.prepareToPlay (96000.0, 512);

    EXPECT_EQ (processor.getStoredSampleRate(), 96000.0);
    for (int s = 0; s < TarnvelAudioProcessor::numSections; ++s)
    {
        EXPECT_EQ (processor.getSection (s).getIc1eq(), 0.0) << s;
        EXPECT_EQ (processor.getSection (s).getIc2eq(), 0.0) << s;
        // Every section takes the new rate, and its states are cleared.
        EXPECT_EQ (processor.getSection (s).getSampleRate(), 96000.0) << s;
    }
    EXPECT_EQ (processor.bypassParameter->getValue(), values[0]);
    EXPECT_EQ (processor.typeParameter->getValue(), values[1]);
    EXPECT_EQ (processor.frequencyParameter->getValue(), values[2]);
    EXPECT_EQ (processor.slopeParameter->getValue(), values[3]);
    // The flag stays set, so the next block recomputes the coefficients for 96 kHz.
    EXPECT_TRUE (processor.filtersDirty.load());

    processNoise (64, 2);
    HighPassSection reference;
    reference.setSampleRate (96000.0);
    // Step 7 is 220 Hz, and Q 1.02 is the third section of three Bessel sections in the table of
    // Qs above.
    reference.setHighPass (220.0, (double) 1.02f);
    EXPECT_EQ (processor.getSection (2).getCoefficients().a1, reference.getCoefficients().a1);
}

TEST (TarnvelFirstPrepare, KeepsTheValuesTheHostSetBeforeIt)
{
    auto tarnvel = std::make_unique<TarnvelAudioProcessor>();
    setAndNotify (*tarnvel->frequencyParameter, 0.5f);
    setAndNotify (*tarnvel->slopeParameter, 1.0f);
    tarnvel->prepareToPlay (44100.0, 256);

    EXPECT_EQ (tarnvel->frequencyParameter->getValue(), 0.5f);
    EXPECT_EQ (tarnvel->slopeParameter->getValue(), 1.0f);
    // A slope value of 1 selects four sections, and frequency 0.5 times 11 = 5.5 truncates to step
    // 5.
    EXPECT_EQ (tarnvel->slopeSections.load(), 4);
    EXPECT_EQ (tarnvel->frequencyIndex.load(), 5);

    // The sections were given the values in force when the prepare ran:
    // 5.5 truncates to 100 Hz, whose first 24 dB Butterworth section has Q 0.51.
    HighPassSection reference;
    reference.setSampleRate (44100.0);
    reference.setHighPass (100.0, (double) 0.51f);
    juce::AudioBuffer<float> silence (2, 16);
    silence.clear();
    process (*tarnvel, silence);
    EXPECT_EQ (tarnvel->getSection (0).getCoefficients().a1, reference.getCoefficients().a1);
}

//==============================================================================
TEST (TarnvelLayouts, MonoRunsTheSameFilterAsEachStereoChannel)
{
    TarnvelAudioProcessor mono, stereo;
    ASSERT_TRUE (mono.setBusesLayout (layout (juce::AudioChannelSet::mono(), juce::AudioChannelSet::mono())));

    for (auto* p : { &mono, &stereo })
    {
        p->prepareToPlay (44100.0, 512);
        setAndNotify (*p->typeParameter, 1.0f);
        setAndNotify (*p->frequencyParameter, frequencyValue (9));
        setAndNotify (*p->slopeParameter, slopeValue (3));
    }

    const auto left = makeNoise (3000, 1), right = makeNoise (3000, 2);
    auto monoLeft = makeBuffer ({ left }), monoRight = makeBuffer ({ right });
    auto both = makeBuffer ({ left, right });
    process (mono, monoLeft);
    process (stereo, both);

    // A separate mono instance hears the right channel, since the first one's states already moved
    // with the left.
    TarnvelAudioProcessor secondMono;
    ASSERT_TRUE (secondMono.setBusesLayout (layout (juce::AudioChannelSet::mono(), juce::AudioChannelSet::mono())));
    secondMono.prepareToPlay (44100.0, 512);
    setAndNotify (*secondMono.typeParameter, 1.0f);
    setAndNotify (*secondMono.frequencyParameter, frequencyValue (9));
    setAndNotify (*secondMono.slopeParameter, slopeValue (3));
    process (secondMono, monoRight);

    // Confirms the filter changed the signal, so the equalities below are not both trivial passes.
    EXPECT_NE (channel (monoLeft, 0), left);
    EXPECT_EQ (channel (both, 0), channel (monoLeft, 0));
    EXPECT_EQ (channel (both, 1), channel (monoRight, 0));
}

TEST (TarnvelLayouts, MonoToStereoCopiesTheInputToBothOutputs)
{
    AnyLayoutTarnvel processor;
    ASSERT_TRUE (processor.setBusesLayout (layout (juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo())));
    processor.prepareToPlay (48000.0, 512);

    const auto input = makeNoise (512, 8);
    for (bool bypassed : { false, true })
    {
        SCOPED_TRACE (bypassed);
        auto buffer = makeBuffer ({ input, makeNoise (512, 99) });
        juce::MidiBuffer midi;
        if (bypassed)
        {
            // The first bypassed block fades to the input.
            auto fading = buffer;
            // The first bypassed block fades to the input; only the second one should pass it
            // unchanged.
            processor.processBlockBypassed (fading, midi);
            processor.processBlockBypassed (buffer, midi);
        }
        else
        {
            processor.processBlock (buffer, midi);
        }

        EXPECT_EQ (channel (buffer, 1), channel (buffer, 0));
        // The left output equals the input only when bypassed, and the right output copies the
        // left in both cases.
        EXPECT_EQ (channel (buffer, 0) == input, bypassed);
    }
}

TEST (TarnvelLayouts, WiderBlocksFilterChannelZeroAndClearTheRest)
{
    AnyLayoutTarnvel processor;
    const auto surround = juce::AudioChannelSet::create5point1();
    ASSERT_TRUE (processor.setBusesLayout (layout (surround, surround)));
    processor.prepareToPlay (48000.0, 512);

    TarnvelAudioProcessor mono;
    ASSERT_TRUE (mono.setBusesLayout (layout (juce::AudioChannelSet::mono(), juce::AudioChannelSet::mono())));
    mono.prepareToPlay (48000.0, 512);

    const auto first = makeNoise (256, 1), second = makeNoise (256, 2);
    juce::AudioBuffer<float> buffer (6, 256);
    for (int ch = 0; ch < 6; ++ch)
        buffer.copyFrom (ch, 0, makeNoise (256, (juce::uint32) ch + 1).data(), 256);
    auto monoBuffer = makeBuffer ({ first });
    process (processor, buffer);
    process (mono, monoBuffer);

    // Channel 0 must match a mono processor fed the same noise.
    EXPECT_EQ (channel (buffer, 0), channel (monoBuffer, 0));
    // Channel 1 comes out as the noise it held on input.
    EXPECT_EQ (channel (buffer, 1), second);
    for (int ch = 2; ch < 6; ++ch)
        EXPECT_EQ (buffer.getMagnitude (ch, 0, 256), 0.0f) << ch;
}

//==============================================================================
TEST (TarnvelLowSampleRates, OutputStaysFiniteAndBounded)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const auto noise = makeNoise (4096, 21);

    // Low rates put the 1 kHz cutoff at or above half the rate; 0, a negative rate and NaN are
    // passed to prepareToPlay unchanged.
    for (double rate : { 2000.0, 1500.0, 8000.0, 1000.0, 0.0, -48000.0, nan })
    {
        for (float type : { 0.0f, 1.0f })
        {
            for (int sections = 1; sections <= 4; ++sections)
            {
                SCOPED_TRACE (testing::Message() << "rate " << rate << " type " << type << " sections " << sections);
                TarnvelAudioProcessor processor;
                processor.prepareToPlay (rate, 512);
                setAndNotify (*processor.typeParameter, type);
                setAndNotify (*processor.frequencyParameter, 1.0f);
                setAndNotify (*processor.slopeParameter, slopeValue (sections));

                auto buffer = makeBuffer ({ noise, noise });
                for (int block = 0; block < 4; ++block)
                {
                    // Each of the four blocks is refilled with the same noise, since processing
                    // replaces the buffer's contents.
                    buffer.copyFrom (0, 0, noise.data(), 4096);
                    buffer.copyFrom (1, 0, noise.data(), 4096);
                    process (processor, buffer);
                    for (float y : channel (buffer, 0))
                        ASSERT_TRUE (std::isfinite (y));
                }

                // Peak of the final block, which must stay below 20.
                EXPECT_LT (buffer.getMagnitude (0, 4096), 20.0f);
            }
        }
    }
}

//==============================================================================
TEST (TarnvelHostAnswers, EditorOpensAndCloses)
{
    TarnvelAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    ASSERT_NE (editor, nullptr);
    // The editor must refer back to the processor that made it.
    EXPECT_EQ (&editor->processor, &processor);
}

//==============================================================================
TEST_F (TarnvelProcessor, BlockStepAllocatesNothing)
{
    // Sanitizer builds do not count allocations, so the check cannot run.
    if (! testing_support::allocationsAreCounted())
        GTEST_SKIP() << "sanitizer build";

    juce::AudioBuffer<float> buffer (2, 512);
    const auto noise = makeNoise (512, 1);
    juce::MidiBuffer midi;
    // One block before counting lets any first-block setup happen outside the counted span.
    processNoise (512, 1);
    // From here, every allocation, free and lock is counted until the counter is destroyed.
    testing_support::ScopedAllocationCounter counter;

    for (int block = 0; block < 8; ++block)
    {
        // Steady state, then every kind of change, then Bypass on and off again.
        if (block == 2)
            processor.frequencyParameter->setValue (1.0f);
        if (block == 3)
            processor.slopeParameter->setValue (1.0f);
        if (block == 4)
            processor.typeParameter->setValue (1.0f);
        if (block == 5)
            processor.bypassParameter->setValue (1.0f);
        if (block == 6)
            processor.bypassParameter->setValue (0.0f);
        buffer.copyFrom (0, 0, noise.data(), 512);
        buffer.copyFrom (1, 0, noise.data(), 512);
        processor.processBlock (buffer, midi);
        // Each block also passes through the bypassed path, so both block paths are held to no
        // allocations, frees or locks.
        processor.processBlockBypassed (buffer, midi);
    }

    EXPECT_EQ (counter.allocations(), 0);
    EXPECT_EQ (counter.frees(), 0);
    EXPECT_EQ (counter.locks(), 0);
}
