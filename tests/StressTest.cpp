/*
 * Runs one processor per product layout under concurrent load for a fixed time, with audio, two
 * automation threads and a state thread racing against editor creation and deletion on the calling
 * thread. The atomics running, outputFinite and blocks are the only values the threads share
 * besides the processor: running stops them, and the other two carry results back. All four
 * threads capture locals by reference, so they must be joined before the test returns or any
 * assertion reads the results.
 */
#include "ProductLayouts.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <thread>

// What hosts do to a plug-in at once: audio on one thread, automation, state
// saves and restores and lock changes on others, the editor opening and closing
// on the message thread. Built with ThreadSanitizer in CI; every run is bounded
// in time and stops by itself.

namespace
{
using testing_support::ProductLayout;

// Bounds only the editor loop on the calling thread; the worker threads stop when running is
// cleared after that loop ends.
constexpr auto runTime = std::chrono::milliseconds (1500);

class Stress : public ::testing::TestWithParam<ProductLayout>
{
};

bool displayAvailable()
{
    // Without a primary display, as on a headless machine, the editor is still created and pumped
    // but never put on the desktop.
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}
} // namespace

TEST_P (Stress, AudioSurvivesConcurrentAutomationStateLocksAndEditor)
{
    const auto& c = GetParam();
    auto processor = c.create();
    processor->setPlayConfigDetails (c.numChannels, c.numChannels, 48000.0, 256);
    processor->prepareToPlay (48000.0, 256);
    const auto& parameters = processor->getVeskonParameters();

    std::atomic<bool> running { true };
    std::atomic<bool> outputFinite { true };
    std::atomic<int> blocks { 0 };

    std::thread audio ([&]
                       {
        juce::AudioBuffer<float> buffer (c.numChannels, 256);
        juce::MidiBuffer midi;
        juce::Random random (1);

        while (running.load())
        {
            for (int channel = 0; channel < c.numChannels; ++channel)
                for (int i = 0; i < 256; ++i)
                    buffer.setSample (channel, i, random.nextFloat() - 0.5f);

            // Sends every seventh block (counts 3, 10, 17 and so on) through the bypassed path, so
            // both block paths meet the same concurrent changes.
            if (blocks.load() % 7 == 3)
                processor->processBlockBypassed (buffer, midi);
            else
                processor->processBlock (buffer, midi);

            for (int channel = 0; channel < c.numChannels; ++channel)
                if (! std::isfinite (buffer.getMagnitude (channel, 0, 256)))
                    outputFinite = false;

            ++blocks;
        } });

    const auto automate = [&] (juce::int64 seed)
    {
        juce::Random random (seed);
        while (running.load())
        {
            // nextInt (n) yields 0 to n - 1, so this needs at least one parameter.
            auto* parameter = parameters[random.nextInt (parameters.size())];
            parameter->setValueNotifyingHost (random.nextFloat());
            std::this_thread::yield();
        }
    };
    std::thread automation1 (automate, 2);
    std::thread automation2 (automate, 3);

    std::thread state ([&]
                       {
        juce::Random random (4);
        while (running.load())
        {
            juce::MemoryBlock chunk;
            processor->getStateInformation (chunk);
            // Changing a lock between the save and the restore makes the restore race with a lock
            // that is no longer the one saved.
            processor->lockedParameters[(size_t) random.nextInt (parameters.size())] = random.nextBool();
            processor->setStateInformation (chunk.getData(), (int) chunk.getSize());
            std::this_thread::yield();
        } });

    const bool withWindow = displayAvailable();
    const auto end = std::chrono::steady_clock::now() + runTime;

    while (std::chrono::steady_clock::now() < end)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        if (withWindow)
            editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        testing_support::pumpMessages (20);
        // The processor is told before the editor is destroyed, then messages are pumped so that
        // any pending callbacks run after the deletion.
        processor->editorBeingDeleted (editor.get());
        editor.reset();
        testing_support::pumpMessages (5);
    }

    // Cleared only after the editor loop; the threads are joined before any result is read.
    running = false;
    for (auto* thread : { &audio, &automation1, &automation2, &state })
        thread->join();

    EXPECT_TRUE (outputFinite.load());
    // More than ten blocks in the run shows the audio thread was not starved by the other threads.
    EXPECT_GT (blocks.load(), 10);
}

INSTANTIATE_TEST_SUITE_P (Products, Stress, testing_support::allProductLayouts(), testing_support::productLayoutName);
