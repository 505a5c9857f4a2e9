#include "MiradelAudioProcessor.h"
#include "TestProcessors.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>

namespace
{
using testing_support::makeNoise;

using AnyLayoutMiradel = testing_support::AnyLayout<MiradelAudioProcessor>;
using ReasonHostedMiradel = testing_support::ReasonHosted<MiradelAudioProcessor>;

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

    MiradelAudioProcessor processor;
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

TEST_F (MiradelProcessor, MuteMidLeavesTheFilteredSideInAntiPhase)
{
    const auto left = makeNoise (3000, 5);
    const auto right = makeNoise (3000, 6);
    std::vector<float> side (left.size()), negativeSide (left.size());
    for (size_t i = 0; i < left.size(); ++i)
    {
        side[i] = (left[i] - right[i]) * 0.5f;
        negativeSide[i] = -side[i];
    }

    // Reference: a pure side signal (mid exactly zero) through a second processor.
    MiradelAudioProcessor reference;
    reference.prepareToPlay (48000.0, 512);
    setAndNotify (*processor.frequencyParameter, 0.6f);
    setAndNotify (*reference.frequencyParameter, 0.6f);
    auto referenceBuffer = makeStereo (side, negativeSide);
    juce::MidiBuffer midi;
    reference.processBlock (referenceBuffer, midi);

    setAndNotify (*processor.muteMidParameter, 1.0f);
    auto buffer = makeStereo (left, right);
    process (buffer);

    EXPECT_EQ (channel (buffer, 0), channel (referenceBuffer, 0));
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        ASSERT_EQ (buffer.getSample (1, i), -buffer.getSample (0, i)) << i;
}

TEST_F (MiradelProcessor, OnlyAFullMuteMidValueOrNaNSilencesTheMid)
{
    const auto input = makeNoise (1024, 9);
    struct Case
    {
        float muteMid;
        bool silent;
    };

    for (auto c : { Case { 0.0f, false }, Case { 0.99f, false }, Case { 1.0f, true }, Case { std::numeric_limits<float>::quiet_NaN(), true } })
    {
        SCOPED_TRACE (c.muteMid);
        setAndNotify (*processor.muteMidParameter, c.muteMid);
        auto buffer = makeStereo (input, input);
        process (buffer);
        EXPECT_EQ (buffer.getMagnitude (0, buffer.getNumSamples()) == 0.0f, c.silent);
        if (! c.silent)
        {
            EXPECT_EQ (channel (buffer, 0), input);
        }
    }
}

TEST_F (MiradelProcessor, MuteMidIsReadForEverySample)
{
    // A value changing inside a block (as sample-accurate automation does) takes effect at once.
    const auto input = makeNoise (256, 4);
    auto buffer = makeStereo (input, input);
    setAndNotify (*processor.muteMidParameter, 1.0f);
    process (buffer);
    EXPECT_EQ (buffer.getMagnitude (0, 256), 0.0f);
}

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

        EXPECT_NEAR (testing_support::measureGainDb (sideOnly, 48000.0, c.cutoff), c.expectedDbAtCutoff, 0.02);
    }
}

TEST_F (MiradelProcessor, BlocksLongerThanAnnouncedAreProcessedInPieces)
{
    MiradelAudioProcessor announcedLarge;
    announcedLarge.prepareToPlay (48000.0, 8192);
    processor.prepareToPlay (48000.0, 64);
    for (auto* p : { &processor, &announcedLarge })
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
    processNoise (2048, 1);
    setAndNotify (*processor.frequencyParameter, 1.0f);
    juce::AudioBuffer<float> empty (2, 0);
    process (empty);

    EXPECT_FALSE (processor.filtersDirty.load());
    EXPECT_TRUE (processor.getButterworthDesign().isGliding());
    EXPECT_TRUE (processor.getBesselDesign().isGliding()) << "both designs receive every change";
    EXPECT_EQ (processor.getButterworthDesign().getParams()[2], 12.0) << "no sample processed, nothing moved";
}

TEST_F (MiradelProcessor, OnlyTheSelectedDesignAdvancesItsGlide)
{
    processNoise (2048, 1);
    setAndNotify (*processor.frequencyParameter, 1.0f);
    processNoise (512, 2);

    EXPECT_DOUBLE_EQ (processor.getButterworthDesign().getParams()[2], 506.0);
    EXPECT_EQ (processor.getBesselDesign().getParams()[2], 12.0) << "the unselected design keeps its pending glide";
}

TEST_F (MiradelProcessor, BypassedBlocksPassAudioAndFreezeTheGlide)
{
    processNoise (2048, 1);
    setAndNotify (*processor.frequencyParameter, 1.0f);
    processNoise (256, 2);
    const auto reached = processor.getButterworthDesign().getParams()[2];

    const auto left = makeNoise (1024, 3), right = makeNoise (1024, 4);
    auto buffer = makeStereo (left, right);
    juce::MidiBuffer midi;
    processor.processBlockBypassed (buffer, midi);

    EXPECT_EQ (channel (buffer, 0), left);
    EXPECT_EQ (channel (buffer, 1), right);
    EXPECT_EQ (processor.getButterworthDesign().getParams()[2], reached);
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

    processNoise (1024, 2);
    const auto& params = processor.getButterworthDesign().getParams();
    EXPECT_EQ (params[0], 96000.0);
    EXPECT_EQ (params[1], 4.0);
    EXPECT_EQ (params[2], 150.0);
}

