#include "VK_SettingsDocumentWindow.h"

namespace veskon
{

VK_SettingsDocumentWindow::VK_SettingsDocumentWindow()
    : juce::DocumentWindow ("Settings", juce::Colour (0xFF808080), juce::DocumentWindow::closeButton, true)
{
    setUsingNativeTitleBar (true);
    setTitleBarTextCentred (true);
}

VK_SettingsDocumentWindow::~VK_SettingsDocumentWindow() = default;

void VK_SettingsDocumentWindow::closeButtonPressed()
{
    setVisible (false);
}

} // namespace veskon
