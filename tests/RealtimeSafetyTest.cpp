/*
 * Checks the processors' audio-thread behaviour for every product layout. Each test builds a
 * processor through makePrepared, feeds it noise from fillNoise and inspects the output with
 * allFinite. RealtimeSafety counts allocations, frees and locks on the test thread inside a scoped
 * counter while a second thread changes parameters. HostileInput feeds poisoned samples, odd block
 * sizes, extreme sample rates, repeated or missing prepares, and long silence. The silence test
 * also reads the double-precision filter state through filterMemoryOf.
 */
#include "ProductLayouts.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <thread>
#include <vector>

// The audio thread's rules, checked rather than assumed: a block step never
// allocates, frees or takes a mutex, and hostile audio or host calls never
// leave the filters producing NaN or crash them.

namespace
{
using testing_support::allProductLayouts;
using testing_support::ProductLayout;
using testing_support::productLayoutName;

// Calls setPlayConfigDetails before prepareToPlay so the processor's bus channel counts match the
// layout before it prepares for the rate and block size.
std::unique_ptr<veskon::VK_AudioProcessor> makePrepared (const ProductLayout& c, double sampleRate, int blockSize)
{
    auto processor = c.create();
    processor->setPlayConfigDetails (c.numChannels, c.numChannels, sampleRate, blockSize);
    processor->prepareToPlay (sampleRate, blockSize);
    return processor;
}

// Fills every channel with uniform noise in [-0.5, 0.5). A Random with a fixed seed makes each
// test's input repeatable.
void fillNoise (juce::AudioBuffer<float>& buffer, juce::Random& random)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (channel, i, random.nextFloat() - 0.5f);
}

// Checks only the first numSamples of each channel, so a zero-length buffer always passes.
bool allFinite (const juce::AudioBuffer<float>& buffer, int numSamples)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < numSamples; ++i)
            if (! std::isfinite (buffer.getSample (channel, i)))
                return false;
    return true;
}

/** Every value of the product's filter memory, in double precision. */
std::vector<double> filterMemoryOf (const veskon::VK_AudioProcessor& processor)
{
    // Stays empty for a processor that is neither product, which makes the caller's any_of check
    // fail.
    std::vector<double> memory;

    if (const auto* tarnvel = dynamic_cast<const TarnvelAudioProcessor*> (&processor))
    {
        // Two state values per section, so the vector holds numSections times two entries in
        // section order.
        for (int s = 0; s < TarnvelAudioProcessor::numSections; ++s)
        {
            memory.push_back (tarnvel->getSection (s).getIc1eq());
            memory.push_back (tarnvel->getSection (s).getIc2eq());
        }
    }
    else if (const auto* miradel = dynamic_cast<const MiradelAudioProcessor*> (&processor))
    {
        miradel->visitFilterMemory ([&memory] (double value)
                                    { memory.push_back (value); });
    }

    return memory;
}

class RealtimeSafety : public ::testing::TestWithParam<ProductLayout>
{
};

class HostileInput : public ::testing::TestWithParam<ProductLayout>
{
};
} // namespace

TEST_P (RealtimeSafety, BlockStepsNeitherAllocateNorLockWhileParametersChangeElsewhere)
{
    // Returns early with a skipped result rather than a failure when the build cannot count
    // allocations.
    if (! testing_support::allocationsAreCounted())
        GTEST_SKIP() << "sanitizer build";

    const auto& c = GetParam();
    auto processor = makePrepared (c, 48000.0, 256);
    const auto& parameters = processor->getVeskonParameters();
    juce::AudioBuffer<float> buffer (c.numChannels, 256);
    juce::MidiBuffer midi;
    juce::Random random (7);

    // Shared with the automation thread and polled on every iteration, so setting it to false ends
    // that thread's loop before the join.
    std::atomic<bool> running { true };
    std::thread automation ([&]
                            {
        juce::Random automationRandom (8);
        while (running.load())
        {
            // Picks a random parameter and random normalised value each time, so over the test's
            // 2000 blocks the audio thread sees changes arriving at unpredictable points.
            parameters[automationRandom.nextInt (parameters.size())]->setValueNotifyingHost (automationRandom.nextFloat());
            std::this_thread::yield();
        } });

    // Tarnvel runs each block path the machine supports in turn.
    auto* const tarnvel = dynamic_cast<TarnvelAudioProcessor*> (processor.get());
    // Filled before the counter starts, so the vector's own allocations are not counted against
    // the audio path.
    std::vector<veskon::CascadeInstructionSet> blockPaths;
    for (auto path : { veskon::CascadeInstructionSet::baseline, veskon::CascadeInstructionSet::avx2, veskon::CascadeInstructionSet::avx512 })
        if (veskon::isSupported (path))
            blockPaths.push_back (path);

    // Created after the automation thread and the path list exist, so only allocations from the
    // processing loop below fall inside its scope.
    testing_support::ScopedAllocationCounter audioThread;

    for (int block = 0; block < 2000; ++block)
    {
        fillNoise (buffer, random);

        // Switches Tarnvel's path every 200 blocks, cycling through the supported ones. With
        // baseline and avx2 supported, blocks 0, 400 and 800 use baseline and blocks 200, 600 and
        // 1000 use avx2, giving ten switches in all.
        if (tarnvel != nullptr && block % 200 == 0)
            tarnvel->useInstructionSet (blockPaths[(size_t) (block / 200) % blockPaths.size()]);

        // Now and then a change made on this thread too, so that a glide
        // (Miradel) or a redesign (Tarnvel) starts inside the checked region.
        if (block % 50 == 0)
            parameters[block / 50 % parameters.size()]->setValue (random.nextFloat());

        // One block in five, 400 of the 2000, takes the host-bypass path, so that path is checked
        // for allocation too.
        if (block % 5 == 4)
            processor->processBlockBypassed (buffer, midi);
        else
            processor->processBlock (buffer, midi);
    }

    // Stopped only after the checked loop, so the automation thread keeps changing parameters
    // while every block is processed.
    running = false;
    automation.join();

    EXPECT_EQ (audioThread.allocations(), 0);
    EXPECT_EQ (audioThread.frees(), 0);
    EXPECT_EQ (audioThread.locks(), 0);

    // The control: on the same thread, the counter must see what it is there to see.
    testing_support::ScopedAllocationCounter control;
    // Proves the counter works: a known single allocation, free and lock must each register
    // exactly once, otherwise the zeros above mean nothing.
    testing_support::allocateFreeAndLockOnce();
    EXPECT_EQ (control.allocations(), 1) << "the allocation counter is not counting";
    EXPECT_EQ (control.frees(), 1) << "the free counter is not counting";
    EXPECT_EQ (control.locks(), 1) << "the lock counter is not counting";
}

