#include "MiradelAudioProcessor.h"
#include "TestProcessors.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace
{
using testing_support::makeNoise;

using AnyLayoutMiradel = testing_support::AnyLayout<MiradelAudioProcessor>;

/** 3p^2 - 2p^3, the weight of a switch's new sound p of the way through its fade. */
double smoothStep (double p)
{
    return p * p * (3.0 - 2.0 * p);
}

/** A switch fades over 10 ms: 480 samples at 48 kHz. */
constexpr int switchFadeAt48k = 480;

void setAndNotify (veskon::VK_NewFloatParameter& parameter, float value)
{
    parameter.setValueNotifyingHost (value);
}

juce::AudioBuffer<float> makeStereo (const std::vector<float>& left, const std::vector<float>& right)
{
    juce::AudioBuffer<float> buffer (2, (int) left.size());
    buffer.copyFrom (0, 0, left.data(), (int) left.size());
    buffer.copyFrom (1, 0, right.data(), (int) right.size());
    return buffer;
}

std::vector<float> channel (const juce::AudioBuffer<float>& buffer, int index)
{
    return { buffer.getReadPointer (index), buffer.getReadPointer (index) + buffer.getNumSamples() };
}

class MiradelProcessor : public ::testing::Test
{
protected:
    void SetUp() override { processor.prepareToPlay (48000.0, 512); }

    void process (juce::AudioBuffer<float>& buffer)
    {
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);
    }

    /** Processes `numSamples` of noise on both channels, with an independent right channel. */
    juce::AudioBuffer<float> processNoise (int numSamples, juce::uint32 seed)
    {
        auto buffer = makeStereo (makeNoise (numSamples, seed), makeNoise (numSamples, seed + 1000));
        process (buffer);
        return buffer;
    }

    /** The processor with the one seam these tests use: a Mute Mid that moves within a block. */
    struct ScriptableMiradel : MiradelAudioProcessor
    {
        using MiradelAudioProcessor::readMuteMidFrom;
    };

    ScriptableMiradel processor;
};
} // namespace

TEST_F (MiradelProcessor, IdenticalChannelsPassBitExactlyWhateverTheSettings)
{
    const auto input = makeNoise (4096, 3);

    for (float type : { 0.0f, 1.0f })
    {
        for (float frequency : { 0.0f, 0.5f, 1.0f })
        {
            for (float slope : { 0.0f, 1.0f })
            {
                setAndNotify (*processor.typeParameter, type);
                setAndNotify (*processor.frequencyParameter, frequency);
                setAndNotify (*processor.slopeParameter, slope);
                auto buffer = makeStereo (input, input);
                process (buffer);
                EXPECT_EQ (channel (buffer, 0), input);
                EXPECT_EQ (channel (buffer, 1), input);
            }
        }
    }
}

TEST_F (MiradelProcessor, LeftOnlyToneComesBackOnTheLeftAtTheLowestCutoff)
{
    // At 12 Hz a 5 kHz side passes all but unchanged, so rebuilding left and
    // right must give back what went in: the side added on the left and
    // taken away on the right.
    constexpr int numSamples = 8192, settleSamples = 2048;
    std::vector<float> tone ((size_t) numSamples), silence ((size_t) numSamples, 0.0f);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = 0.5f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 5000.0 * (double) i / 48000.0);

    auto buffer = makeStereo (tone, silence);
    process (buffer);

    float leftError = 0.0f, rightError = 0.0f;
    for (int i = settleSamples; i < numSamples; ++i)
    {
        leftError = std::max (leftError, std::abs (buffer.getSample (0, i) - tone[(size_t) i]));
        rightError = std::max (rightError, std::abs (buffer.getSample (1, i)));
    }

    EXPECT_LT (leftError, 0.003f);
    EXPECT_LT (rightError, 0.003f);
}

