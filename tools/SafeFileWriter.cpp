/*
 * Writes a file safely: output goes to a hidden temporary file beside the target, and commit
 * renames it over the target only if every write and flush succeeded. The stream and the writer
 * share an atomic failure flag, so failures are still recorded after the stream is handed off and
 * deleted elsewhere. The temporary file is registered with InterruptCleanup for the writer's
 * lifetime. The required order is createStream, write, destroy the stream, then commit.
 */
#include "SafeFileWriter.h"

#include "InterruptCleanup.h"

namespace veskon::render
{
namespace
{
/** A file stream that remembers any failure, including the one in its last
    flush: an audio writer writes its header while it deletes the stream. */
class CheckedFileOutputStream : public juce::OutputStream
{
public:
    CheckedFileOutputStream (const juce::File& file, std::shared_ptr<std::atomic<bool>> failedFlag)
        : stream (file),
          failed (std::move (failedFlag))
    {
        // A file that failed to open counts as a failure straight away, so commit refuses even if
        // nothing was ever written.
        if (stream.failedToOpen())
            *failed = true;
    }

    ~CheckedFileOutputStream() override { flush(); }

    void flush() override
    {
        stream.flush();
        noteStatus();
    }

    bool setPosition (juce::int64 position) override { return check (stream.setPosition (position)); }
    juce::int64 getPosition() override { return stream.getPosition(); }

    bool write (const void* data, size_t numBytes) override { return check (stream.write (data, numBytes)); }

private:
    // Both the call's result and the stream's status are checked, so an error that the stream only
    // records in its status is still noted.
    bool check (bool succeeded)
    {
        if (! succeeded)
            *failed = true;
        noteStatus();
        return succeeded;
    }

    void noteStatus()
    {
        if (stream.getStatus().failed())
            *failed = true;
    }

    juce::FileOutputStream stream;
    // The flag is shared, so it stays valid whichever of the stream or the writer is destroyed
    // first.
    std::shared_ptr<std::atomic<bool>> failed;
};
} // namespace

SafeFileWriter::SafeFileWriter (const juce::File& targetFile)
    : target (targetFile),
      temporary (std::make_unique<juce::TemporaryFile> (targetFile, juce::TemporaryFile::useHiddenFile)),
      cleanupSlot (InterruptCleanup::add (temporary->getFile())),
      writeFailed (std::make_shared<std::atomic<bool>> (false))
{
}

SafeFileWriter::~SafeFileWriter()
{
    // The file goes first, so that an interruption meanwhile still finds it.
    temporary.reset();
    InterruptCleanup::remove (cleanupSlot);
}

std::unique_ptr<juce::OutputStream> SafeFileWriter::createStream()
{
    jassert (! streamCreated);
    streamCreated = true;
    return std::make_unique<CheckedFileOutputStream> (temporary->getFile(), writeFailed);
}

Problem SafeFileWriter::commit()
{
    // Committing without ever creating a stream also fails, so an empty temporary file never
    // replaces the target.
    if (! streamCreated || *writeFailed)
        return Problem::failure ("could not write " + target.getFullPathName() + " (disk full or not writable); nothing was replaced");

    if (! temporary->overwriteTargetFileWithTemporary())
        return Problem::failure ("could not move the finished file to " + target.getFullPathName());

    return {};
}

Problem SafeFileWriter::writeText (const juce::File& targetFile, const juce::String& text)
{
    SafeFileWriter writer (targetFile);

    // The write's result is not checked here, because any failure reaches the shared flag. The
    // stream is destroyed and flushed before commit runs.
    if (auto stream = writer.createStream())
        stream->write (text.toRawUTF8(), text.getNumBytesAsUTF8());

    return writer.commit();
}

} // namespace veskon::render
