#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace veskon
{

/** The editors' switch: an image button that swallows the mouse wheel, so a
    wheel turn over it scrolls nothing, and takes keyboard focus without using
    any key. */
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

    using juce::ImageButton::keyPressed;
    bool keyPressed (const juce::KeyPress&, juce::Component* originatingComponent) override;

    void timerCallback() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VK_ImageButton)
};

} // namespace veskon
