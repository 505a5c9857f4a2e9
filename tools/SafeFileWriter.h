#pragma once

#include "Problem.h"

#include <atomic>
#include <memory>

namespace veskon::render
{

/** Writes a file beside its target and renames it over the target only when
    every byte got out. A failed run (a full disk, a write error, a crash)
    leaves the target as it was and no partial file in its place. The
    temporary file is hidden (".NAME_tempXXXX.ext"), and removed also when
    the tool is interrupted by a signal (InterruptCleanup).
*/
class SafeFileWriter
{
public:
    explicit SafeFileWriter (const juce::File& target);
    ~SafeFileWriter();

    /** A stream into the temporary file. It may be handed to a writer that
        deletes it; every failed write or flush is noted. Call once. */
    std::unique_ptr<juce::OutputStream> createStream();

    /** Once the stream is gone: renames the temporary file over the target,
        or reports why nothing was replaced. */
    Problem commit();

    /** Writes `text` to `target` in one go, safely. */
    static Problem writeText (const juce::File& target, const juce::String& text);

private:
    juce::File target;
    std::unique_ptr<juce::TemporaryFile> temporary;
    /** Where InterruptCleanup keeps the temporary file's path. */
    int cleanupSlot;
    std::shared_ptr<std::atomic<bool>> writeFailed;
    bool streamCreated = false;
};

} // namespace veskon::render
