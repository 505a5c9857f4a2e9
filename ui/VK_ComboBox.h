#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace veskon
{

/** A combo box that uses no key: Return does not open it and the arrow keys
    do not step through its items; keys go on to the parents.

    It is only ever a menu that shows no choice, so a screen reader sees a
    button titled with the component's title that opens the menu. */
class VK_ComboBox : public juce::ComboBox
{
public:
    VK_ComboBox();

    bool keyPressed (const juce::KeyPress&) override;

    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VK_ComboBox)
};

} // namespace veskon
