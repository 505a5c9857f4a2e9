#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The drawing style of both products' windows: the value bubble, pop-up
    menus, the combo box, the fonts of combo boxes, labels and slider bubbles,
    and a small palette. Everything else is LookAndFeel_V3's. */
class QuendaLookAndFeel : public juce::LookAndFeel_V3
{
public:
    QuendaLookAndFeel();

    void drawBubble (juce::Graphics&, juce::BubbleComponent&, const juce::Point<float>& tip, const juce::Rectangle<float>& body) override;

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;

    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text, const juce::String& shortcutKeyText, const juce::Drawable* icon, const juce::Colour* textColour) override;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox&) override;

    juce::Font getComboBoxFont (juce::ComboBox&) override;
    juce::Label* createComboBoxTextBox (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;
    juce::Font getLabelFont (juce::Label&) override;
    juce::Font getSliderPopupFont (juce::Slider&) override;
    int getSliderPopupPlacement (juce::Slider&) override;

    /** The pop-up menu ground and highlighted text. */
    juce::Colour darkColour { 0xff2b302c };
    /** The pop-up menu text and highlight. */
    juce::Colour lightColour { 0xffe8e0cb };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuendaLookAndFeel)
};
