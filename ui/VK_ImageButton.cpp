#include "VK_ImageButton.h"

namespace veskon
{

VK_ImageButton::VK_ImageButton()
{
    addKeyListener (this);
    setWantsKeyboardFocus (true);
}

VK_ImageButton::~VK_ImageButton() { removeKeyListener (this); }

void VK_ImageButton::mouseEnter (const juce::MouseEvent& e) { juce::ImageButton::mouseEnter (e); }

void VK_ImageButton::mouseExit (const juce::MouseEvent& e) { juce::ImageButton::mouseExit (e); }

void VK_ImageButton::mouseDown (const juce::MouseEvent& e) { juce::ImageButton::mouseDown (e); }

void VK_ImageButton::mouseDrag (const juce::MouseEvent& e) { juce::ImageButton::mouseDrag (e); }

void VK_ImageButton::mouseUp (const juce::MouseEvent& e) { juce::ImageButton::mouseUp (e); }

void VK_ImageButton::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&)
{
    // Consumed: not passed to the parents, so no enclosing view scrolls.
}

bool VK_ImageButton::keyPressed (const juce::KeyPress&, juce::Component*)
{
    // Keys go on to the button and its parents.
    return false;
}

void VK_ImageButton::timerCallback() {}

} // namespace veskon