TEST_F (MiradelProcessor, MuteMidLeavesTheFilteredSideInAntiPhase)
{
    // 1 kHz at order 2 and the mid faded out, reached over silence, so the
    // filter memory is still zero.
    setAndNotify (*processor.frequencyParameter, 1.0f);
    setAndNotify (*processor.muteMidParameter, 1.0f);
    juce::AudioBuffer<float> silence (2, 2048);
    silence.clear();
    process (silence);

    const auto left = makeNoise (3000, 5);
    const auto right = makeNoise (3000, 6);
    std::vector<float> filteredSide (left.size());
    for (size_t i = 0; i < left.size(); ++i)
        filteredSide[i] = (left[i] - right[i]) * 0.5f;

    // Reference: the side alone through a design of its own.
    Dsp::GlidingHighPass reference (Dsp::Character::butterworth, MiradelAudioProcessor::transitionSamples);
    reference.setSettings ({ 48000.0, 2, 1000.0 });
    reference.process (filteredSide.data(), (int) filteredSide.size());

    auto buffer = makeStereo (left, right);
    process (buffer);

    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        ASSERT_NEAR (buffer.getSample (0, i), filteredSide[(size_t) i], 1.0e-6f) << i;
        ASSERT_NEAR (buffer.getSample (1, i), -filteredSide[(size_t) i], 1.0e-6f) << i;
    }
}

TEST_F (MiradelProcessor, MuteMidAboveZeroSilencesTheMidAndShowsOn)
{
    const auto input = makeNoise (1024, 9);
    struct Case
    {
        float muteMid;
        bool silent;
    };

    // In this order: NaN keeps the value before it.
    for (auto c : { Case { 0.0f, false }, Case { 0.99f, true }, Case { -0.5f, false }, Case { 1.0e-6f, true }, Case { 1.0f, true },
                    Case { std::numeric_limits<float>::quiet_NaN(), true }, Case { 0.0f, false }, Case { std::numeric_limits<float>::quiet_NaN(), false } })
    {
        SCOPED_TRACE (c.muteMid);
        setAndNotify (*processor.muteMidParameter, c.muteMid);
        EXPECT_EQ (processor.muteMidParameter->getCurrentValueAsText(), c.silent ? "On" : "Off");
        auto fading = makeStereo (input, input);
        process (fading);
        auto buffer = makeStereo (input, input);
        process (buffer);
        EXPECT_EQ (buffer.getMagnitude (0, buffer.getNumSamples()) == 0.0f, c.silent);
        if (! c.silent)
        {
            EXPECT_EQ (channel (buffer, 0), input);
        }
    }
}

/** A Mute Mid switch that a script moves while a block runs, as
    sample-accurate automation does: off for the first `readsBeforeOn` reads,
    then on. */
class ScriptedMuteMid : public veskon::VK_NewFloatParameter
{
public:
    ScriptedMuteMid (MiradelAudioProcessor& processorToUse, int readsBeforeOnToUse)
        : VK_NewFloatParameter (processorToUse, veskon::miradelParameterVariant, "SOLO", "Mute Mid", { 0.0f, 1.0f }, ""),
          readsBeforeOn (readsBeforeOnToUse)
    {
    }

    float getValue() const override { return reads++ < readsBeforeOn ? 0.0f : 1.0f; }

    const int readsBeforeOn;
    mutable int reads = 0;
};

TEST_F (MiradelProcessor, MuteMidIsReadForEverySampleAndFadesTheMidOut)
{
    ScriptedMuteMid scripted (processor, 100);
    processor.readMuteMidFrom (scripted);

    // Identical channels: the mid is all there is, so the output shows each
    // sample's switch: the mid until it turns on, then the mid fading out.
    const auto input = makeNoise (1024, 4);
    auto buffer = makeStereo (input, input);
    process (buffer);
    processor.readMuteMidFrom (*processor.muteMidParameter);

    EXPECT_EQ (scripted.reads, 1024);
    for (int i = 0; i < 1024; ++i)
    {
        const double kept = i < 100 ? 1.0 : 1.0 - smoothStep (std::min (1.0, (i - 99) / (double) switchFadeAt48k));
        ASSERT_NEAR (buffer.getSample (0, i), kept * input[(size_t) i], 1.0e-7) << i;
        ASSERT_EQ (buffer.getSample (1, i), buffer.getSample (0, i)) << i;
    }

    EXPECT_EQ (buffer.getMagnitude (100 + switchFadeAt48k - 1, 1024 - (100 + switchFadeAt48k - 1)), 0.0f) << "faded out exactly";
    EXPECT_NE (buffer.getSample (0, 100 + switchFadeAt48k - 2), 0.0f) << "not before the fade's end";
}

