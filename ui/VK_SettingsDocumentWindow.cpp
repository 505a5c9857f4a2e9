#include "VK_SettingsDocumentWindow.h"

namespace veskon
{

VK_SettingsDocumentWindow::VK_SettingsDocumentWindow()
    : juce::DocumentWindow ("Settings", juce::Colour (0xFF808080), juce::DocumentWindow::closeButton, false)
{
    // Not on the desktop yet: the owner finishes setting it up and then adds it.
    setUsingNativeTitleBar (true);
    setTitleBarTextCentred (true);
    // What a screen reader announces for the window.
    setTitle (getName());
}

VK_SettingsDocumentWindow::~VK_SettingsDocumentWindow() = default;

void VK_SettingsDocumentWindow::closeButtonPressed()
{
    setVisible (false);
}

bool VK_SettingsDocumentWindow::keyPressed (const juce::KeyPress& key)
{
    if (key.isKeyCode (juce::KeyPress::escapeKey))
    {
        closeButtonPressed();
        return true;
    }

    return juce::DocumentWindow::keyPressed (key);
}

} // namespace veskon