//==============================================================================
struct FirstPrepareCase
{
    const char* what;
    bool reasonHost;
    bool keepsHostValue;
};

class MiradelFirstPrepare : public ::testing::TestWithParam<FirstPrepareCase>
{
};

TEST_P (MiradelFirstPrepare, ResetsParametersToDefaultsUnlessTheHostIsReason)
{
    const auto c = GetParam();
    std::unique_ptr<MiradelAudioProcessor> processor (c.reasonHost ? new ReasonHostedMiradel() : new MiradelAudioProcessor());
    setAndNotify (*processor->frequencyParameter, 0.5f);
    processor->prepareToPlay (44100.0, 256);

    EXPECT_EQ (processor->frequencyParameter->getValue(), c.keepsHostValue ? 0.5f : 0.0f);

    // The filters start from 12 Hz at order 2 and glide to the values in force.
    juce::AudioBuffer<float> buffer (2, 1024);
    buffer.clear();
    juce::MidiBuffer midi;
    processor->processBlock (buffer, midi);
    EXPECT_EQ (processor->getButterworthDesign().getParams()[2], c.keepsHostValue ? 150.0 : 12.0);
}

INSTANTIATE_TEST_SUITE_P (Miradel,
                          MiradelFirstPrepare,
                          ::testing::Values (FirstPrepareCase { "ordinary host", false, false },
                                             FirstPrepareCase { "Reason", true, true }),
                          [] (const auto& testInfo)
                          { return testInfo.param.reasonHost ? std::string ("Reason") : std::string ("OrdinaryHost"); });

TEST (MiradelHost, ReasonIsRecognisedInAnyCaseInTheFileName)
{
    EXPECT_TRUE (veskon::VK_AudioProcessor::isReasonHostName ("Reason"));
    EXPECT_TRUE (veskon::VK_AudioProcessor::isReasonHostName ("reason12"));
    EXPECT_TRUE (veskon::VK_AudioProcessor::isReasonHostName ("Propellerhead REASON.exe"));
    EXPECT_FALSE (veskon::VK_AudioProcessor::isReasonHostName ("Reaper"));
    EXPECT_FALSE (veskon::VK_AudioProcessor::isReasonHostName (""));
}

//==============================================================================
TEST (MiradelLayouts, AcceptsStereoToStereoOnly)
{
    MiradelAudioProcessor processor;
    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();
    const auto layout = [] (juce::AudioChannelSet in, juce::AudioChannelSet out)
    {
        juce::AudioProcessor::BusesLayout l;
        l.inputBuses.add (in);
        l.outputBuses.add (out);
        return l;
    };

    EXPECT_TRUE (processor.isBusesLayoutSupported (layout (stereo, stereo)));
    EXPECT_FALSE (processor.isBusesLayoutSupported (layout (mono, mono)));
    EXPECT_FALSE (processor.isBusesLayoutSupported (layout (mono, stereo)));
    EXPECT_FALSE (processor.isBusesLayoutSupported (layout (stereo, mono)));
    EXPECT_FALSE (processor.isBusesLayoutSupported (layout (juce::AudioChannelSet::create5point1(), juce::AudioChannelSet::create5point1())));

    EXPECT_EQ (processor.getAAXPluginIDForMainBusConfig (stereo, stereo, false), 0x6A636163);
    EXPECT_EQ (processor.getAAXPluginIDForMainBusConfig (stereo, stereo, true), 0x6A796163);
    EXPECT_EQ (processor.getAAXPluginIDForMainBusConfig (mono, stereo, false), 0x6A636162);
    EXPECT_EQ (processor.getAAXPluginIDForMainBusConfig (mono, mono, true), 0x6A796161);
    EXPECT_EQ (processor.getAAXPluginIDForMainBusConfig (stereo, mono, false), 0x6A636161);
}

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

TEST (MiradelHostAnswers, ProgramsTailAndMidi)
{
    MiradelAudioProcessor processor;
    EXPECT_EQ (processor.getName(), "Miradel");
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_EQ (processor.getBypassParameter(), nullptr);
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getLatencySamples(), 0);

    const juce::StringArray ids { "SOLO", "FTYPE", "FFREQ", "FSLOPE" };
    const juce::StringArray names { "Mute Mid", "Type", "Frequency", "Slope" };
    ASSERT_EQ (processor.getParameters().size(), 4);
    for (int i = 0; i < 4; ++i)
    {
        auto* parameter = dynamic_cast<juce::AudioProcessorParameterWithID*> (processor.getParameters()[i]);
        ASSERT_NE (parameter, nullptr);
        EXPECT_EQ (parameter->paramID, ids[i]);
        EXPECT_EQ (parameter->getName (100), names[i]);
        EXPECT_EQ (parameter->getParameterIndex(), i);
    }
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