namespace
{
/** The gain of the side alone at `frequency`, as the processor plays it. */
double sideGainDb (MiradelAudioProcessor& miradel, double sampleRate, double frequency)
{
    const auto sideOnly = [&miradel] (float* samples, int numSamples)
    {
        juce::AudioBuffer<float> buffer (2, numSamples);
        for (int i = 0; i < numSamples; ++i)
        {
            buffer.setSample (0, i, samples[i]);
            buffer.setSample (1, i, -samples[i]);
        }
        juce::MidiBuffer midi;
        miradel.processBlock (buffer, midi);
        std::copy (buffer.getReadPointer (0), buffer.getReadPointer (0) + numSamples, samples);
    };

    return testing_support::measureGainDb (sideOnly, sampleRate, frequency);
}

/** Butterworth of `order` through the bilinear transform with a pre-warped cutoff. */
double butterworthDb (int order, double sampleRate, double cutoff, double frequency)
{
    const double pi = juce::MathConstants<double>::pi;
    const double ratio = std::tan (pi * cutoff / sampleRate) / std::tan (pi * frequency / sampleRate);
    return 10.0 * std::log10 (1.0 / (1.0 + std::pow (ratio, 2.0 * order)));
}
} // namespace

TEST_F (MiradelProcessor, SideIsHighPassedAtTheSelectedCutoffAndSlope)
{
    struct Case
    {
        float type, frequency, slope;
        double cutoff, expectedDbAtCutoff;
    };
    // Butterworth is 3.01 dB down at its cutoff for any order. The Bessel poles
    // are not rescaled, so at the cutoff the high-pass is theta(0) / |theta(-j)|:
    // 3 / |2 - 3j| (order 2) and 105 / |61 - 95j| (order 4).
    const Case cases[] = {
        { 0.0f, 5.0f / 11.0f, 0.0f, 100.0, -3.0103 },
        { 0.0f, 1.0f, 1.0f, 1000.0, -3.0103 },
        { 1.0f, 1.0f, 0.0f, 1000.0, 20.0 * std::log10 (3.0 / std::abs (std::complex<double> (2.0, -3.0))) },
        { 1.0f, 1.0f, 1.0f, 1000.0, 20.0 * std::log10 (105.0 / std::abs (std::complex<double> (1.0 - 45.0 + 105.0, 10.0 - 105.0))) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.cutoff);
        MiradelAudioProcessor miradel;
        miradel.prepareToPlay (48000.0, 256);
        setAndNotify (*miradel.typeParameter, c.type);
        setAndNotify (*miradel.frequencyParameter, c.frequency);
        setAndNotify (*miradel.slopeParameter, c.slope);

        EXPECT_NEAR (sideGainDb (miradel, 48000.0, c.cutoff), c.expectedDbAtCutoff, 0.02);
    }
}

TEST_F (MiradelProcessor, EachFrequencyStepGlidesBothDesignsToItsCutoff)
{
    // The Bessel design glides only while it is selected, so each step is
    // played through both before the side is measured at the step's cutoff:
    // Butterworth 3.01 dB down, the unscaled Bessel 3 / |2 - 3j|.
    const double besselDb = 20.0 * std::log10 (3.0 / std::abs (std::complex<double> (2.0, -3.0)));

    for (size_t step = 0; step < testing_support::stepCutoffsHz.size(); ++step)
    {
        SCOPED_TRACE (testing::Message() << "step " << step);
        const double cutoff = testing_support::stepCutoffsHz[step];
        setAndNotify (*processor.frequencyParameter, (float) step / 11.0f);
        processNoise (MiradelAudioProcessor::transitionSamples, 1);

        setAndNotify (*processor.typeParameter, 1.0f);
        EXPECT_NEAR (sideGainDb (processor, 48000.0, cutoff), besselDb, 0.02);
        setAndNotify (*processor.typeParameter, 0.0f);
        EXPECT_NEAR (sideGainDb (processor, 48000.0, cutoff), -3.0103, 0.02);
    }
}

TEST_F (MiradelProcessor, BlocksLongerThanAnnouncedAreProcessedInPieces)
{
    MiradelAudioProcessor announcedLarge;
    announcedLarge.prepareToPlay (48000.0, 8192);
    processor.prepareToPlay (48000.0, 64);
    for (auto* p : { static_cast<MiradelAudioProcessor*> (&processor), &announcedLarge })
    {
        setAndNotify (*p->frequencyParameter, 0.8f);
        setAndNotify (*p->slopeParameter, 1.0f);
    }

    auto small = makeStereo (makeNoise (5000, 1), makeNoise (5000, 2));
    auto large = small;
    juce::MidiBuffer midi;
    processor.processBlock (small, midi);
    announcedLarge.processBlock (large, midi);

    EXPECT_EQ (channel (small, 0), channel (large, 0));
    EXPECT_EQ (channel (small, 1), channel (large, 1));
}

