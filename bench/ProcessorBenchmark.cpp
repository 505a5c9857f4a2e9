// CPU cost of the block steps, the number that matters with dozens of
// instances in a session. Not a test: run by hand (build/bench/processor_benchmarks).

#include "MiradelAudioProcessor.h"
#include "PluginSettings.h"
#include "TarnvelAudioProcessor.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

namespace
{
constexpr int blockSize = 512;
constexpr double sampleRate = 48000.0;

void fillNoise (juce::AudioBuffer<float>& buffer)
{
    juce::Random random (1);
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (channel, i, random.nextFloat() - 0.5f);
}

template <typename Processor>
void runBlocks (benchmark::State& state, Processor& processor, int numChannels, bool keepGliding)
{
    juce::AudioBuffer<float> buffer (numChannels, blockSize);
    juce::MidiBuffer midi;
    fillNoise (buffer);
    int block = 0;

    for (auto _ : state)
    {
        // A new cutoff every second block keeps Miradel's designs redesigning at every sample.
        if (keepGliding && (++block % 2) == 0)
            processor.frequencyParameter->setValue ((float) (block % 12) / 11.0f);

        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    state.SetItemsProcessed (state.iterations() * blockSize);
    // CPU time per block over the block's duration, in percent of one core.
    state.counters["core_%"] = benchmark::Counter ((double) blockSize / sampleRate / 100.0,
                                                   benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void miradel (benchmark::State& state)
{
    MiradelAudioProcessor processor;
    // After the prepare step, which puts every parameter back to its default.
    processor.prepareToPlay (sampleRate, blockSize);
    processor.slopeParameter->setValue ((float) state.range (0));
    runBlocks (state, processor, 2, state.range (1) != 0);
}

void tarnvel (benchmark::State& state)
{
    TarnvelAudioProcessor processor;
    const int numChannels = (int) state.range (1);
    processor.setPlayConfigDetails (numChannels, numChannels, sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
    processor.slopeParameter->setValue ((float) (state.range (0) - 1) / 3.0f);
    runBlocks (state, processor, numChannels, false);
}
} // namespace

// Miradel: slope 12/24 dB, steady or gliding.
BENCHMARK (miradel)->ArgsProduct ({ { 0, 1 }, { 0, 1 } })->ArgNames ({ "slope24", "gliding" });
// Tarnvel: one to four sections, mono and stereo.
BENCHMARK (tarnvel)->ArgsProduct ({ { 1, 2, 3, 4 }, { 1, 2 } })->ArgNames ({ "sections", "channels" });

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    // Keep the machine's real settings folder out of it.
    const auto root = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("veskon-benchmark-root");
    root.createDirectory();
    veskon::PluginSettings::setRootFolderForTesting (root);

    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    root.deleteRecursively();
    return 0;
}
