#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace veskon
{

/** One open question for a folder. Destroying it ends the question: its
    dialog closes and its callback is never called after that. */
class FolderChoice
{
public:
    virtual ~FolderChoice() = default;
};

/** Receives the chosen folder, or an empty File when the user cancelled. */
using FolderChosenCallback = std::function<void (const juce::File&)>;

/** Starts asking for a folder without blocking and returns the open question,
    which the caller owns. Injected, so that tests show no dialog. */
using FolderChooser = std::function<std::unique_ptr<FolderChoice> (const juce::String& title, FolderChosenCallback onChosen)>;

/** The system's folder chooser, opened asynchronously: a plug-in must never
    run a modal loop inside its host. */
FolderChooser nativeFolderChooser();

/** Shows a message box without blocking. Injected, so that tests show no dialog. */
using AlertLauncher = std::function<void (const juce::MessageBoxOptions&)>;

/** The system's native alert, asynchronous and without a callback, so that
    nothing refers back to an editor that may be gone by the time it closes. */
AlertLauncher nativeAlertLauncher();

} // namespace veskon
