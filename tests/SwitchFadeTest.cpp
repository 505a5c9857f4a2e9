#include "MiradelAudioProcessor.h"
#include "TarnvelAudioProcessor.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace
{
using testing_support::makeNoise;

/** Both products' parameter 0 is their switch: Tarnvel's Bypass, Miradel's Mute Mid. */
constexpr int switchParameter = 0;

enum class Switch
{
    hostBypass,
    productSwitch
};

std::unique_ptr<veskon::VK_AudioProcessor> makeProduct (bool miradel)
{
    if (miradel)
        return std::make_unique<MiradelAudioProcessor>();
    return std::make_unique<TarnvelAudioProcessor>();
}

/** A product in stereo at `sampleRate` in 512-frame blocks, at 1 kHz and its
    steepest slope, whose switch can be flipped at a block's start. */
class SwitchedProduct
{
public:
    static constexpr int blockSize = 512;

    SwitchedProduct (bool miradel, Switch switchToUse, double sampleRate = 48000.0)
        : processor (makeProduct (miradel)),
          which (switchToUse)
    {
        auto& parameters = processor->getVeskonParameters();
        parameters[2]->setValueNotifyingHost (1.0f);
        parameters[3]->setValueNotifyingHost (1.0f);
        processor->prepareToPlay (sampleRate, blockSize);
    }

    void setSwitch (bool on)
    {
        if (which == Switch::hostBypass)
            hostBypassed = on;
        else
            processor->getVeskonParameters()[switchParameter]->setValueNotifyingHost (on ? 1.0f : 0.0f);
    }

    /** Processes one block in place, through the host's bypassed block step while its bypass is on. */
    void process (juce::AudioBuffer<float>& buffer)
    {
        juce::MidiBuffer midi;
        if (hostBypassed)
            processor->processBlockBypassed (buffer, midi);
        else
            processor->processBlock (buffer, midi);
    }

private:
    std::unique_ptr<veskon::VK_AudioProcessor> processor;
    const Switch which;
    bool hostBypassed = false;
};

std::vector<float> channel (const juce::AudioBuffer<float>& buffer, int index)
{
    return { buffer.getReadPointer (index), buffer.getReadPointer (index) + buffer.getNumSamples() };
}

juce::AudioBuffer<float> noiseBlock (juce::uint32 seed, int numSamples = SwitchedProduct::blockSize)
{
    juce::AudioBuffer<float> buffer (2, numSamples);
    buffer.copyFrom (0, 0, makeNoise (numSamples, seed).data(), numSamples);
    buffer.copyFrom (1, 0, makeNoise (numSamples, seed + 5000).data(), numSamples);
    return buffer;
}

//==============================================================================
struct BurstCase
{
    const char* name;
    bool miradel;
    Switch which;
    bool turnOn;
    /** Miradel: the tone in the mid (L = R) rather than in the side (L = -R). */
    bool toneInMid;
    /** Whether the tone is heard once the switch has moved. */
    bool toneAfter;
};

std::ostream& operator<< (std::ostream& out, const BurstCase& c)
{
    return out << c.name;
}

class SwitchBurst : public ::testing::TestWithParam<BurstCase>
{
};
} // namespace

TEST_P (SwitchBurst, StaysSixtyDecibelsBelowFullScaleAboveThreeKilohertz)
{
    // A 100 Hz tone at -6 dBFS with the filter at 1 kHz: one sound holds the
    // tone and the other all but none of it. A click is energy far above
    // both, so around the switch the part above 3 kHz may rise no more than
    // -60 dBFS over the steady state.
    const auto c = GetParam();
    SwitchedProduct product (c.miradel, c.which);
    product.setSwitch (! c.turnOn);

    std::vector<float> left;
    long played = 0;
    const auto play = [&] (int numBlocks)
    {
        juce::AudioBuffer<float> buffer (2, SwitchedProduct::blockSize);
        for (int block = 0; block < numBlocks; ++block)
        {
            for (int i = 0; i < SwitchedProduct::blockSize; ++i)
            {
                const auto tone = (float) (0.5 * std::sin (2.0 * juce::MathConstants<double>::pi * 100.0 * (double) played++ / 48000.0));
                buffer.setSample (0, i, tone);
                buffer.setSample (1, i, c.miradel && ! c.toneInMid ? -tone : tone);
            }
            product.process (buffer);
            left.insert (left.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + SwitchedProduct::blockSize);
        }
    };

    play (94); // past the first glide
    const auto change = left.size();
    product.setSwitch (c.turnOn);
    play (16);

    const auto broadband = testing_support::broadbandPart (left, 48000.0);
    const double steady = testing_support::peakOf (broadband, change - 16384, change);
    const double around = testing_support::peakOf (broadband, change, broadband.size());
    EXPECT_LE (around - steady, std::pow (10.0, -60.0 / 20.0))
        << testing_support::toDb (around) << " dBFS around the switch, " << testing_support::toDb (steady) << " dBFS steady";

    // The switch did switch: the last block holds the tone, or all but none of it.
    float lastPeak = 0.0f;
    for (size_t i = left.size() - SwitchedProduct::blockSize; i < left.size(); ++i)
        lastPeak = std::max (lastPeak, std::abs (left[i]));
    if (c.toneAfter)
        EXPECT_NEAR (lastPeak, 0.5f, 0.01f);
    else
        EXPECT_LT (lastPeak, 0.001f);
}

