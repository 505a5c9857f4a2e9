#pragma once

#include "ProductSetup.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>
#include <functional>

namespace veskon::render
{

/** The formats the tool reads and writes (WAV and AIFF). */
void registerFileFormats (juce::AudioFormatManager& formats);

/** Checks a requested output file before any work starts: a format the tool
    writes, and no existing file unless replacing is allowed. */
Problem checkOutputFile (const juce::File& output, bool replaceExisting);

/** Runs a processor over audio the way a host does, one block at a time, and
    keeps going past the end of the input until the filter's decay has died away. */
class OfflineRender
{
public:
    OfflineRender (juce::AudioProcessor& processor, int blockSize);

    /** Processes the next part of the input in place, in blocks of the block size. */
    void processInput (juce::AudioBuffer<float>& buffer, int numSamples);

    /** Fills `buffer` with the next block of the decay after the input, and
        returns its length; 0 once the output has stayed below -120 dBFS for
        a tenth of a second (or after a minute, for a filter that never settles). */
    int processTail (juce::AudioBuffer<float>& buffer);

    int getBlockSize() const noexcept { return blockSize; }

private:
    void noteQuiet (const juce::AudioBuffer<float>& buffer, int numSamples) noexcept;

    juce::AudioProcessor& processor;
    const int blockSize;
    const juce::int64 quietSamplesToEnd, maxTailSamples;
    juce::int64 quietSamples = 0, tailSamples = 0;
    juce::MidiBuffer midi;
};

/** Renders `input` through a fresh, prepared copy of the product into
    `output`, keeping the input's sample rate and bit depth. The output goes
    through a temporary file, so a failure leaves no partial output.
    `samplesDone` counts the input frames processed, for a progress display. */
Problem renderFile (VK_AudioProcessor& processor,
                    const RenderSettings& settings,
                    const juce::File& input,
                    const juce::File& output,
                    int blockSize,
                    std::atomic<juce::int64>& samplesDone);

/** The length in frames of an audio file, or -1 if it cannot be read. */
juce::int64 getLengthInSamples (const juce::File& file);

} // namespace veskon::render
