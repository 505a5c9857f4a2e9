#include "VK_SettingsWindow.h"

namespace veskon
{

VK_SettingsWindow::VK_SettingsWindow (juce::Component& ownerEditorToUse, PluginSettings& settingsToUse, const juce::String& productName)
    : ownerEditor (&ownerEditorToUse),
      settingsStore (&settingsToUse),
      panel (settingsToUse, productName)
{
}

VK_SettingsWindow::~VK_SettingsWindow()
{
    // The window shows the panel without owning it; let go before either goes.
    documentWindow.clearContentComponent();
}

void VK_SettingsWindow::open()
{
    documentWindow.setAlwaysOnTop (true);
    documentWindow.setContentNonOwned (&panel, true);
    documentWindow.centreAroundComponent (ownerEditor, panel.getWidth(), panel.getHeight());
    documentWindow.setVisible (true);
}

void VK_SettingsWindow::setFolderChooser (const FolderChooser& chooser)
{
    panel.setFolderChooser (chooser);
}

void VK_SettingsWindow::setAlertLauncher (AlertLauncher launcher)
{
    panel.setAlertLauncher (std::move (launcher));
}

} // namespace veskon
