#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace veskon
{

/** The dark grey of the about panel, the settings panel and its rows. */
inline const juce::Colour panelColour { 0xFF393A3C };

/** White text on a transparent ground, as every label of the panels has. */
void setUpPanelLabel (juce::Label& label, const juce::String& text, const juce::Font& font, juce::Justification justification = juce::Justification::centred);

} // namespace veskon
