/*
 * Checks the custom look and feel by drawing single parts into transparent images and reading
 * pixels or the bounds of everything drawn, and by querying the colours, fonts and placement it
 * returns. The fixture holds one look and feel and a helper that draws one pop-up menu item,
 * active and not highlighted, into a 120-pixel-wide image. Combo boxes get a colour per part, so
 * each pixel shows which part painted it. The last test checks that the bold typeface is one
 * object, handed alike to concurrent threads and to separate look and feel instances.
 */
#include "BoldTypeface.h"
#include "QuendaLookAndFeel.h"
#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{

class LookAndFeelTest : public ::testing::Test
{
protected:
    /** A transparent image with one pop-up menu item drawn into `area`. */
    juce::Image drawMenuItem (juce::Rectangle<int> area, bool isSeparator, bool isTicked, const juce::String& text = {}, int imageHeight = 40)
    {
        // ARGB and cleared, so each pixel the item leaves alone keeps alpha 0 and stays out of the
        // ink bounds.
        juce::Image image (juce::Image::ARGB, 120, imageHeight, true);
        juce::Graphics g (image);
        // The flags after the separator one are active, not highlighted, the tick flag and no
        // submenu; then come the text, no shortcut text, no icon and no text colour.
        lookAndFeel.drawPopupMenuItem (g, area, isSeparator, true, false, isTicked, false, text, {}, nullptr,
                                       nullptr);
        return image;
    }

    QuendaLookAndFeel lookAndFeel;
};

TEST_F (LookAndFeelTest, SetsTheNineColoursOfItsPalette)
{
    // Each of the nine colour ids with the exact ARGB value findColour must return; a failure
    // names the id in hex.
    const struct
    {
        int colourId;
        juce::uint32 argb;
    } palette[] = {
        { juce::PopupMenu::highlightedBackgroundColourId, 0xffe8e0cb },
        { juce::PopupMenu::highlightedTextColourId, 0xff2b302c },
        { juce::PopupMenu::backgroundColourId, 0xff2b302c },
        { juce::PopupMenu::textColourId, 0xffe8e0cb },
        { juce::BubbleComponent::backgroundColourId, 0xd53d4145 },
        { juce::BubbleComponent::outlineColourId, 0xd53d4145 },
        { juce::TooltipWindow::textColourId, 0xffbab48a },
        { juce::TextEditor::highlightColourId, 0xffdedddd },
        { juce::TextEditor::outlineColourId, 0xff313030 },
    };

    for (const auto& entry : palette)
        EXPECT_EQ (lookAndFeel.findColour (entry.colourId).getARGB(), entry.argb)
            << "colour id 0x" << juce::String::toHexString (entry.colourId);
}

TEST_F (LookAndFeelTest, MenuItemTextFitsAThirteenPixelRow)
{
    // The default menu font is 17 high; a 13 px row allows 13 / 1.3 = 10.
    const auto image = drawMenuItem ({ 0, 13, 120, 13 }, false, false, "Hg|jy");
    // The text has letters above and below the baseline, so its ink spans nearly the font's full
    // height; 6 to 10 pixels shows the font was shrunk to fit the 13 px row and not drawn at 17.
    const auto ink = ui_testing::inkBounds (image);

    ASSERT_FALSE (ink.isEmpty());
    EXPECT_LE (ink.getHeight(), 10);
    EXPECT_GE (ink.getHeight(), 6);
}

TEST_F (LookAndFeelTest, TickedItemShowsAFivePixelDot)
{
    // Row (0, 0, 100, 20): the icon area is (4, 4, 16, 12), centred on (12, 10).
    const auto image = drawMenuItem ({ 0, 0, 100, 20 }, false, true);
    // The bounds allow the dot's five pixels around centre 12 and one pixel of spread each side: x
    // from 9 to 15, y from 7 to 13.
    const auto ink = ui_testing::inkBounds (image, 0x40);

    // The centre pixel must be the exact light colour, so the dot is opaque there.
    EXPECT_EQ (image.getPixelAt (12, 10).getARGB(), lookAndFeel.lightColour.getARGB());
    EXPECT_GE (ink.getX(), 9);
    EXPECT_GE (ink.getY(), 7);
    EXPECT_LE (ink.getRight(), 16);
    EXPECT_LE (ink.getBottom(), 14);
}

