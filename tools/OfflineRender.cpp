/*
 * Renders audio files through a product processor the way a host plays them. renderFile checks the
 * input and refuses a file whose header promises more audio than it holds. It then prepares the
 * processor and streams the input in chunks of whole blocks through an OfflineRender into a format
 * writer. Afterwards it asks processTail for more blocks until the output has gone quiet or the
 * tail limit is reached. OfflineRender keeps one running count of consecutive quiet frames across
 * processInput and processTail, so silence at the end of the input shortens the tail. The result
 * is committed through SafeFileWriter only after every write succeeded.
 */
#include "OfflineRender.h"

#include "AudioFileProbe.h"
#include "Int32WavWriter.h"
#include "SafeFileWriter.h"

namespace veskon::render
{

// WAV is registered as the manager's default format; the output's format is later found by
// extension, the input's by its content.
void registerFileFormats (juce::AudioFormatManager& formats)
{
    formats.registerFormat (new juce::WavAudioFormat(), true);
    formats.registerFormat (new juce::AiffAudioFormat(), false);
}

// Only the extension, the kind of path and whether it exists are checked, so this can run before
// any input is opened.
Problem checkOutputFile (const juce::File& output, bool replaceExisting)
{
    juce::AudioFormatManager formats;
    registerFileFormats (formats);

    if (formats.findFormatForFileExtension (output.getFileExtension()) == nullptr)
        return Problem::usage ("unsupported output format " + output.getFileName().quoted() + ": name the output .wav, .aif or .aiff");

    if (output.isDirectory())
        return Problem::usage (output.getFullPathName() + " is a folder; name an output file");

    if (output.exists() && ! replaceExisting)
        return Problem::usage (output.getFullPathName() + " already exists; add --force to replace it");

    return {};
}

//==============================================================================
OfflineRender::OfflineRender (juce::AudioProcessor& processorToUse, int blockSizeToUse)
    : processor (processorToUse),
      blockSize (blockSizeToUse),
      quietSamplesToEnd ((juce::int64) (processorToUse.getSampleRate() / 10.0)),
      maxTailSamples ((juce::int64) (processorToUse.getSampleRate() * 60.0))
{
}

void OfflineRender::processInput (juce::AudioBuffer<float>& buffer, int numSamples)
{
    for (int start = 0; start < numSamples; start += blockSize)
    {
        // The last block of a call may be short: 1000 samples at block size 512 make two calls, of
        // 512 and 488.
        const int length = juce::jmin (blockSize, numSamples - start);
        // The block is a view onto the buffer's own channel pointers from `start`, so the
        // processor writes its output straight into `buffer`.
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, length);
        processor.processBlock (block, midi);
    }

    // Silence at the end of the input counts towards the decay.
    noteQuiet (buffer, numSamples);
}

int OfflineRender::processTail (juce::AudioBuffer<float>& buffer)
{
    // The counts carry over from processInput, so an input that already ends with a tenth of a
    // second below the level gets no tail at all. At 48 kHz the limits are 4800 quiet frames and
    // 2,880,000 tail frames. The test comes before each block, so the last block is always written
    // whole and the tail is a multiple of blockSize.
    if (quietSamples >= quietSamplesToEnd || tailSamples >= maxTailSamples)
        return 0;

    // `buffer` must hold at least blockSize frames; renderFile's chunk is a whole number of
    // blocks, never fewer than one.
    juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), 0, blockSize);
    // The input is over, so the processor gets zeros and only its decay comes out.
    block.clear();
    processor.processBlock (block, midi);
    tailSamples += blockSize;
    noteQuiet (block, blockSize);
    return blockSize;
}

void OfflineRender::noteQuiet (const juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    constexpr float quietLevel = 1.0e-6f; // -120 dBFS, below any bit depth's last step

    // A frame is quiet only if every channel is below the level; any louder sample resets the run
    // to zero, so the count is the length of the quiet run ending at the last frame seen.
    for (int i = 0; i < numSamples; ++i)
    {
        bool quiet = true;

        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            quiet = quiet && std::abs (buffer.getSample (channel, i)) < quietLevel;

        quietSamples = quiet ? quietSamples + 1 : 0;
    }
}

//==============================================================================
namespace
{
/** A reader chosen by the file's content, not its name, so that an AIFF-C
    file named .aifc (or a WAV named .aif) is read as what it is. */
std::unique_ptr<juce::AudioFormatReader> createReader (juce::AudioFormatManager& formats, const juce::File& file)
{
    // Anything isRegularFile refuses is turned away before a stream is opened on it.
    if (! isRegularFile (file))
        return {};

    auto stream = std::make_unique<juce::FileInputStream> (file);

    if (! stream->openedOk())
        return {};

    // The manager tries its registered formats on the stream's content.
    return std::unique_ptr<juce::AudioFormatReader> (formats.createReaderFor (std::move (stream)));
}

juce::String describeLength (juce::int64 frames, double sampleRate)
{
    // For example, 96000 frames at 48000 Hz gives "96000 frames (2.000 s)".
    return juce::String (frames) + " frames (" + juce::String ((double) frames / sampleRate, 3) + " s)";
}

/** Why the audio of `input` cannot be rendered as its header describes it, or nothing. */
juce::String findMissingAudio (const juce::File& input, const juce::AudioFormatReader& reader)
{
    if (reader.lengthInSamples <= 0)
        return "it holds no audio";

    const auto layout = probeAudioFile (input);
    // Stereo 24-bit gives 2 × 3 = 6 bytes per frame, and a depth under 8 bits gives 0, which skips
    // the size test. With 600000 bytes present, 100000 frames fit, so a header claiming 120000 is
    // refused.
    const auto frameBytes = (juce::int64) reader.numChannels * (juce::int64) (reader.bitsPerSample / 8);

    // JUCE's readers fill what is missing with zeros: a damaged file would
    // come out padded with silence, or as gigabytes of it.
    if (layout.dataStart >= 0 && frameBytes > 0 && reader.lengthInSamples > layout.getBytesPresent() / frameBytes)
        return "its header claims " + describeLength (reader.lengthInSamples, reader.sampleRate) + " of audio, but the file holds only "
               + describeLength (layout.getBytesPresent() / frameBytes, reader.sampleRate) + "; it was cut short or is damaged";

    return {};
}
} // namespace

