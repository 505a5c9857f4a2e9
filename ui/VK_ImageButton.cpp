#include "VK_ImageButton.h"

namespace veskon
{

namespace
{
class SwitchAccessibilityHandler : public juce::AccessibilityHandler
{
public:
    SwitchAccessibilityHandler (VK_ImageButton& buttonToWrap, juce::AccessibilityRole roleToUse)
        : juce::AccessibilityHandler (buttonToWrap, roleToUse, clickActions (buttonToWrap), Interfaces { std::make_unique<OnOffValue> (buttonToWrap) }),
          button (buttonToWrap)
    {
    }

    juce::AccessibleState getCurrentState() const override
    {
        auto state = juce::AccessibilityHandler::getCurrentState().withCheckable();
        return button.getToggleState() ? state.withChecked() : state;
    }

    juce::String getHelp() const override { return button.getTooltip(); }

private:
    class OnOffValue : public juce::AccessibilityTextValueInterface
    {
    public:
        explicit OnOffValue (juce::Button& buttonToWrap)
            : button (buttonToWrap)
        {
        }

        bool isReadOnly() const override { return true; }
        juce::String getCurrentValueAsString() const override { return button.getToggleState() ? "On" : "Off"; }
        void setValueAsString (const juce::String&) override {}

    private:
        juce::Button& button;
    };

    /** Press and toggle both click, as the mouse does: the owner decides
        what a click on a lit switch means. */
    static juce::AccessibilityActions clickActions (juce::Button& button)
    {
        return juce::AccessibilityActions()
            .addAction (juce::AccessibilityActionType::press, [&button]
                        { button.triggerClick(); })
            .addAction (juce::AccessibilityActionType::toggle, [&button]
                        { button.triggerClick(); });
    }

    juce::Button& button;
};
} // namespace

VK_ImageButton::VK_ImageButton()
{
    addKeyListener (this);
    setWantsKeyboardFocus (true);
    // Focus comes from Tab or a screen reader: a click that took it would
    // turn the host's Space (play) into a click on this switch.
    setMouseClickGrabsKeyboardFocus (false);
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

bool VK_ImageButton::keyPressed (const juce::KeyPress& key)
{
    if (isEnabled() && key == juce::KeyPress (juce::KeyPress::spaceKey))
    {
        triggerClick();
        return true;
    }

    return juce::ImageButton::keyPressed (key);
}

bool VK_ImageButton::keyPressed (const juce::KeyPress&, juce::Component*)
{
    // Keys go on to the button and its parents.
    return false;
}

void VK_ImageButton::timerCallback() {}

void VK_ImageButton::setAccessibleRole (juce::AccessibilityRole newRole)
{
    accessibleRole = newRole;
    invalidateAccessibilityHandler();
}

std::unique_ptr<juce::AccessibilityHandler> VK_ImageButton::createAccessibilityHandler()
{
    return std::make_unique<SwitchAccessibilityHandler> (*this, accessibleRole);
}

} // namespace veskon