TEST_F (MiradelProcessor, ATypeChangeInsideALongBlockWaitsForTheNextBlock)
{
    // Mute Mid is read for every sample, which lets the type change half-way
    // through the second of the block's pieces.
    class TypeChangingMuteMid : public veskon::VK_NewFloatParameter
    {
    public:
        explicit TypeChangingMuteMid (MiradelAudioProcessor& processorToChange)
            : VK_NewFloatParameter (processorToChange, veskon::miradelParameterVariant, "SOLO", "Mute Mid", { 0.0f, 1.0f }, ""),
              changed (processorToChange)
        {
        }

        float getValue() const override
        {
            if (++reads == 100)
                changed.filterType.store (1);
            return 0.0f;
        }

        MiradelAudioProcessor& changed;
        mutable int reads = 0;
    };

    MiradelAudioProcessor wholeBlock;
    wholeBlock.prepareToPlay (48000.0, 8192);
    processor.prepareToPlay (48000.0, 64);
    for (auto* p : { static_cast<MiradelAudioProcessor*> (&processor), &wholeBlock })
        setAndNotify (*p->frequencyParameter, 0.8f);

    TypeChangingMuteMid typeChanger (processor);
    processor.readMuteMidFrom (typeChanger);

    auto pieced = makeStereo (makeNoise (300, 1), makeNoise (300, 2));
    auto expected = pieced;
    process (pieced);
    processor.readMuteMidFrom (*processor.muteMidParameter);
    juce::MidiBuffer midi;
    wholeBlock.processBlock (expected, midi);

    ASSERT_EQ (processor.filterType.load(), 1);
    EXPECT_EQ (channel (pieced, 0), channel (expected, 0)) << "the Butterworth design filters the whole block";
    EXPECT_EQ (channel (pieced, 1), channel (expected, 1));
}

TEST (MiradelWithoutPrepare, ProcessesSafely)
{
    MiradelAudioProcessor processor;
    auto buffer = makeStereo (makeNoise (3000, 1), makeNoise (3000, 2));
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
    EXPECT_TRUE (std::isfinite (buffer.getMagnitude (0, 3000)));
}

TEST_F (MiradelProcessor, EmptyBlockOnlyHandsPendingSettings)
{
    // An empty block takes the change and moves nothing: what follows sounds
    // as if the change had come with the next block.
    MiradelAudioProcessor direct;
    direct.prepareToPlay (48000.0, 512);

    for (MiradelAudioProcessor* p : { static_cast<MiradelAudioProcessor*> (&processor), &direct })
    {
        auto warmUp = makeStereo (makeNoise (2048, 1), makeNoise (2048, 2));
        juce::MidiBuffer midi;
        p->processBlock (warmUp, midi);
        setAndNotify (*p->frequencyParameter, 1.0f);
    }

    juce::AudioBuffer<float> empty (2, 0);
    process (empty);
    EXPECT_FALSE (processor.filtersDirty.load());

    auto afterEmpty = makeStereo (makeNoise (1500, 3), makeNoise (1500, 4));
    auto expected = afterEmpty;
    process (afterEmpty);
    juce::MidiBuffer midi;
    direct.processBlock (expected, midi);
    EXPECT_EQ (channel (afterEmpty, 0), channel (expected, 0));
    EXPECT_NE (channel (afterEmpty, 0), channel (makeStereo (makeNoise (1500, 3), makeNoise (1500, 4)), 0)) << "the side was filtered";
}

TEST_F (MiradelProcessor, OnlyTheSelectedDesignAdvancesItsGlide)
{
    // The Bessel design, unselected while the Butterworth design glides to
    // 1 kHz, starts its own glide from 12 Hz only when selected. So once the
    // Butterworth design has faded out, the output is that of a processor
    // whose Bessel design got the new cutoff only at the Type change.
    MiradelAudioProcessor late;
    late.prepareToPlay (48000.0, 512);
    const auto left = makeNoise (4096, 1), right = makeNoise (4096, 2);
    auto early = makeStereo (left, right);
    auto lateChange = early;
    juce::MidiBuffer midi;

    setAndNotify (*processor.frequencyParameter, 1.0f);
    for (int start = 0; start < 4096; start += 512)
    {
        if (start == 512)
        {
            setAndNotify (*processor.typeParameter, 1.0f);
            setAndNotify (*late.typeParameter, 1.0f);
            setAndNotify (*late.frequencyParameter, 1.0f);
        }

        juce::AudioBuffer<float> earlyBlock (early.getArrayOfWritePointers(), 2, start, 512);
        juce::AudioBuffer<float> lateBlock (lateChange.getArrayOfWritePointers(), 2, start, 512);
        processor.processBlock (earlyBlock, midi);
        late.processBlock (lateBlock, midi);
    }

    const auto fadedOut = (size_t) (512 + MiradelAudioProcessor::transitionSamples);
    const auto earlyLeft = channel (early, 0), lateLeft = channel (lateChange, 0);
    EXPECT_EQ (std::vector<float> (earlyLeft.begin() + (long) fadedOut, earlyLeft.end()),
               std::vector<float> (lateLeft.begin() + (long) fadedOut, lateLeft.end()));
}

