#pragma once

#include "SettingsGUI.h"
#include "VK_SettingsDocumentWindow.h"

namespace veskon
{

/** The editor's settings window: a holder, never shown itself, for the
    desktop window and its content. The editor keeps it as a member, so the
    window, any open folder choice and its callback end with the editor. */
class VK_SettingsWindow : public juce::Component
{
public:
    VK_SettingsWindow (juce::Component& ownerEditor, PluginSettings& settingsStore, const juce::String& productName);
    ~VK_SettingsWindow() override;

    /** Shows the window above other windows, centred on the editor. */
    void open();

    /** Replaces the system's folder chooser in every row (tests use their own). */
    void setFolderChooser (const FolderChooser& chooser);
    /** Replaces the system's alert shown after a save (tests use their own). */
    void setAlertLauncher (AlertLauncher launcher);

    juce::Component* const ownerEditor;
    PluginSettings* const settingsStore;
    VK_SettingsDocumentWindow documentWindow;
    SettingsGUI panel;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VK_SettingsWindow)
};

} // namespace veskon
