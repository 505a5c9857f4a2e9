/*
 * Reads just the chunk headers of a WAV, RF64, AIFF or AIFF-C file into an AudioFileLayout,
 * without trusting the sizes it finds. probeAudioFile checks that the path is a regular file,
 * reads the outer form id and type, and hands the open stream to probeWav or probeAiff. Those walk
 * the chunks up to the data chunk, filling in container, encoding, channels, bits and dataStart.
 * describeWhyUnreadable then turns what was or was not found into a reason, testing the fields in
 * a fixed order so the first missing piece names the fault.
 */
#include "AudioFileProbe.h"

#include <sys/stat.h>

namespace veskon::render
{
namespace
{
/** A file has few chunks; a header that lists more is not read further. */
constexpr int maxChunks = 256;

// Builds the text highest byte first and puts a question mark for any byte outside printable
// ASCII, so a code holding a 0x01 byte still prints as four characters.
juce::String fourCharacters (juce::uint32 bigEndianCode)
{
    juce::String text;

    for (int shift = 24; shift >= 0; shift -= 8)
    {
        const auto character = (char) ((bigEndianCode >> shift) & 0xff);
        text << (character >= 32 && character < 127 ? juce::String::charToString (character) : juce::String ("?"));
    }

    return text;
}

void probeWav (juce::InputStream& input, bool rf64, AudioFileLayout& layout)
{
    layout.container = rf64 ? "RF64" : "WAV";

    // Each pass reads an 8-byte chunk header. The id is read big-endian because its letters are
    // stored in order, and the size little-endian as RIFF sizes are. The loop ends at maxChunks,
    // at the end of the stream or at the data chunk.
    for (int chunk = 0; chunk < maxChunks && ! input.isExhausted(); ++chunk)
    {
        const auto id = (juce::uint32) input.readIntBigEndian();
        const auto size = (juce::uint32) input.readInt();
        const auto start = input.getPosition();

        // Only the first 16 bytes of the format chunk are read; the seek at the bottom of the loop
        // lands after the rest.
        if (id == 0x666d7420 /* fmt  */ && size >= 16)
        {
            auto format = (juce::uint16) input.readShort();
            layout.numChannels = input.readShort();
            input.skipNextBytes (8); // rate and bytes per second
            input.readShort();       // block align
            layout.bitsPerSample = input.readShort();

            // For code 0xfffe the real format code sits in the extension, 24 bytes into a chunk of
            // at least 40 bytes, and it replaces the outer code.
            if (format == 0xfffe && size >= 40)
            {
                input.skipNextBytes (8); // extension size, valid bits, channel mask
                format = (juce::uint16) input.readInt();
            }

            layout.floatingPoint = format == 3;
            layout.encoding = format == 1 ? juce::String ("PCM")
                                          : (format == 3 ? juce::String ("floating-point") : "format code 0x" + juce::String::toHexString ((int) format));
        }
        else if (id == 0x64617461 /* data */)
        {
            // Only where the data starts is kept, not the size the chunk claims; getBytesPresent
            // measures what really follows it in the file.
            layout.dataStart = start;
            return;
        }

        // Chunks are padded to an even length, so a 5-byte chunk puts the next header at start +
        // 6. Seeking from start also skips whatever part of the chunk was left unread.
        input.setPosition (start + size + (size & 1));
    }
}

void probeAiff (juce::InputStream& input, bool aifc, AudioFileLayout& layout)
{
    // Encoding starts as PCM because plain AIFF has no compression field; only the AIFF-C branch
    // below can change it.
    layout.container = aifc ? "AIFF-C" : "AIFF";
    layout.encoding = "PCM";

    for (int chunk = 0; chunk < maxChunks && ! input.isExhausted(); ++chunk)
    {
        const auto id = (juce::uint32) input.readIntBigEndian();
        const auto size = (juce::uint32) input.readIntBigEndian();
        const auto start = input.getPosition();

        // COMM holds channels (2 bytes), frames (4), bits (2) and the rate as 10 bytes, 18 bytes
        // in all, so a shorter chunk is skipped.
        if (id == 0x434f4d4d /* COMM */ && size >= 18)
        {
            layout.numChannels = input.readShortBigEndian();
            input.readIntBigEndian(); // frames
            layout.bitsPerSample = input.readShortBigEndian();
            input.skipNextBytes (10); // rate

            // AIFF-C puts a four-character compression type right after those 18 bytes, hence the
            // 22-byte minimum. NONE, twos and sowt count as PCM, fl32 and fl64 in any letter case
            // as floating point, and anything else is named in quotes.
            if (aifc && size >= 22)
            {
                const auto compression = (juce::uint32) input.readIntBigEndian();
                const auto name = fourCharacters (compression);
                layout.floatingPoint = name.equalsIgnoreCase ("fl32") || name.equalsIgnoreCase ("fl64");
                layout.encoding = name == "NONE" || name == "twos" || name == "sowt" ? juce::String ("PCM")
                                                                                     : (layout.floatingPoint ? juce::String ("floating-point") : "\"" + name + "\" compression");
            }
        }
        else if (id == 0x53534e44 /* SSND */ && size >= 8)
        {
            // SSND begins with an offset and a block size of 4 bytes each, so the samples start
            // after both plus the offset: offset 0 gives start + 8.
            const auto offset = (juce::uint32) input.readIntBigEndian();
            layout.dataStart = start + 8 + offset;
            return;
        }

        input.setPosition (start + size + (size & 1));
    }
}
} // namespace

bool isRegularFile (const juce::File& file)
{
    struct stat info;
    // A failing stat, for a missing file or one without permission, also counts as not regular.
    return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
}

AudioFileLayout probeAudioFile (const juce::File& file)
{
    AudioFileLayout layout;
    // The size is taken before any check, so even a layout returned early carries it.
    layout.fileSize = file.getSize();

    if (! isRegularFile (file))
        return layout;

    juce::FileInputStream input (file);

    if (! input.openedOk())
        return layout;

    // RIFF, RF64 and FORM all begin with a 4-byte id, a 4-byte size and a 4-byte type; a file
    // matching neither pair leaves container empty.
    const auto form = (juce::uint32) input.readIntBigEndian();
    input.readInt(); // the form's size, not needed
    const auto type = (juce::uint32) input.readIntBigEndian();

    if ((form == 0x52494646 /* RIFF */ || form == 0x52463634 /* RF64 */) && type == 0x57415645 /* WAVE */)
        probeWav (input, form == 0x52463634, layout);
    else if (form == 0x464f524d /* FORM */ && (type == 0x41494646 /* AIFF */ || type == 0x41494643 /* AIFC */))
        probeAiff (input, type == 0x41494643, layout);

    return layout;
}

// The checks go from the outermost fault inward, and each assumes the ones before it passed. A WAV
// with format code 3 and 64 bits passes the encoding test and stops at the floating-point one: "it
// is 64-bit floating-point WAV, ...". If every field looks right, the reason falls back to a
// damaged header.
juce::String AudioFileLayout::describeWhyUnreadable() const
{
    if (container.isEmpty())
        return "it is not a WAV or AIFF file";

    if (encoding.isEmpty())
        return "its " + container + " header is cut short or damaged (it has no format chunk)";

    const auto what = juce::String (bitsPerSample) + "-bit " + encoding + " " + container;

    if (encoding != "PCM" && encoding != "floating-point")
        return "it is " + container + " with " + encoding + ", which the tool does not read; it reads PCM and 32-bit floating-point audio";

    if (floatingPoint && bitsPerSample != 32)
        return "it is " + what + ", which the tool does not read; save it as 32-bit floating point or 24-bit PCM";

    if (! floatingPoint && (bitsPerSample < 8 || bitsPerSample > 32 || bitsPerSample % 8 != 0))
        return "it is " + what + ", which the tool does not read; it reads 8-, 16-, 24- and 32-bit PCM";

    if (numChannels <= 0)
        return "its " + container + " header names no channels";

    if (dataStart < 0)
        return "its " + container + " header has no audio data chunk";

    return "its " + container + " header is damaged";
}

} // namespace veskon::render