// The reader is used only for its header; -1 covers every case createReader refuses.
juce::int64 getLengthInSamples (const juce::File& file)
{
    juce::AudioFormatManager formats;
    registerFileFormats (formats);
    const auto reader = createReader (formats, file);
    return reader != nullptr ? reader->lengthInSamples : -1;
}

Problem renderFile (VK_AudioProcessor& processor,
                    const RenderSettings& settings,
                    const juce::File& input,
                    const juce::File& output,
                    int blockSize,
                    std::atomic<juce::int64>& samplesDone)
{
    // The input checks come first, so a missing or unusable input fails before the processor is
    // prepared or any output is opened.
    const auto inputName = input.getFullPathName();

    if (input.isDirectory())
        return Problem::failure ("cannot read " + inputName + ": it is a folder, not an audio file");

    if (! input.existsAsFile())
        return Problem::failure ("cannot read " + inputName + ": no such file");

    if (! isRegularFile (input))
        return Problem::failure ("cannot read " + inputName + ": it is not a regular file (a pipe, device or socket), which could block or never end");

    juce::AudioFormatManager formats;
    registerFileFormats (formats);
    const auto reader = createReader (formats, input);

    if (reader == nullptr)
        return Problem::failure ("cannot read " + inputName + ": " + probeAudioFile (input).describeWhyUnreadable());

    if (const auto missing = findMissingAudio (input, *reader); missing.isNotEmpty())
        return Problem::failure ("cannot render " + inputName + ": " + missing + "; nothing was written");

    auto* format = formats.findFormatForFileExtension (output.getFileExtension());
    // The output copies the input's channel count, sample rate and bit depth.
    const int numChannels = (int) reader->numChannels;
    const int bitDepth = (int) reader->bitsPerSample;

    if (format == nullptr)
        return Problem::usage ("unsupported output format " + output.getFileName().quoted());

    // A depth the chosen format cannot hold is a failure, not a usage error, since it depends on
    // the input's content.
    if (! format->getPossibleBitDepths().contains (bitDepth))
        return Problem::failure (format->getFormatName() + " cannot hold the " + juce::String (bitDepth) + "-bit audio of " + inputName
                                 + "; write a .wav file instead");

    if (auto problem = prepareProcessor (processor, settings, numChannels, reader->sampleRate, blockSize))
    {
        // The input's name is prefixed because several files may render at once and their messages
        // are printed together.
        problem.message = inputName + ": " + problem.message;
        return problem;
    }

    SafeFileWriter safeWriter (output);
    auto stream = safeWriter.createStream();
    std::unique_ptr<juce::AudioFormatWriter> writer;

    // JUCE writes every 32-bit WAV as floating point; integer input stays integer.
    if (bitDepth == 32 && ! reader->usesFloatingPointData && dynamic_cast<juce::WavAudioFormat*> (format) != nullptr)
        writer = std::make_unique<Int32WavWriter> (stream.get(), reader->sampleRate, (unsigned int) numChannels);
    else
        writer.reset (format->createWriterFor (stream.get(), reader->sampleRate, (unsigned int) numChannels, bitDepth, reader->metadataValues, 0));

    // On this return `stream` still owns the stream; it is released below only once a writer holds
    // it.
    if (writer == nullptr)
        return Problem::failure ("cannot write " + output.getFullPathName() + " as " + format->getFormatName());

    stream.release(); // the writer owns it now

    // Block 512 gives 128 blocks, 65536 frames; block 1000 gives 65 blocks, 65000 frames; block
    // 65536 keeps one block through jmax.
    OfflineRender render (processor, blockSize);
    // A few blocks at a time keeps reads and writes large and memory small.
    const int chunkSize = blockSize * juce::jmax (1, 65536 / blockSize);
    juce::AudioBuffer<float> buffer (numChannels, chunkSize);
    bool written = true;

    // The loop stops at the input's end or at the first failed write. samplesDone counts input
    // frames only, so the tail is not part of the progress total.
    for (juce::int64 position = 0; position < reader->lengthInSamples && written; position += chunkSize)
    {
        const int length = (int) juce::jmin ((juce::int64) chunkSize, reader->lengthInSamples - position);

        if (! reader->read (&buffer, 0, length, position, true, true))
            return Problem::failure ("cannot read " + inputName + ": the file ends early or is damaged");

        render.processInput (buffer, length);
        written = writer->writeFromAudioSampleBuffer (buffer, 0, length);
        samplesDone += length;
    }

    // The tail reuses the same buffer, one block per pass, until processTail returns 0 or a write
    // fails.
    while (written)
    {
        const int length = render.processTail (buffer);

        if (length == 0)
            break;

        written = writer->writeFromAudioSampleBuffer (buffer, 0, length);
    }

    writer.reset(); // writes the header and flushes

    // Tested after the writer is destroyed, so a failed write still returns before commit and the
    // output is not replaced.
    if (! written)
        return Problem::failure ("could not write " + output.getFullPathName() + " (disk full or not writable); nothing was replaced");

    // commit's own Problem, or none, becomes the result.
    return safeWriter.commit();
}

} // namespace veskon::render
