#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace veskon
{

/** The settings window on the desktop: named "Settings", grey, with the
    native title bar and a close button only. It is made off the desktop;
    its owner adds it once it is set up. Closing it, with its close button or
    Escape, only hides it; it goes away with the editor that owns it. */
class VK_SettingsDocumentWindow : public juce::DocumentWindow
{
public:
    VK_SettingsDocumentWindow();
    ~VK_SettingsDocumentWindow() override;

    void closeButtonPressed() override;
    bool keyPressed (const juce::KeyPress&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VK_SettingsDocumentWindow)
};

} // namespace veskon
