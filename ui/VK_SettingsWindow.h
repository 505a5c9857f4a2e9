#pragma once

#include "SettingsGUI.h"
#include "VK_SettingsDocumentWindow.h"

#include <memory>

namespace veskon
{

/** The editor's settings window: a holder, never shown itself, for the
    desktop window and its content. Both are made when the user first opens
    the window, so that an editor puts nothing on the desktop by itself: a
    host would see a stray window, and a window made while the host builds
    the editor can upset a host running another JUCE in the same process.
    The editor keeps the holder as a member, so the window, any open folder
    choice and its callback end with the editor. */
class VK_SettingsWindow : public juce::Component
{
public:
    VK_SettingsWindow (juce::Component& ownerEditor, PluginSettings& settingsStore, const juce::String& productName);
    ~VK_SettingsWindow() override;

    /** Shows the window above other windows, centred on the editor. The
        first call makes the window and fills its rows from the settings store. */
    void open();

    /** Whether the window is on the desktop and showing. */
    bool isOpen() const;

    /** Replaces the system's folder chooser in every row (tests use their own). */
    void setFolderChooser (const FolderChooser& chooser);
    /** Replaces the system's alert shown after a save (tests use their own). */
    void setAlertLauncher (AlertLauncher launcher);

    /** The content; null until the window is first opened. */
    SettingsGUI* getPanel() const noexcept { return panel.get(); }
    /** The desktop window; null until first opened. */
    VK_SettingsDocumentWindow* getWindow() const noexcept { return documentWindow.get(); }

private:
    void create();

    juce::Component* const ownerEditor;
    PluginSettings* const settingsStore;
    std::unique_ptr<SettingsGUI> panel;
    /** Shows the panel without owning it. */
    std::unique_ptr<VK_SettingsDocumentWindow> documentWindow;

    const juce::String productName;
    FolderChooser folderChooser;
    AlertLauncher alertLauncher;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VK_SettingsWindow)
};

} // namespace veskon