TEST_F (MiradelProcessor, SampleRateChangeKeepsValuesAndGlidesToTheNewRate)
{
    setAndNotify (*processor.frequencyParameter, 0.5f);
    setAndNotify (*processor.slopeParameter, 1.0f);
    processNoise (2048, 1);

    processor.prepareToPlay (96000.0, 512);
    EXPECT_EQ (processor.frequencyParameter->getValue(), 0.5f);
    EXPECT_EQ (processor.slopeParameter->getValue(), 1.0f);
    EXPECT_EQ (processor.getStoredSampleRate(), 96000.0);

    // 5.5 rounds to step 6, 150 Hz: order 4 at the new rate, at and an octave below the cutoff.
    EXPECT_NEAR (sideGainDb (processor, 96000.0, 150.0), -3.0103, 0.02);
    EXPECT_NEAR (sideGainDb (processor, 96000.0, 75.0), butterworthDb (4, 96000.0, 150.0, 75.0), 0.02);
}

//==============================================================================
struct FirstPrepareCase
{
    const char* name;
    /** A state restored after the host's own values and before the first prepare. */
    const char* restoredState;
    /** What the parameters hold once the first prepare has run. */
    float frequencyAfter, slopeAfter;
    /** Where the designs glide to. */
    double targetCutoff;
    int targetOrder;
};

std::ostream& operator<< (std::ostream& out, const FirstPrepareCase& c)
{
    return out << c.name;
}

class MiradelFirstPrepare : public ::testing::TestWithParam<FirstPrepareCase>
{
};

TEST_P (MiradelFirstPrepare, DesignsGlideToTheValuesInForce)
{
    // Before the first prepare the host moves Frequency to 5.5 (nearest, ties to
    // even: step 6, 150 Hz) and Slope to 24 dB; a restored state may hold others.
    const auto c = GetParam();
    MiradelAudioProcessor processor;
    setAndNotify (*processor.frequencyParameter, 0.5f);
    setAndNotify (*processor.slopeParameter, 1.0f);

    if (c.restoredState != nullptr)
    {
        juce::MemoryBlock chunk;
        const auto state = juce::parseXML (c.restoredState);
        ASSERT_NE (state, nullptr);
        juce::AudioProcessor::copyXmlToBinary (*state, chunk);
        processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
    }

    processor.prepareToPlay (44100.0, 512);
    EXPECT_EQ (processor.frequencyParameter->getValue(), c.frequencyAfter);
    EXPECT_EQ (processor.slopeParameter->getValue(), c.slopeAfter);

    // At the cutoff and an octave below it: the order shows in the second.
    EXPECT_NEAR (sideGainDb (processor, 44100.0, c.targetCutoff), -3.0103, 0.02);
    EXPECT_NEAR (sideGainDb (processor, 44100.0, c.targetCutoff / 2.0), butterworthDb (c.targetOrder, 44100.0, c.targetCutoff, c.targetCutoff / 2.0), 0.02);
}

INSTANTIATE_TEST_SUITE_P (
    Miradel,
    MiradelFirstPrepare,
    ::testing::Values (FirstPrepareCase { "TheHostValuesAreKept", nullptr, 0.5f, 1.0f, 150.0, 4 },
                       // 0.25 of 11 is 2.75, nearest step 3: 47 Hz; Slope 0 is 12 dB, order 2.
                       FirstPrepareCase { "ARestoredStateIsKept", "<Miradel_Preset MuteMid=\"0.0\" Type=\"0.0\" Frequency=\"0.25\" Slope=\"0.0\"/>", 0.25f, 0.0f, 47.0, 2 }),
    [] (const auto& testInfo)
    { return std::string (testInfo.param.name); });