INSTANTIATE_TEST_SUITE_P (Products,
                          SwitchBurst,
                          ::testing::Values (BurstCase { "TarnvelBypassOn", false, Switch::productSwitch, true, false, true },
                                             BurstCase { "TarnvelBypassOff", false, Switch::productSwitch, false, false, false },
                                             BurstCase { "TarnvelHostBypassOn", false, Switch::hostBypass, true, false, true },
                                             BurstCase { "TarnvelHostBypassOff", false, Switch::hostBypass, false, false, false },
                                             BurstCase { "MiradelHostBypassOn", true, Switch::hostBypass, true, false, true },
                                             BurstCase { "MiradelHostBypassOff", true, Switch::hostBypass, false, false, false },
                                             BurstCase { "MiradelMuteMidOn", true, Switch::productSwitch, true, true, false },
                                             BurstCase { "MiradelMuteMidOff", true, Switch::productSwitch, false, true, true }),
                          [] (const auto& testInfo)
                          { return std::string (testInfo.param.name); });

//==============================================================================
namespace
{
struct BypassCase
{
    const char* name;
    bool miradel;
    Switch which;
};

std::ostream& operator<< (std::ostream& out, const BypassCase& c)
{
    return out << c.name;
}

class Bypass : public ::testing::TestWithParam<BypassCase>
{
};
} // namespace

TEST_P (Bypass, PassesTheInputExactlyAndResumesFromTheLiveSignal)
{
    // Two instances hear the same noise; one is bypassed from block 4 to
    // block 12. At rest the bypassed one passes the input bit for bit. Its
    // filters run on meanwhile, so once its fade back has ended it sounds
    // exactly like the one that was never bypassed.
    const auto c = GetParam();
    SwitchedProduct bypassed (c.miradel, c.which), reference (c.miradel, c.which);

    for (int block = 0; block < 20; ++block)
    {
        SCOPED_TRACE (block);
        if (block == 4 || block == 12)
            bypassed.setSwitch (block == 4);

        const auto input = noiseBlock ((juce::uint32) block);
        auto output = input;
        auto referenceOutput = input;
        bypassed.process (output);
        reference.process (referenceOutput);

        if (block >= 5 && block < 12)
        {
            EXPECT_EQ (channel (output, 0), channel (input, 0));
            EXPECT_EQ (channel (output, 1), channel (input, 1));
        }
        else if (block < 4 || block >= 13)
        {
            EXPECT_EQ (channel (output, 0), channel (referenceOutput, 0));
            EXPECT_EQ (channel (output, 1), channel (referenceOutput, 1));
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Products,
                          Bypass,
                          ::testing::Values (BypassCase { "TarnvelBypass", false, Switch::productSwitch },
                                             BypassCase { "TarnvelHostBypass", false, Switch::hostBypass },
                                             BypassCase { "MiradelHostBypass", true, Switch::hostBypass }),
                          [] (const auto& testInfo)
                          { return std::string (testInfo.param.name); });

//==============================================================================
class SwitchFadeLength : public ::testing::TestWithParam<double>
{
};

TEST_P (SwitchFadeLength, IsTenMillisecondsAtAnyRate)
{
    // Switched on at a block's start, the bypass reaches the input exactly at
    // the fade's last sample, round (0.01 rate) samples in, and not before.
    const double rate = GetParam();
    const int fadeSamples = (int) std::lround (0.01 * rate);

    for (bool miradel : { false, true })
    {
        SCOPED_TRACE (miradel ? "Miradel" : "Tarnvel");
        SwitchedProduct product (miradel, Switch::hostBypass, rate);
        auto warmUp = noiseBlock (1);
        product.process (warmUp);
        product.setSwitch (true);

        const auto input = noiseBlock (2, 2048);
        auto output = input;
        product.process (output);

        for (int ch = 0; ch < 2; ++ch)
        {
            EXPECT_NE (output.getSample (ch, fadeSamples - 2), input.getSample (ch, fadeSamples - 2));
            for (int i = fadeSamples - 1; i < 2048; ++i)
                ASSERT_EQ (output.getSample (ch, i), input.getSample (ch, i)) << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Products, SwitchFadeLength, ::testing::Values (44100.0, 48000.0, 96000.0));
