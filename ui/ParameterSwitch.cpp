/*
 * Binds image buttons to audio parameters: handleClick turns a click, whose toggle state has
 * already flipped, into a host-notified value, and refresh pulls the parameter's value back into
 * the toggle states without notifications.
 */
#include "ParameterSwitch.h"

namespace veskon
{

bool SwitchPair::handleClick (juce::Button* clicked)
{
    if (clicked != &zeroButton && clicked != &oneButton)
        return false;

    auto& partner = clicked == &zeroButton ? oneButton : zeroButton;
    const float clickedValue = clicked == &zeroButton ? 0.0f : 1.0f;
    const bool isOn = clicked->getToggleState();

    // Example: the lit zero button is clicked and flips off, so isOn is false and the value
    // becomes 1 - 0 = 1; the one button then lights and zero stays dark.
    parameter.setValueNotifyingHost (isOn ? clickedValue : 1.0f - clickedValue);
    clicked->setToggleState (isOn, juce::dontSendNotification);
    partner.setToggleState (! isOn, juce::dontSendNotification);
    return true;
}

void SwitchPair::refresh()
{
    const bool isZero = parameter.getValue() == 0.0f;
    zeroButton.setToggleState (isZero, juce::dontSendNotification);
    oneButton.setToggleState (! isZero, juce::dontSendNotification);
}

bool OnOffSwitch::handleClick (juce::Button* clicked)
{
    if (clicked != &button)
        return false;

    parameter.setValueNotifyingHost (button.getToggleState() ? 1.0f : 0.0f);
    return true;
}

void OnOffSwitch::refresh() { button.setToggleState (parameter.getValue() != 0.0f, juce::dontSendNotification); }

} // namespace veskon
