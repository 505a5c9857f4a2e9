/*
 * Gives a panel label its text, font and justification, with white text on a transparent ground,
 * setting the text without notifying listeners.
 */
#include "PanelStyle.h"

namespace veskon
{

void setUpPanelLabel (juce::Label& label, const juce::String& text, const juce::Font& font, juce::Justification justification)
{
    label.setText (text, juce::dontSendNotification);
    label.setFont (font);
    label.setJustificationType (justification);
    label.setColour (juce::Label::textColourId, juce::Colours::white);
    label.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
}

} // namespace veskon
