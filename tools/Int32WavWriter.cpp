/*
 * Keeps a running count of data bytes and writes the 44-byte header twice: once with zero sizes
 * when constructed, and again at the same position with the final sizes when deleted. write
 * interleaves each block into little-endian 32-bit frames and appends it.
 */
#include "Int32WavWriter.h"

namespace veskon::render
{
namespace
{
constexpr juce::uint32 headerBytes = 44;
// Caps the data so that the RIFF size, 36 plus the data bytes, still fits in 32 bits.
constexpr juce::uint64 largestData = 0xffffffffu - headerBytes;

void writeFourCharacters (juce::OutputStream& stream, const char* code)
{
    stream.write (code, 4);
}
} // namespace

Int32WavWriter::Int32WavWriter (juce::OutputStream* stream, double rate, unsigned int channels)
    : juce::AudioFormatWriter (stream, "WAV file", rate, channels, 32),
      headerPosition (stream->getPosition())
{
    writeHeader();
}

Int32WavWriter::~Int32WavWriter()
{
    // If the stream is gone or cannot seek back, the header keeps the zero sizes written first.
    if (output != nullptr && output->setPosition (headerPosition))
        writeHeader();
}

void Int32WavWriter::writeHeader()
{
    const auto frameBytes = (juce::uint16) (numChannels * 4);
    writeFourCharacters (*output, "RIFF");
    output->writeInt ((int) (headerBytes - 8 + dataBytes));
    writeFourCharacters (*output, "WAVE");
    writeFourCharacters (*output, "fmt ");
    output->writeInt (16);
    output->writeShort (1); // integer PCM
    output->writeShort ((short) numChannels);
    output->writeInt ((int) sampleRate);
    // Byte rate: stereo at 48000 Hz gives 8 × 48000 = 384000.
    output->writeInt ((int) (frameBytes * (juce::uint32) sampleRate));
    output->writeShort ((short) frameBytes);
    output->writeShort (32);
    writeFourCharacters (*output, "data");
    output->writeInt ((int) (juce::uint32) dataBytes);
}

bool Int32WavWriter::write (const int** samples, int numSamples)
{
    const auto bytes = (size_t) numSamples * numChannels * 4;

    // Once a write fails or the cap would be passed, every later write fails too, so the data
    // never has a gap in it.
    if (failed || dataBytes + bytes > largestData)
    {
        failed = true;
        return false;
    }

    // The channel list ends at a null pointer; channels past it are written as silence.
    unsigned int channelsGiven = 0;

    while (channelsGiven < numChannels && samples[channelsGiven] != nullptr)
        ++channelsGiven;

    // ensureSize only grows the block, so the same memory is reused across writes.
    interleaved.ensureSize (bytes);
    auto* destination = static_cast<juce::uint32*> (interleaved.getData());

    for (int i = 0; i < numSamples; ++i)
        for (unsigned int channel = 0; channel < numChannels; ++channel)
            *destination++ = juce::ByteOrder::swapIfBigEndian ((juce::uint32) (channel < channelsGiven ? samples[channel][i] : 0));

    if (! output->write (interleaved.getData(), bytes))
    {
        failed = true;
        return false;
    }

    dataBytes += bytes;
    return true;
}

} // namespace veskon::render
