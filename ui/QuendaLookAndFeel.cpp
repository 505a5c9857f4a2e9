/*
 * Draws the pop-up menus, value bubbles and combo box on top of LookAndFeel_V3, and supplies the
 * fonts for combo boxes, labels and slider bubbles. The constructor sets palette colours that the
 * drawing methods read back through findColour. A caller that changes those colour ids afterwards
 * therefore restyles every menu and bubble drawn with this object.
 */
#include "QuendaLookAndFeel.h"

#include "BoldTypeface.h"

QuendaLookAndFeel::QuendaLookAndFeel()
{
    // Menus invert the palette when highlighted: a light ground with dark text.
    setColour (juce::PopupMenu::highlightedBackgroundColourId, lightColour);
    setColour (juce::PopupMenu::highlightedTextColourId, darkColour);
    setColour (juce::PopupMenu::backgroundColourId, darkColour);
    setColour (juce::PopupMenu::textColourId, lightColour);
    setColour (juce::BubbleComponent::backgroundColourId, juce::Colour (0xd53d4145));
    setColour (juce::BubbleComponent::outlineColourId, juce::Colour (0xd53d4145));
    setColour (juce::TooltipWindow::textColourId, juce::Colour (0xffbab48a));
    setColour (juce::TextEditor::highlightColourId, juce::Colour (0xffdedddd));
    setColour (juce::TextEditor::outlineColourId, juce::Colour (0xff313030));
}

// The tip point is ignored; the body gets a 3 px radius on all four corners, then a fill and a 1
// px outline in the bubble's own colours.
void QuendaLookAndFeel::drawBubble (juce::Graphics& g, juce::BubbleComponent& bubble, const juce::Point<float>&, const juce::Rectangle<float>& body)
{
    // A plain rounded body: the bubble points at nothing.
    juce::Path outline;
    outline.addRoundedRectangle (body.getX(), body.getY(), body.getWidth(), body.getHeight(), 3.0f, 3.0f, true, true,
                                 true, true);

    g.setColour (bubble.findColour (juce::BubbleComponent::backgroundColourId));
    g.fillPath (outline);
    g.setColour (bubble.findColour (juce::BubbleComponent::outlineColourId));
    g.strokePath (outline, juce::PathStrokeType (1.0f));
}

void QuendaLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    g.setColour (findColour (juce::PopupMenu::backgroundColourId));
    // Starts half a pixel in and is one pixel smaller; jmax stops a zero-sized menu from getting a
    // negative width.
    g.fillRoundedRectangle (0.5f, 0.5f, (float) juce::jmax (width - 1, 0), (float) juce::jmax (height - 1, 0), 4.0f);
}

void QuendaLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text, const juce::String& shortcutKeyText, const juce::Drawable* icon, const juce::Colour* textColour)
{
    if (isSeparator)
    {
        auto r = area.reduced (5, 0);
        // In an area under 2 px high the drop would be negative, and a negative
        // removal grows the rectangle upwards into the item above.
        r.removeFromTop (juce::jlimit (0, r.getHeight(), r.getHeight() / 2 - 1));

        // A dark line over a light one gives a 2 px rule.
        g.setColour (juce::Colour (0x33000000));
        g.fillRect (r.removeFromTop (1));
        g.setColour (juce::Colour (0x66ffffff));
        g.fillRect (r.removeFromTop (1));
        return;
    }

    // A per-item colour wins over the palette text colour, but only for items that are not
    // highlighted.
    const auto colour = textColour != nullptr ? *textColour : findColour (juce::PopupMenu::textColourId);
    auto r = area.reduced (1);

    if (isHighlighted)
    {
        g.setColour (findColour (juce::PopupMenu::highlightedBackgroundColourId));
        g.fillRect (r);
        g.setColour (findColour (juce::PopupMenu::highlightedTextColourId));
    }
    else
    {
        g.setColour (colour);
    }

    // Disabled items draw at 30 % opacity, covering text, icon and arrow alike.
    if (! isActive)
        g.setOpacity (0.3f);

    auto font = getPopupMenuFont();
    // Example: a 20 px high item caps the font at about 15.4 px.
    const auto maxFontHeight = (float) area.getHeight() / 1.3f;

    if (font.getHeight() > maxFontHeight)
        font.setHeight (maxFontHeight);

    g.setFont (font);

    // The left strip is 5/4 of the row's height but no wider than the row, e.g. 22 px for an 18 px
    // row, then shrunk by 3 px per side for the icon or the tick dot.
    const auto iconArea = r.removeFromLeft (juce::jmin (r.getWidth(), r.getHeight() * 5 / 4)).reduced (3).toFloat();

    if (icon != nullptr)
    {
        icon->drawWithin (g, iconArea, juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize,
                          1.0f);
    }
    else if (isTicked)
    {
        // A dot rather than a tick mark.
        const auto centre = iconArea.getCentre();
        g.fillEllipse (centre.x - 2.0f, centre.y - 2.0f, 5.0f, 5.0f);
    }

    if (hasSubMenu)
    {
        // The arrow is sized from the unclamped menu font and taken off the right of the text
        // area, so the item text never runs under it.
        const auto arrowHeight = 0.6f * getPopupMenuFont().getAscent();
        const auto x = (float) r.removeFromRight ((int) arrowHeight).getX();
        const auto y = (float) r.getCentreY();

        juce::Path arrow;
        arrow.addTriangle (x, y - arrowHeight * 0.5f, x, y + arrowHeight * 0.5f, x + arrowHeight * 0.6f, y);
        g.fillPath (arrow);
    }

    r.removeFromRight (3);
    g.drawFittedText (text, r, juce::Justification::centredLeft, 1);

    if (shortcutKeyText.isNotEmpty())
    {
        auto shortcutFont = font;
        shortcutFont.setHeight (font.getHeight() * 0.75f);
        shortcutFont.setHorizontalScale (0.95f);
        g.setFont (shortcutFont);
        // The shortcut is drawn right-aligned over the same area as the item text, at three
        // quarters of its height.
        g.drawText (shortcutKeyText, r, juce::Justification::centredRight, true);
    }
}

void QuendaLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int, juce::ComboBox& box)
{
    // Only the box's own colours are drawn; with transparent colours it paints nothing, leaving
    // what lies beneath visible.
    g.fillAll (box.findColour (juce::ComboBox::backgroundColourId));

    // No arrow and no button: the editors' only combo box is a transparent
    // area over the maker's logo.
    if (box.isEnabled() && box.hasKeyboardFocus (false))
    {
        // A focused, enabled box gets a 2 px frame in the button colour; otherwise it gets a 1 px
        // outline.
        g.setColour (box.findColour (juce::ComboBox::buttonColourId));
        g.drawRect (0, 0, width, height, 2);
    }
    else
    {
        g.setColour (box.findColour (juce::ComboBox::outlineColourId));
        g.drawRect (0, 0, width, height, 1);
    }

    g.setColour (box.findColour (juce::ComboBox::outlineColourId));
    g.drawRect (0, 0, width, height, 1);
}

juce::Font QuendaLookAndFeel::getComboBoxFont (juce::ComboBox&) { return juce::Font (14.0f); }

juce::Label* QuendaLookAndFeel::createComboBoxTextBox (juce::ComboBox& box)
{
    // An empty label named after the box; the combo box takes ownership of the returned object.
    return new juce::Label (box.getName(), juce::String());
}

void QuendaLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // Fills the box except for a 1 px strip on the left and at the bottom.
    label.setBounds (1, 0, box.getWidth() - 1, box.getHeight() - 1);
    label.setFont (getComboBoxFont (box));
}

// The base class paints every label with this font, whatever font was set on it.
juce::Font QuendaLookAndFeel::getLabelFont (juce::Label&) { return veskon::makeBoldFont (11.0f); }

// Slider value bubbles use a 12 px bold font and open above the slider.
juce::Font QuendaLookAndFeel::getSliderPopupFont (juce::Slider&) { return veskon::makeBoldFont (12.0f); }

int QuendaLookAndFeel::getSliderPopupPlacement (juce::Slider&) { return juce::BubbleComponent::above; }