//==============================================================================
TEST (MiradelLayouts, MonoToStereoCopiesTheInputToBothOutputs)
{
    AnyLayoutMiradel processor;
    ASSERT_TRUE (processor.setBusesLayout ({ { juce::AudioChannelSet::mono() }, { juce::AudioChannelSet::stereo() } }));
    processor.prepareToPlay (48000.0, 512);

    const auto input = makeNoise (512, 8);
    for (bool bypassed : { false, true })
    {
        juce::AudioBuffer<float> buffer (2, 512);
        buffer.copyFrom (0, 0, input.data(), 512);
        buffer.copyFrom (1, 0, makeNoise (512, 99).data(), 512);
        juce::MidiBuffer midi;
        if (bypassed)
            processor.processBlockBypassed (buffer, midi);
        else
            processor.processBlock (buffer, midi);

        EXPECT_EQ (channel (buffer, 0), input);
        EXPECT_EQ (channel (buffer, 1), input);
    }
}

TEST (MiradelLayouts, OtherLayoutsPassUnchangedButTakeTheSettings)
{
    AnyLayoutMiradel processor;
    ASSERT_TRUE (processor.setBusesLayout ({ { juce::AudioChannelSet::mono() }, { juce::AudioChannelSet::mono() } }));
    processor.prepareToPlay (48000.0, 512);
    processor.frequencyParameter->setValue (1.0f);

    const auto input = makeNoise (512, 8);
    juce::AudioBuffer<float> buffer (1, 512);
    buffer.copyFrom (0, 0, input.data(), 512);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);

    EXPECT_EQ (channel (buffer, 0), input);
    EXPECT_FALSE (processor.filtersDirty.load());
}

//==============================================================================
TEST_F (MiradelProcessor, BlockStepAllocatesNothing)
{
    if (! testing_support::allocationsAreCounted())
        GTEST_SKIP() << "sanitizer build";

    juce::AudioBuffer<float> buffer (2, 512);
    const auto noise = makeNoise (512, 1);
    juce::MidiBuffer midi;
    const auto fill = [&]
    {
        buffer.copyFrom (0, 0, noise.data(), 512);
        buffer.copyFrom (1, 0, noise.data(), 256);
    };

    processNoise (512, 1);
    juce::AudioBuffer<float> longBlock (2, 2000);
    longBlock.clear();
    testing_support::ScopedAllocationCounter counter;

    for (int block = 0; block < 8; ++block)
    {
        // Steady state, then glides of every kind, then a longer block than announced.
        if (block == 2)
            processor.frequencyParameter->setValue (1.0f);
        if (block == 4)
            processor.slopeParameter->setValue (1.0f);
        if (block == 5)
            processor.typeParameter->setValue (1.0f);
        if (block == 6)
            processor.muteMidParameter->setValue (1.0f);
        fill();
        processor.processBlock (buffer, midi);
        processor.processBlockBypassed (buffer, midi);
    }

    processor.processBlock (longBlock, midi);
    EXPECT_EQ (counter.allocations(), 0);
    EXPECT_EQ (counter.frees(), 0);
    EXPECT_EQ (counter.locks(), 0);
}

TEST (AllocationCounter, SeesAllocationsOfJuceBuffersAndPlainNewAndMutexLocks)
{
    if (! testing_support::allocationsAreCounted())
        GTEST_SKIP() << "sanitizer build";

    // Escaped through a volatile, so the compiler cannot elide the allocations.
    [[maybe_unused]] static void* volatile escaped;
    testing_support::ScopedAllocationCounter counter;
    {
        juce::AudioBuffer<float> buffer (2, 100);
        escaped = buffer.getWritePointer (1);
        auto number = std::make_unique<int> (3);
        escaped = number.get();
    }
    EXPECT_EQ (counter.allocations(), 2);
    EXPECT_EQ (counter.frees(), 2);

    juce::CriticalSection section;
    {
        const juce::ScopedLock lock (section);
    }
    EXPECT_EQ (counter.locks(), 1);
}

//==============================================================================
namespace
{
/** 48 kHz in 512-frame blocks, as a host plays it; every setting change lands
    on a block boundary. */
class MiradelChangeRun
{
public:
    static constexpr double sampleRate = 48000.0;
    static constexpr int blockSize = 512;

    MiradelChangeRun (float type, float frequency, float slope)
    {
        processor.prepareToPlay (sampleRate, blockSize);
        set (type, frequency, slope);
    }

