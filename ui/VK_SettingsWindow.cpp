#include "VK_SettingsWindow.h"

namespace veskon
{

VK_SettingsWindow::VK_SettingsWindow (juce::Component& ownerEditorToUse, PluginSettings& settingsToUse, const juce::String& productNameToUse)
    : ownerEditor (&ownerEditorToUse),
      settingsStore (&settingsToUse),
      productName (productNameToUse)
{
}

VK_SettingsWindow::~VK_SettingsWindow()
{
    // The window shows the panel without owning it; let go before either goes.
    if (documentWindow != nullptr)
        documentWindow->clearContentComponent();

    documentWindow.reset();
    panel.reset();
}

void VK_SettingsWindow::create()
{
    panel = std::make_unique<SettingsGUI> (*settingsStore, productName);

    if (folderChooser != nullptr)
        panel->setFolderChooser (folderChooser);

    if (alertLauncher != nullptr)
        panel->setAlertLauncher (alertLauncher);

    // Everything is set before the window reaches the desktop: changing the
    // title bar or the always-on-top flag of a window already there makes a
    // new native window and brings it to the front.
    documentWindow = std::make_unique<VK_SettingsDocumentWindow>();
    documentWindow->setAlwaysOnTop (true);
    documentWindow->setContentNonOwned (panel.get(), true);
    documentWindow->centreAroundComponent (ownerEditor, panel->getWidth(), panel->getHeight());
    documentWindow->addToDesktop();
}

void VK_SettingsWindow::open()
{
    if (documentWindow == nullptr)
        create();
    else
        documentWindow->centreAroundComponent (ownerEditor, panel->getWidth(), panel->getHeight());

    documentWindow->setVisible (true);
    documentWindow->toFront (true);
}

bool VK_SettingsWindow::isOpen() const
{
    return documentWindow != nullptr && documentWindow->isOnDesktop() && documentWindow->isVisible();
}

void VK_SettingsWindow::setFolderChooser (const FolderChooser& chooser)
{
    folderChooser = chooser;

    if (panel != nullptr)
        panel->setFolderChooser (chooser);
}

void VK_SettingsWindow::setAlertLauncher (AlertLauncher launcher)
{
    alertLauncher = std::move (launcher);

    if (panel != nullptr)
        panel->setAlertLauncher (alertLauncher);
}

} // namespace veskon
