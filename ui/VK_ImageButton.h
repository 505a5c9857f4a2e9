#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace veskon
{

/** The editors' switch: an image button that swallows the mouse wheel, so a
    wheel turn over it scrolls nothing, and takes keyboard focus without using
    any key in its own key listener.

    With the keyboard focus, Return (as in every JUCE button) and Space click
    it. A screen reader sees a toggle button, or a radio button where the
    owner says so, titled with the component's title and reporting whether it
    is lit; pressing or toggling it there clicks it as the mouse does. */
class VK_ImageButton : public juce::ImageButton, public juce::KeyListener, public juce::Timer
{
public:
    VK_ImageButton();
    ~VK_ImageButton() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    /** Space clicks, as Return does; other keys go on to the parents. */
    bool keyPressed (const juce::KeyPress&) override;
    bool keyPressed (const juce::KeyPress&, juce::Component* originatingComponent) override;

    void timerCallback() override;

    /** What a screen reader calls the button: a toggle button (the default)
        or a radio button, one of a group of which one is lit. */
    void setAccessibleRole (juce::AccessibilityRole role);
    juce::AccessibilityRole getAccessibleRole() const noexcept { return accessibleRole; }

    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    juce::AccessibilityRole accessibleRole = juce::AccessibilityRole::toggleButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VK_ImageButton)
};

} // namespace veskon