    void set (float type, float frequency, float slope)
    {
        setAndNotify (*processor.typeParameter, type);
        setAndNotify (*processor.frequencyParameter, frequency);
        setAndNotify (*processor.slopeParameter, slope);
    }

    /** Plays `numBlocks` more blocks of L = mid + side, R = mid - side and
        keeps the output. */
    void play (int numBlocks, double sideAmplitude, double sideHz, double midAmplitude, double midHz)
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;

        for (int block = 0; block < numBlocks; ++block)
        {
            for (int i = 0; i < blockSize; ++i)
            {
                const double t = (double) played++ / sampleRate;
                const double side = sideAmplitude * std::sin (2.0 * juce::MathConstants<double>::pi * sideHz * t);
                const double mid = midAmplitude * std::sin (2.0 * juce::MathConstants<double>::pi * midHz * t);
                buffer.setSample (0, i, (float) (mid + side));
                buffer.setSample (1, i, (float) (mid - side));
                inputPeak = std::max ({ inputPeak, std::abs (buffer.getSample (0, i)), std::abs (buffer.getSample (1, i)) });
            }

            processor.processBlock (buffer, midi);
            left.insert (left.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize);
            right.insert (right.end(), buffer.getReadPointer (1), buffer.getReadPointer (1) + blockSize);
        }
    }

    float outputPeakFrom (size_t start) const
    {
        float peak = 0.0f;
        for (size_t i = start; i < left.size(); ++i)
            peak = std::max ({ peak, std::abs (left[i]), std::abs (right[i]) });
        return peak;
    }

    MiradelAudioProcessor processor;
    std::vector<float> left, right;
    float inputPeak = 0.0f;
    long played = 0;
};

float frequencyValueOfStep (size_t step)
{
    return (float) step / 11.0f;
}

struct ShapeCase
{
    const char* name;
    float type;
    float slope;
};

std::ostream& operator<< (std::ostream& out, const ShapeCase& c)
{
    return out << c.name;
}

class MiradelCutoffJump : public ::testing::TestWithParam<ShapeCase>
{
};
} // namespace

TEST_P (MiradelCutoffJump, NoJumpBetweenTwoStepsOvershootsTheInputByMoreThanOneDecibel)
{
    // A bass-heavy side under a mid tone, as on a mix; every step to every
    // other, in one block. Whatever the sections do while the cutoff glides,
    // a high-pass that only ever attenuates must not push the output far above
    // what went in.
    const auto c = GetParam();
    int overshooting = 0;
    double worstDb = -100.0;
    std::string worst;

    for (size_t from = 0; from < testing_support::stepCutoffsHz.size(); ++from)
    {
        for (size_t to = 0; to < testing_support::stepCutoffsHz.size(); ++to)
        {
            if (from == to)
                continue;

            MiradelChangeRun run (c.type, frequencyValueOfStep (from), c.slope);
            run.play (48, 0.4, 30.0, 0.3, 1000.0); // past the first glide and the tone's onset
            const auto jump = run.left.size();
            run.set (c.type, frequencyValueOfStep (to), c.slope);
            run.play (48, 0.4, 30.0, 0.3, 1000.0);

            const double overshootDb = testing_support::toDb (run.outputPeakFrom (jump) / run.inputPeak);
            if (overshootDb > 1.0)
                ++overshooting;
            if (overshootDb > worstDb)
            {
                worstDb = overshootDb;
                worst = std::to_string (testing_support::stepCutoffsHz[from]) + " Hz -> " + std::to_string (testing_support::stepCutoffsHz[to]) + " Hz";
            }
        }
    }

    EXPECT_EQ (overshooting, 0) << "worst: " << worst << " at " << worstDb << " dB over the input peak";
}

INSTANTIATE_TEST_SUITE_P (Miradel,
                          MiradelCutoffJump,
                          ::testing::Values (ShapeCase { "Butterworth12dB", 0.0f, 0.0f },
                                             ShapeCase { "Butterworth24dB", 0.0f, 1.0f },
                                             ShapeCase { "Bessel12dB", 1.0f, 0.0f },
                                             ShapeCase { "Bessel24dB", 1.0f, 1.0f }),
                          [] (const auto& testInfo)
                          { return std::string (testInfo.param.name); });

//==============================================================================
namespace
{
struct CharacterChangeCase
{
    const char* name;
    float typeBefore, slopeBefore, typeAfter, slopeAfter;
};

std::ostream& operator<< (std::ostream& out, const CharacterChangeCase& c)
{
    return out << c.name;
}

class MiradelCharacterChange : public ::testing::TestWithParam<CharacterChangeCase>
{
};
} // namespace