TEST_F (LookAndFeelTest, SeparatorDrawsADarkAndALightRowInsideItsArea)
{
    const struct
    {
        int areaHeight, darkRow, lightRow; // rows relative to the area's top; -1 for none
    } cases[] = {
        { 1, 0, -1 },
        { 2, 0, 1 },
        { 3, 0, 1 },
        { 4, 1, 2 },
        { 10, 4, 5 },
        { 13, 5, 6 },
    };

    // The area starts at image row 10, so a 10-pixel area puts its dark row at 14 and its light
    // row at 15; across the table the dark row is (height − 2) / 2 rounded down, at least 0, and a
    // 1-pixel area leaves no room for the light row.
    constexpr int areaTop = 10;

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("area height " + juce::String (c.areaHeight));
        const auto image = drawMenuItem ({ 0, areaTop, 60, c.areaHeight }, true, false);

        // Column 30, the middle of the 60-wide area, is checked over all 40 rows of the image, so
        // any ink above, below or between the two rows fails.
        for (int y = 0; y < image.getHeight(); ++y)
        {
            const auto pixel = image.getPixelAt (30, y);

            if (y == areaTop + c.darkRow)
                EXPECT_EQ (pixel.getARGB(), 0x33000000u) << "row " << y;
            else if (c.lightRow >= 0 && y == areaTop + c.lightRow)
                EXPECT_EQ (pixel.getARGB(), 0x66ffffffu) << "row " << y;
            else
                EXPECT_EQ (pixel.getAlpha(), 0) << "row " << y;
        }

        // Narrowed by 5 px on each side.
        const auto ink = ui_testing::inkBounds (image);
        // For a 60-wide area starting at x 0, the ink spans x 5 to 54.
        EXPECT_EQ (ink.getX(), 5);
        EXPECT_EQ (ink.getRight(), 55);
    }
}

TEST_F (LookAndFeelTest, BubbleIsARoundedBodyWithoutArrow)
{
    // A bubble with a fixed 10×10 content that paints nothing, enough for drawBubble to be called
    // with it.
    struct PlainBubble : juce::BubbleComponent
    {
        void getContentSize (int& w, int& h) override { w = h = 10; }
        void paintContent (juce::Graphics&, int, int) override {}
    } bubble;
    bubble.setLookAndFeel (&lookAndFeel);
    juce::Image image (juce::Image::ARGB, 60, 60, true);
    {
        juce::Graphics g (image);
        // The tip at (30, 55) lies far below the body (10, 10, 40, 20), so an arrow would add ink
        // down to row 55.
        lookAndFeel.drawBubble (g, bubble, { 30.0f, 55.0f }, { 10.0f, 10.0f, 40.0f, 20.0f });
    }
    bubble.setLookAndFeel (nullptr);

    EXPECT_EQ (ui_testing::inkBounds (image), juce::Rectangle<int> (9, 9, 42, 22)); // the 1 px outline straddles the edge
    // The ink ends at row 30, well short of the tip, so no arrow was drawn; the body's middle
    // keeps the bubble colour's alpha exactly and its red and blue within 1.
    const auto body = image.getPixelAt (30, 20);
    EXPECT_EQ (body.getAlpha(), 0xd5);
    EXPECT_NEAR (body.getRed(), 0x3d, 1);
    EXPECT_NEAR (body.getBlue(), 0x45, 1);
    EXPECT_LT (image.getPixelAt (10, 10).getAlpha(), image.getPixelAt (30, 10).getAlpha()); // rounded corner
}

TEST_F (LookAndFeelTest, MenuBackgroundIsARoundedDarkGround)
{
    juce::Image image (juce::Image::ARGB, 50, 40, true);
    {
        juce::Graphics g (image);
        // Opaque in the middle and transparent at two opposite corners, so the fill is rounded and
        // not a full rectangle.
        lookAndFeel.drawPopupMenuBackground (g, 50, 40);
    }

    EXPECT_EQ (image.getPixelAt (25, 20).getARGB(), 0xff2b302cu);
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (49, 39).getAlpha(), 0);
}

/** A box in this look and feel with a colour of its own for each part that can be drawn. */
struct ColouredComboBox : juce::ComboBox
{
    // Outline, button and arrow each get a distinct colour and the background is cleared, so a
    // pixel's colour tells which part drew it.
    explicit ColouredComboBox (juce::LookAndFeel& style)
    {
        setLookAndFeel (&style);
        setColour (backgroundColourId, juce::Colours::transparentBlack);
        setColour (outlineColourId, juce::Colours::red);
        setColour (buttonColourId, juce::Colours::lime);
        setColour (arrowColourId, juce::Colours::blue);
    }

    // Detaches the look and feel before the box is destroyed.
    ~ColouredComboBox() override { setLookAndFeel (nullptr); }
};

TEST_F (LookAndFeelTest, ComboBoxDrawsItsOutlineAndNoArrow)
{
    ColouredComboBox box (lookAndFeel);

    juce::Image image (juce::Image::ARGB, 60, 20, true);
    {
        juce::Graphics g (image);
        // A 60×20 box with the button up and a button area of (40, 0, 20, 20), where JUCE's own
        // box draws its arrow.
        lookAndFeel.drawComboBox (g, 60, 20, false, 40, 0, 20, 20, box);
    }

    EXPECT_EQ (image.getPixelAt (0, 10), juce::Colours::red);
    EXPECT_EQ (image.getPixelAt (59, 10), juce::Colours::red);
    EXPECT_EQ (image.getPixelAt (30, 19), juce::Colours::red);
    // Inside the outline nothing, where JUCE's own box draws its arrow button.
    EXPECT_TRUE (ui_testing::inkBounds (image.getClippedImage ({ 1, 1, 58, 18 })).isEmpty());
}

