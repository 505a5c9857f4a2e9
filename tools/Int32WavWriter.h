#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

namespace veskon::render
{

/** Writes 32-bit integer PCM WAV. JUCE's WAV writer stores every 32-bit file
    as floating point, so without this a 32-bit integer input would come back
    in another format. The header (RIFF, a plain PCM format chunk, data) is
    written again with the final sizes when the writer is deleted. Files past
    4 GB are refused, as plain RIFF cannot describe them. */
class Int32WavWriter : public juce::AudioFormatWriter
{
public:
    /** Takes ownership of `stream`, which must be able to seek back to its start. */
    Int32WavWriter (juce::OutputStream* stream, double sampleRate, unsigned int numChannels);
    ~Int32WavWriter() override;

    bool write (const int** samples, int numSamples) override;

private:
    void writeHeader();

    const juce::int64 headerPosition;
    juce::uint64 dataBytes = 0;
    juce::MemoryBlock interleaved;
    bool failed = false;
};

} // namespace veskon::render