TEST_P (MiradelCharacterChange, LeavesNoBroadbandBurstAboveTheSteadyState)
{
    // A pure side tone well above a 47 Hz cutoff: in steady state the output
    // holds nothing above 3 kHz. A click is energy there, so around the change
    // the broadband part may rise no more than -60 dBFS above the steady state.
    const auto c = GetParam();
    const float frequency = frequencyValueOfStep (3);
    MiradelChangeRun run (c.typeBefore, frequency, c.slopeBefore);
    run.play (94, 0.5, 100.0, 0.0, 0.0);
    const auto change = run.left.size();
    run.set (c.typeAfter, frequency, c.slopeAfter);
    run.play (16, 0.5, 100.0, 0.0, 0.0);

    // Mute Mid is off and the mid is silent, so the left channel is the side.
    const auto broadband = testing_support::broadbandPart (run.left, MiradelChangeRun::sampleRate);
    const double steady = testing_support::peakOf (broadband, change - 16384, change);
    const double around = testing_support::peakOf (broadband, change, broadband.size());

    EXPECT_LE (around - steady, std::pow (10.0, -60.0 / 20.0))
        << testing_support::toDb (around) << " dBFS around the change, " << testing_support::toDb (steady) << " dBFS steady";
}

TEST_P (MiradelCharacterChange, OvershootsTheInputByNoMoreThanOneDecibelAtAnyCutoff)
{
    // The bass-heavy side of the cutoff jumps: at a low cutoff the incoming
    // design lets most of it through, and how it starts shows as a thump. It
    // last ran half a second earlier, on a louder bass, so what it remembers
    // is of another signal and level.
    const auto c = GetParam();
    double worstDb = -100.0;
    double worstCutoff = 0.0;

    for (size_t step = 0; step < testing_support::stepCutoffsHz.size(); ++step)
    {
        MiradelChangeRun run (c.typeAfter, frequencyValueOfStep (step), c.slopeAfter);
        run.play (48, 0.9, 30.0, 0.0, 0.0);
        run.set (c.typeBefore, frequencyValueOfStep (step), c.slopeBefore);
        run.play (48, 0.4, 30.0, 0.3, 1000.0);
        const auto before = run.left.size();
        run.inputPeak = 0.0f;
        run.play (48, 0.4, 30.0, 0.3, 1000.0);
        ASSERT_LE (run.outputPeakFrom (before), run.inputPeak) << "settled before the change";
        const auto change = run.left.size();
        run.set (c.typeAfter, frequencyValueOfStep (step), c.slopeAfter);
        run.play (48, 0.4, 30.0, 0.3, 1000.0);

        const double overshootDb = testing_support::toDb (run.outputPeakFrom (change) / run.inputPeak);
        if (overshootDb > worstDb)
        {
            worstDb = overshootDb;
            worstCutoff = testing_support::stepCutoffsHz[step];
        }
    }

    EXPECT_LE (worstDb, 1.0) << "at " << worstCutoff << " Hz";
}

INSTANTIATE_TEST_SUITE_P (Miradel,
                          MiradelCharacterChange,
                          ::testing::Values (CharacterChangeCase { "ButterworthToBessel12dB", 0.0f, 0.0f, 1.0f, 0.0f },
                                             CharacterChangeCase { "BesselToButterworth12dB", 1.0f, 0.0f, 0.0f, 0.0f },
                                             CharacterChangeCase { "ButterworthToBessel24dB", 0.0f, 1.0f, 1.0f, 1.0f },
                                             CharacterChangeCase { "BesselToButterworth24dB", 1.0f, 1.0f, 0.0f, 1.0f },
                                             CharacterChangeCase { "Butterworth12To24dB", 0.0f, 0.0f, 0.0f, 1.0f },
                                             CharacterChangeCase { "Butterworth24To12dB", 0.0f, 1.0f, 0.0f, 0.0f },
                                             CharacterChangeCase { "Bessel12To24dB", 1.0f, 0.0f, 1.0f, 1.0f },
                                             CharacterChangeCase { "Bessel24To12dB", 1.0f, 1.0f, 1.0f, 0.0f },
                                             CharacterChangeCase { "TypeAndSlopeTogether", 0.0f, 1.0f, 1.0f, 0.0f }),
                          [] (const auto& testInfo)
                          { return std::string (testInfo.param.name); });
