#pragma once

#include <juce_core/juce_core.h>

namespace veskon::render
{

/** What went wrong in a command, with the exit code it ends the tool with:
    2 for a usage error (the command line asks for something impossible),
    1 for a processing or I/O failure. No problem is exit code 0. */
struct Problem
{
    static constexpr int usageExitCode = 2;
    static constexpr int failureExitCode = 1;

    int exitCode = 0;
    juce::String message;

    static Problem usage (const juce::String& text) { return { usageExitCode, text }; }
    static Problem failure (const juce::String& text) { return { failureExitCode, text }; }

    explicit operator bool() const noexcept { return exitCode != 0; }
};

} // namespace veskon::render
