#pragma once

#include <juce_core/juce_core.h>

namespace veskon::render
{

/** What the header of a WAV or AIFF file says, read without trusting it:
    enough to name the real reason when JUCE's readers refuse a file, and to
    tell whether the audio data the header claims is really in the file. */
struct AudioFileLayout
{
    /** "WAV", "RF64", "AIFF" or "AIFF-C"; empty for anything else. */
    juce::String container;
    /** How the samples are stored: "PCM", "floating-point", or the format
        code or compression type the file names. */
    juce::String encoding;
    bool floatingPoint = false;
    int numChannels = 0;
    int bitsPerSample = 0;
    /** Where the sample data starts; -1 without a data chunk. */
    juce::int64 dataStart = -1;
    juce::int64 fileSize = 0;

    /** The file's bytes from dataStart on: what the data chunk can really hold. */
    juce::int64 getBytesPresent() const noexcept { return dataStart < 0 ? 0 : juce::jmax ((juce::int64) 0, fileSize - dataStart); }

    /** Why JUCE's readers cannot read the file, as the end of a sentence
        ("it is 64-bit floating-point WAV, which ..."). */
    juce::String describeWhyUnreadable() const;
};

/** True for a regular file (after symbolic links). Anything else (a pipe, a
    device) is never opened: reading it could block or never end. */
bool isRegularFile (const juce::File& file);

/** Reads the chunk headers of `file` (a few hundred bytes at most). */
AudioFileLayout probeAudioFile (const juce::File& file);

} // namespace veskon::render
