#pragma once

#include <juce_core/juce_core.h>

namespace veskon::render
{

/** Removes the temporary files of unfinished outputs when the tool is
    interrupted (SIGINT, SIGTERM, SIGHUP), then ends the tool by the same
    signal, so that a shell sees 128 + the signal's number.

    The handler may run at any moment on any thread, so it only reads paths
    stored beforehand in fixed slots, calls unlink and raises the signal
    again: all async-signal-safe. SIGKILL cannot be caught; what it leaves
    is described in the README. */
namespace InterruptCleanup
{
/** Installs the handlers; call once, before any output is written. */
void install();

/** Notes a temporary file to remove on interruption. Returns its slot,
    or -1 when every slot is taken (the file is then not removed). */
int add (const juce::File& temporaryFile);

/** Forgets the file of `slot` (from add; -1 is ignored). */
void remove (int slot);
} // namespace InterruptCleanup

} // namespace veskon::render