TEST_P (HostileInput, NonFiniteInputIsForgottenWithinOneBlock)
{
    const auto& c = GetParam();
    // Each of the three values is injected into a fresh processor at both slope settings, six runs
    // in all.
    const float poisons[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity() };

    for (float poison : poisons)
    {
        for (float slope : { 0.0f, 1.0f })
        {
            SCOPED_TRACE (::testing::Message() << "poison " << poison << " slope " << slope);
            auto processor = makePrepared (c, 48000.0, 256);
            // Sets the fourth parameter to 0 or 1, exercising both extremes of that setting.
            processor->getVeskonParameters()[3]->setValueNotifyingHost (slope);
            juce::AudioBuffer<float> buffer (c.numChannels, 256);
            juce::MidiBuffer midi;
            juce::Random random (3);

            fillNoise (buffer, random);
            // A single bad sample at position 100 of channel 0. The block that carries it is not
            // checked, because only the blocks after it must have forgotten it.
            buffer.setSample (0, 100, poison);
            processor->processBlock (buffer, midi);

            // Every one of the three following blocks must be entirely finite. A filter whose
            // state had stayed non-finite would fail already on block 0.
            for (int block = 0; block < 3; ++block)
            {
                fillNoise (buffer, random);
                processor->processBlock (buffer, midi);
                EXPECT_TRUE (allFinite (buffer, 256)) << "block " << block;
            }
        }
    }
}

TEST_P (HostileInput, AnyBlockSizeAgainstAPreparedMaximumOf512)
{
    const auto& c = GetParam();
    // Prepared for at most 512 samples, while the loop below passes 0, 1, 7, exactly 512, far
    // larger sizes, and then a small one again after the largest.
    auto processor = makePrepared (c, 44100.0, 512);
    juce::MidiBuffer midi;
    juce::Random random (5);

    for (int size : { 0, 1, 7, 512, 4096, 65536, 3 })
    {
        SCOPED_TRACE (size);
        juce::AudioBuffer<float> buffer (c.numChannels, size);
        fillNoise (buffer, random);
        // Changes the third parameter before every block, so each size is also processed while a
        // new setting takes effect.
        processor->getVeskonParameters()[2]->setValueNotifyingHost (random.nextFloat());
        processor->processBlock (buffer, midi);
        EXPECT_TRUE (allFinite (buffer, size));
        // Runs the bypass path at the same size. Only the absence of a crash is checked, since its
        // output is not examined.
        processor->processBlockBypassed (buffer, midi);
    }
}