TEST_F (LookAndFeelTest, FocusedComboBoxDrawsTheButtonColourUnderItsOutline)
{
    ColouredComboBox box (lookAndFeel);
    box.setBounds (0, 0, 60, 20);
    box.setWantsKeyboardFocus (true);
    box.addToDesktop (0);
    box.setVisible (true);
    // Focus needs a real window, so the box goes on the desktop first; where focus cannot be
    // taken, the test is skipped and not failed.
    box.grabKeyboardFocus();

    if (! box.hasKeyboardFocus (false))
    {
        box.removeFromDesktop();
        GTEST_SKIP() << "no keyboard focus on this display";
    }

    juce::Image image (juce::Image::ARGB, 60, 20, true);
    {
        juce::Graphics g (image);
        lookAndFeel.drawComboBox (g, 60, 20, false, 40, 0, 20, 20, box);
    }
    box.removeFromDesktop();

    // The red outline at column 0, the lime button colour one pixel inside it at column 1, and
    // nothing further in.
    EXPECT_EQ (image.getPixelAt (0, 10), juce::Colours::red);
    EXPECT_EQ (image.getPixelAt (1, 10), juce::Colours::lime);
    EXPECT_EQ (image.getPixelAt (2, 10).getAlpha(), 0);
}

TEST_F (LookAndFeelTest, FontsOfComboBoxesLabelsAndBubbles)
{
    juce::ComboBox box ("logoMenu");
    juce::Label label;
    label.setFont (juce::Font (30.0f, juce::Font::italic));
    juce::Slider slider;
    const auto bold = veskon::getBoldTypeface();

    // Combo box text is 14 high, whatever the box.
    EXPECT_FLOAT_EQ (lookAndFeel.getComboBoxFont (box).getHeight(), 14.0f);

    // Every label paints bold 11, whatever font was set on it.
    const auto labelFont = lookAndFeel.getLabelFont (label);
    EXPECT_EQ (labelFont.getTypefacePtr(), bold);
    EXPECT_FLOAT_EQ (labelFont.getHeight(), 11.0f);

    // Slider bubbles use the same bold typeface at 12 and are placed above the slider.
    const auto popupFont = lookAndFeel.getSliderPopupFont (slider);
    EXPECT_EQ (popupFont.getTypefacePtr(), bold);
    EXPECT_FLOAT_EQ (popupFont.getHeight(), 12.0f);
    EXPECT_EQ (lookAndFeel.getSliderPopupPlacement (slider), (int) juce::BubbleComponent::above);
}

TEST_F (LookAndFeelTest, ComboBoxTextLabelTakesTheBoxNameAndSitsInsideIt)
{
    juce::ComboBox box ("logoMenu");
    box.setSize (122, 23);

    std::unique_ptr<juce::Label> label (lookAndFeel.createComboBoxTextBox (box));
    EXPECT_EQ (label->getName(), "logoMenu");
    EXPECT_TRUE (label->getText().isEmpty());

    // For a 122×23 box the label takes (1, 0, 121, 22): one pixel in from the left edge and one
    // pixel short of the bottom edge.
    lookAndFeel.positionComboBoxText (box, *label);
    EXPECT_EQ (label->getBounds(), juce::Rectangle<int> (1, 0, 121, 22));
    EXPECT_FLOAT_EQ (label->getFont().getHeight(), 14.0f);
}

TEST (BoldTypeface, IsOneEmbeddedObjectSharedByEveryLookAndFeel)
{
    juce::Typeface::Ptr fromThreads[2];
    // Two threads ask for the typeface at once; both must get the same object as the later call on
    // this thread.
    std::thread first ([&]
                       { fromThreads[0] = veskon::getBoldTypeface(); });
    std::thread second ([&]
                        { fromThreads[1] = veskon::getBoldTypeface(); });
    first.join();
    second.join();

    QuendaLookAndFeel one, two;
    juce::Label label;
    const auto typeface = veskon::getBoldTypeface();

    ASSERT_NE (typeface, nullptr);
    EXPECT_EQ (typeface->getName(), "DejaVu Sans");
    EXPECT_EQ (typeface->getStyle(), "Bold");
    EXPECT_EQ (fromThreads[0], typeface);
    EXPECT_EQ (fromThreads[1], typeface);
    // Both look and feel instances hand out that same object in their label fonts.
    EXPECT_EQ (one.getLabelFont (label).getTypefacePtr(), typeface);
    EXPECT_EQ (two.getLabelFont (label).getTypefacePtr(), typeface);
}

} // namespace