TEST_P (HostileInput, EveryHostRateFromVeryLowTo384kHz)
{
    const auto& c = GetParam();

    // Runs from 1 kHz, where a high cutoff can lie at or above the Nyquist frequency, up to 384
    // kHz. Each rate gets its own freshly prepared processor.
    for (double rate : { 1000.0, 1500.0, 2000.0, 8000.0, 11025.0, 22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0, 352800.0, 384000.0 })
    {
        SCOPED_TRACE (rate);
        auto processor = makePrepared (c, rate, 512);
        // The highest cutoff, steepest slope, both characters.
        for (auto* parameter : processor->getVeskonParameters())
            parameter->setValueNotifyingHost (1.0f);
        // Puts the first parameter back to 0 after the loop set everything to 1.
        processor->getVeskonParameters()[0]->setValueNotifyingHost (0.0f);

        juce::AudioBuffer<float> buffer (c.numChannels, 512);
        juce::MidiBuffer midi;
        juce::Random random (9);

        for (int block = 0; block < 20; ++block)
        {
            // Changes the second parameter to 0 halfway through, so the second ten blocks run with
            // the other setting while the filter already holds state.
            if (block == 10)
                processor->getVeskonParameters()[1]->setValueNotifyingHost (0.0f);
            fillNoise (buffer, random);
            processor->processBlock (buffer, midi);
            // ASSERT rather than EXPECT: a non-finite block ends the whole test, including the
            // rates not yet run, since later magnitudes would mean nothing.
            ASSERT_TRUE (allFinite (buffer, 512)) << "block " << block;
            // Input noise peaks at 0.5, so a bound of 8 allows large filter overshoot but catches
            // a filter that is blowing up.
            EXPECT_LT (buffer.getMagnitude (0, 512), 8.0f) << "block " << block;
        }
    }
}

TEST_P (HostileInput, RepeatedPreparesReleasesAndNoPrepareAtAll)
{
    const auto& c = GetParam();
    juce::MidiBuffer midi;
    juce::Random random (11);

    {
        // Channel details are set, but prepareToPlay is never called. A 2048-sample block, four
        // times the configured 512, must still come out finite.
        auto unprepared = c.create();
        unprepared->setPlayConfigDetails (c.numChannels, c.numChannels, 44100.0, 512);
        juce::AudioBuffer<float> buffer (c.numChannels, 2048);
        fillNoise (buffer, random);
        unprepared->processBlock (buffer, midi);
        EXPECT_TRUE (allFinite (buffer, 2048)) << "processed without any prepare";
    }

    auto processor = makePrepared (c, 44100.0, 512);
    // Covers changed rates, a block size larger than before, sizes of 1 and 0, the highest rate
    // and an odd size. Every prepare is followed by a 700-sample block, which is larger than
    // several of the prepared sizes.
    const std::pair<double, int> prepares[] = { { 48000.0, 64 }, { 48000.0, 4096 }, { 96000.0, 1 }, { 8000.0, 0 }, { 384000.0, 512 }, { 44100.0, 33 } };

    for (auto [rate, size] : prepares)
    {
        SCOPED_TRACE (rate);
        // Each prepare comes after a release, as a host does when it changes its settings.
        processor->releaseResources();
        processor->prepareToPlay (rate, size);
        juce::AudioBuffer<float> buffer (c.numChannels, 700);
        fillNoise (buffer, random);
        processor->processBlock (buffer, midi);
        EXPECT_TRUE (allFinite (buffer, 700));
    }
}

TEST_P (HostileInput, SilenceAfterAudioLeavesNoDenormals)
{
    // The output is a float and rounds a tiny state to zero anyway; the filter
    // memory in double precision is where subnormals would linger and slow the
    // processor down. The highest cutoff and steepest slope decay the fastest,
    // far into the subnormal range within the silent blocks.
    const auto& c = GetParam();
    auto processor = makePrepared (c, 44100.0, 512);
    // Sets the third and fourth parameters to their maximum normalised value before any audio.
    processor->getVeskonParameters()[2]->setValueNotifyingHost (1.0f);
    processor->getVeskonParameters()[3]->setValueNotifyingHost (1.0f);
    juce::AudioBuffer<float> buffer (c.numChannels, 512);
    juce::MidiBuffer midi;
    juce::Random random (13);

    // Eight noisy blocks, 4096 samples, to fill the filter state before the silence.
    for (int block = 0; block < 8; ++block)
    {
        fillNoise (buffer, random);
        processor->processBlock (buffer, midi);
    }

    const auto afterAudio = filterMemoryOf (*processor);
    // Guards the later check: without some state above 1e-6 in magnitude, the silence would prove
    // nothing about decay.
    ASSERT_TRUE (std::any_of (afterAudio.begin(), afterAudio.end(), [] (double value)
                              { return std::abs (value) > 1.0e-6; }))
        << "the audio reached the filter memory";

    // Processes 400 silent blocks, 204800 samples or about 4.6 seconds at 44.1 kHz.
    for (int block = 0; block < 400; ++block)
    {
        buffer.clear();
        processor->processBlock (buffer, midi);
    }

    for (double value : filterMemoryOf (*processor))
    {
        // Every state value must be either zero or a normal double below 1e-14. A value lingering
        // in the subnormal range fails the first check.
        EXPECT_NE (std::fpclassify (value), FP_SUBNORMAL) << value;
        EXPECT_LT (std::abs (value), 1.0e-14) << "the silence must have reached the smallest numbers";
    }
}

// Both suites run over the same three layouts and get names such as
// Products/HostileInput.X/TarnvelMono.
INSTANTIATE_TEST_SUITE_P (Products, RealtimeSafety, allProductLayouts(), productLayoutName);
INSTANTIATE_TEST_SUITE_P (Products, HostileInput, allProductLayouts(), productLayoutName);
