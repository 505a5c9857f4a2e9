/*
 * Tests the about layer and its panel, and the logo menu, with GoogleTest and JUCE. Parameterised
 * suites run over the products table, where each row holds a product's editor texts, its expected
 * texts and a function that builds that product's processor and editor at a given size, then hands
 * the editor and its about layer to a check. Tests that need no real editor build the layer inside
 * an EditorStandIn through AboutLayerInEditor. The menu tests flatten a PopupMenu into MenuRow
 * values and compare them with expected tables. The link tests pass a recording opener, so each
 * opened URL is collected in a vector and can be compared.
 */
#include "LogoMenu.h"
#include "MiradelAudioProcessor.h"
#include "MiradelAudioProcessorEditor.h"
#include "PanelTestSupport.h"
#include "TarnvelAudioProcessor.h"
#include "TarnvelAudioProcessorEditor.h"
#include "UiTestSupport.h"
#include "VK_NewAboutComponent.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <vector>

namespace
{
using ui_testing::EditorStandIn;

using EditorCheck = std::function<void (juce::AudioProcessorEditor&, veskon::VK_NewAboutComponent&)>;

/** A product's editor, its texts and what its about panel must say. */
struct Product
{
    // Becomes the instance name in the suite generators, so it must stay a valid GoogleTest name,
    // and it must equal both the texts' display name and the product label.
    const char* name;
    // A reference, so the texts must outlive the table; they are the editors' static members.
    const veskon::EditorTexts& texts;
    // Must equal the first paragraph of the content exactly.
    const char* sentence;
    // Compared verbatim with the version label, including the CRLF between version and build.
    const char* version;
    // Holds one instantiation of the withEditor template, so parameterised tests can open either
    // editor without naming its types.
    std::function<void (int width, int height, const EditorCheck&)> withEditor;
};

// Lets GoogleTest print a parameter as its name in failure messages instead of dumping its bytes.
std::ostream& operator<< (std::ostream& stream, const Product& product)
{
    return stream << product.name;
}

/** Opens the product's editor at `width` x `height` and runs `check` on it. */
template <class Processor, class Editor>
void withEditor (int width, int height, const EditorCheck& check)
{
    // The size is set on the processor before the editor is constructed, so the editor sees it
    // from its construction on.
    Processor processor;
    processor.currentWidth = width;
    processor.currentHeight = height;
    Editor editor (processor);
    // The processor and editor are locals, so references passed to `check` are only valid during
    // this call.
    check (editor, editor.getAboutPanel());
}

// Shared by the three parameterised suites and by the placement test that loops over every
// product.
const Product products[] {
    { "Miradel", MiradelAudioProcessorEditor::texts,
      "HighPass filter designed to process only the side part of a stereo signal.",
      "v1.3\r\n(b0001.59bff5a)",
      withEditor<MiradelAudioProcessor, MiradelAudioProcessorEditor> },
    { "Tarnvel", TarnvelAudioProcessorEditor::texts,
      "Simple variable slope High Pass filter.",
      "v1.3\r\n(b0001.7aa6a2f)",
      withEditor<TarnvelAudioProcessor, TarnvelAudioProcessorEditor> },
};

// Short names for tests that need one product's texts; the first is AboutLayerInEditor's default.
const veskon::EditorTexts& miradelTexts = MiradelAudioProcessorEditor::texts;
const veskon::EditorTexts& tarnvelTexts = TarnvelAudioProcessorEditor::texts;

class AboutTexts : public ::testing::TestWithParam<Product>
{
};

// Checks the labels, the component names and the content's split into exactly three paragraphs.
TEST_P (AboutTexts, NameVersionBuildAndThreeParagraphs)
{
    const auto& product = GetParam();
    const auto& texts = product.texts;
    veskon::VK_NewAboutComponent layer (texts);
    const auto& panel = layer.panel;

    EXPECT_STREQ (texts.displayName, product.name);
    EXPECT_EQ (panel.productLabel.getText(), product.name);
    EXPECT_EQ (panel.versionLabel.getText(), product.version);
    EXPECT_FALSE (panel.footerLabel.getText().isEmpty());
    EXPECT_EQ (panel.closeButton.getButtonText(), "x");

    EXPECT_EQ (panel.contentBox.getName(), "contentBox");
    EXPECT_EQ (panel.versionLabel.getName(), "versionLabel");
    EXPECT_EQ (panel.footerLabel.getName(), "footerLabel");

    // Built by the static maker apart from any panel, so the comparison with contentBox shows that
    // the panel displays this same text.
    const auto content = veskon::VK_AboutGUI::makeContentText (texts);
    juce::StringArray paragraphs;
    // addTokens splits on single characters, so the blank-line pair is first turned into one
    // marker character: "A\r\n\r\nB\r\n\r\nC" becomes "A\x01B\x01C" and yields three tokens.
    paragraphs.addTokens (content.replace ("\r\n\r\n", "\x01"), "\x01", "");
    // ASSERT stops the test before paragraphs[1] and [2] are read when there are fewer than three;
    // the whole content is printed on failure.
    ASSERT_EQ (paragraphs.size(), 3) << content;
    EXPECT_EQ (paragraphs[0], product.sentence);
    EXPECT_TRUE (paragraphs[1].isNotEmpty() && paragraphs[2].isNotEmpty());
    // containsAnyOf tests each character, so this proves that no CR or LF is left inside a
    // paragraph: the blank-line pairs are the only breaks.
    EXPECT_FALSE (paragraphs.joinIntoString ("").containsAnyOf ("\r\n"));

    // The text box keeps line ends as single new-line characters.
    EXPECT_EQ (panel.contentBox.getText(), content.replace ("\r\n", "\n"));
}

// A read-only box must ignore typing and deleting.
TEST_P (AboutTexts, ContentCannotBeTypedInto)
{
    veskon::VK_NewAboutComponent layer (GetParam().texts);
    auto& contentBox = layer.panel.contentBox;
    const auto before = contentBox.getText();

    EXPECT_TRUE (contentBox.isReadOnly());
    EXPECT_TRUE (contentBox.isMultiLine());

    // Key presses go straight to keyPressed, with no window or focus needed; the first carries
    // both key code and text character 'a'.
    contentBox.keyPressed (juce::KeyPress ('a', {}, 'a'));
    contentBox.keyPressed (juce::KeyPress (juce::KeyPress::backspaceKey));
    EXPECT_EQ (contentBox.getText(), before);
}

// Names each instance after its product rather than its index.
INSTANTIATE_TEST_SUITE_P (Products, AboutTexts, ::testing::ValuesIn (products), [] (const auto& testInfo)
                          { return std::string (testInfo.param.name); });

//==============================================================================
struct LayerCase
{
    // The size handed to withEditor.
    int editorWidth, editorHeight;
    // Expected panel rectangle in editor coordinates.
    juce::Rectangle<int> panelBounds; // in the editor
};

/** The layer as the editor lays it out: its whole area, the panel at 180 x 340. */
struct AboutLayerInEditor
{
    // The texts default to the first product's when a test does not care which.
    explicit AboutLayerInEditor (int width, int height, const veskon::EditorTexts& texts = miradelTexts)
        : editor (width, height),
          layer (texts)
    {
        // The layer is added hidden, and its panel size is set before setBounds, so any layout
        // that setBounds triggers already uses 180 x 340.
        editor.addChildComponent (layer);
        layer.setPanelSize (180, 340);
        layer.setBounds (editor.getLocalBounds());
        layer.setVisible (true);
    }

    // Maps a component's own bounds through its parents into editor coordinates.
    juce::Rectangle<int> inEditor (const juce::Component& component) const
    {
        return editor.getLocalArea (&component, component.getLocalBounds());
    }

    // Declared before the layer, so members are destroyed in reverse and the layer goes before the
    // editor it was added to.
    EditorStandIn editor;
    veskon::VK_NewAboutComponent layer;
};

// Runs every product at every size; each case must centre the panel, cover the editor with the
// layer and keep the close button clickable.
TEST (AboutLayer, PanelIsCentredAndInsideEveryProductsEditor)
{
    // Centred: (200 - 180) / 2 = 10 and (520 - 340) / 2 = 90; (300 - 180) / 2 = 60 and (780 - 340)
    // / 2 = 220; at 133 wide the panel takes the full width, and y is (346 - 340) / 2 = 3.
    const LayerCase cases[] {
        { 200, 520, { 10, 90, 180, 340 } },
        { 300, 780, { 60, 220, 180, 340 } },
        // Narrower than the panel: as wide as the editor.
        { 133, 346, { 0, 3, 133, 340 } },
    };

    for (const auto& product : products)
        for (const auto& layerCase : cases)
            product.withEditor (layerCase.editorWidth, layerCase.editorHeight, [&] (juce::AudioProcessorEditor& editor, veskon::VK_NewAboutComponent& layer)
                                {
                SCOPED_TRACE (product.name + (" at " + std::to_string (layerCase.editorWidth)));
                const auto inEditor = [&] (const juce::Component& component)
                { return editor.getLocalArea (&component, component.getLocalBounds()); };

                // The layer covers the whole editor so it can catch clicks anywhere.
                EXPECT_EQ (layer.getBounds(), editor.getLocalBounds());
                EXPECT_EQ (inEditor (layer.panel), layerCase.panelBounds);
                // Last child means top of the z-order, so the layer lies over every other control.
                EXPECT_EQ (editor.getIndexOfChildComponent (&layer), editor.getNumChildComponents() - 1);

                // The close button can be reached at every size.
                const auto closeButton = inEditor (layer.panel.closeButton);
                EXPECT_TRUE (editor.getLocalBounds().contains (closeButton)) << closeButton.toString();
                // getComponentAt skips invisible components, so both are shown before the hit
                // test.
                editor.setVisible (true);
                layer.setVisible (true);
                // The button's centre must hit the button itself and not a sibling or the layer.
                EXPECT_EQ (editor.getComponentAt (closeButton.getCentre()), &layer.panel.closeButton); });
}

// Fixed positions inside a 180-wide panel in a 200 x 520 editor.
TEST (AboutPanel, ElementsAtTheirPlacesInA180WidePanel)
{
    AboutLayerInEditor about (200, 520);
    const auto& panel = about.layer.panel;

    // The close button in the corner, the logo at its own size below it, the texts below the logo.
    EXPECT_EQ (panel.closeButton.getBounds(), juce::Rectangle<int> (154, 2, 24, 24));
    // ASSERT so that sizes are not compared on a logo image that failed to load.
    ASSERT_TRUE (panel.logoImage.isValid());
    // The image's own size; getLogoBounds gives where it is drawn.
    EXPECT_EQ (panel.logoImage.getBounds(), juce::Rectangle<int> (0, 0, 165, 32));
    // x is (180 - 165) / 2 = 7.5, shown as 8; y is 2 + 24 + 4 = 30, below the close button.
    EXPECT_EQ (panel.getLogoBounds(), juce::Rectangle<int> (8, 30, 165, 32));
    EXPECT_EQ (panel.productLabel.getBounds(), juce::Rectangle<int> (0, 70, 180, 15));
    EXPECT_EQ (panel.versionLabel.getBounds(), juce::Rectangle<int> (0, 88, 180, 25));
    // The box ends at 123 + 191 = 314, clear of the footer at 320, which ends at 335 inside the
    // 340 height.
    EXPECT_EQ (panel.contentBox.getBounds(), juce::Rectangle<int> (3, 123, 177, 191));
    EXPECT_EQ (panel.footerLabel.getBounds(), juce::Rectangle<int> (0, 320, 180, 15));
}

/** The panel's geometry in each product's editor at the three sizes the scale rule fits. */
class AboutPanelAtEverySize : public ::testing::TestWithParam<Product>
{
};

// A TextEditor's scroll bars belong to its internal Viewport child, so the first Viewport's
// vertical bar is returned; nullptr if there is none.
juce::ScrollBar* verticalScrollBarOf (juce::TextEditor& box)
{
    for (auto* child : box.getChildren())
        if (auto* viewport = dynamic_cast<juce::Viewport*> (child))
            return &viewport->getVerticalScrollBar();

    return nullptr;
}

/** Where the panel's own painting differs from its grey ground, inside its
    1-pixel edge: the logo as drawn, in the panel. */
juce::Rectangle<int> drawnLogoBounds (veskon::VK_AboutGUI& panel)
{
    // A cleared ARGB image the panel's size; only the panel's own paint goes into it, not its
    // children.
    juce::Image image (juce::Image::ARGB, panel.getWidth(), panel.getHeight(), true);
    {
        // The Graphics lives in its own block, so it is released before pixels are read.
        juce::Graphics g (image);
        panel.paint (g);
    }

    // The panel's ground colour, the same one checked in the snapshot test.
    const juce::Colour ground (0xFF393A3C);
    juce::Rectangle<int> drawn;

    // Skips the outer ring of pixels, so the panel's 1-pixel edge never counts as logo.
    for (int y = 1; y < image.getHeight() - 1; ++y)
        for (int x = 1; x < image.getWidth() - 1; ++x)
        {
            const auto pixel = image.getPixelAt (x, y);

            // Sums the channel differences and ignores alpha; a pixel off by 7 in red only sums to
            // 7 and still counts as ground.
            if (std::abs (pixel.getRed() - ground.getRed()) + std::abs (pixel.getGreen() - ground.getGreen()) + std::abs (pixel.getBlue() - ground.getBlue()) > 12)
                drawn = drawn.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : drawn.getUnion ({ x, y, 1, 1 });
        }

    // Empty when nothing in the panel differs from its ground.
    return drawn;
}

/** An editor size and what the panel shows in it, worked out by hand: the
    panel is 180 wide, or the editor's width where that is less; the close
    button a 24-pixel square 2 pixels in from the top right; the logo 4 pixels
    below it, at its own 165 x 32 where that leaves 7 pixels either side, else
    7 pixels in from both sides and scaled in proportion. The logo's ink covers
    its image from (2, 2) to (150, 29), so that is what shows of it. */
struct PanelAtSize
{
    // The editor size passed to withEditor.
    int editorWidth, editorHeight;
    // Expected close button and logo ink, both in panel coordinates.
    juce::Rectangle<int> closeButton, drawnLogo;
};

TEST_P (AboutPanelAtEverySize, LogoInProportionWithinMarginsCloseButtonClearAndTextWithoutScrolling)
{
    const auto& product = GetParam();
    // At 200 and 300 the panel stays 180 wide and the logo is unscaled at (8, 30), so its ink
    // starts at (10, 32) and both rows match.
    const PanelAtSize sizes[] {
        // 119 / 165 of the ink, from (7, 30): x 8.4 to 115.9, y 31.4 to 51.6.
        { 133, 346, { 107, 2, 24, 24 }, { 8, 31, 108, 21 } },
        { 200, 520, { 154, 2, 24, 24 }, { 10, 32, 149, 28 } },
        { 300, 780, { 154, 2, 24, 24 }, { 10, 32, 149, 28 } },
    };

    for (const auto& size : sizes)
    {
        product.withEditor (size.editorWidth, size.editorHeight, [&] (juce::AudioProcessorEditor& editor, veskon::VK_NewAboutComponent& layer)
                            {
            SCOPED_TRACE (product.name + (" at " + std::to_string (size.editorWidth)));
            editor.setVisible (true);
            layer.setVisible (true);
            auto& panel = layer.panel;
            // Panel-local, like every rectangle compared below.
            const auto panelArea = panel.getLocalBounds();
            const auto closeButton = panel.closeButton.getBounds();
            const auto logo = drawnLogoBounds (panel);

            // The whole logo shows, in proportion, at its place (resampling may blur an edge by a pixel).
            EXPECT_NEAR (logo.getX(), size.drawnLogo.getX(), 1) << logo.toString();
            EXPECT_NEAR (logo.getY(), size.drawnLogo.getY(), 1) << logo.toString();
            EXPECT_NEAR (logo.getRight(), size.drawnLogo.getRight(), 1) << logo.toString();
            EXPECT_NEAR (logo.getBottom(), size.drawnLogo.getBottom(), 1) << logo.toString();
            // At least 7 pixels on both sides, as the scale rule requires.
            EXPECT_GE (logo.getX(), 7);
            EXPECT_GE (panelArea.getRight() - logo.getRight(), 7);

            // The close button is a 24-pixel square in the corner, clear of the
            // logo and of every label, and a click in it reaches it.
            EXPECT_EQ (closeButton, size.closeButton);
            EXPECT_FALSE (closeButton.intersects (logo)) << closeButton.toString() << " / " << logo.toString();
            // The casts give the initializer list a single element type.
            for (const juce::Component* text : { (juce::Component*) &panel.productLabel, (juce::Component*) &panel.versionLabel,
                                                 (juce::Component*) &panel.contentBox, (juce::Component*) &panel.footerLabel })
            {
                EXPECT_FALSE (closeButton.intersects (text->getBounds())) << text->getName();
                EXPECT_FALSE (logo.intersects (text->getBounds())) << text->getName();
                EXPECT_TRUE (panelArea.contains (text->getBounds())) << text->getName();
            }
            // The button is compared in panel coordinates but hit-tested in editor coordinates.
            const auto buttonInEditor = editor.getLocalArea (&panel, closeButton);
            EXPECT_EQ (editor.getComponentAt (buttonInEditor.getCentre()), &panel.closeButton);

            // The three paragraphs fit: no scroll bar, and no line reaches past the box,
            // in type no smaller than 9 pixels.
            auto& box = panel.contentBox;
            // The text's height and width fit the box, so neither direction needs scrolling.
            EXPECT_LE (box.getTextHeight(), box.getHeight());
            EXPECT_LE (box.getTextWidth(), box.getWidth());
            auto* scrollBar = verticalScrollBarOf (box);
            // ASSERT stops the test before a null scroll bar is dereferenced.
            ASSERT_NE (scrollBar, nullptr);
            EXPECT_FALSE (scrollBar->isVisible());
            // Fitting by shrinking the type below 9 pixels does not count.
            EXPECT_GE (box.getFont().getHeight(), 9.0f); });
    }
}

INSTANTIATE_TEST_SUITE_P (Products, AboutPanelAtEverySize, ::testing::ValuesIn (products), [] (const auto& testInfo)
                          { return std::string (testInfo.param.name); });

// Without a layout from the editor, the layer keeps its default panel size for these texts.
TEST (AboutPanel, SizeBeforeTheEditorsFirstLayout)
{
    veskon::VK_NewAboutComponent layer (tarnvelTexts);
    EXPECT_EQ (layer.panelWidth, 285);
    EXPECT_EQ (layer.panelHeight, 340);

    layer.setBounds (0, 0, 400, 600);
    // Centred: (400 - 285) / 2 = 57.5, shown as 57, and (600 - 340) / 2 = 130.
    EXPECT_EQ (layer.panel.getBounds(), juce::Rectangle<int> (57, 130, 285, 340));
}

TEST (AboutPanel, LogoFitsANarrowPanelWhole)
{
    AboutLayerInEditor about (133, 346);
    // 133 wide leaves 133 - 2 × 7 = 119 for the logo; its height is 32 × 119 / 165 ≈ 23.
    EXPECT_EQ (about.layer.panel.getLogoBounds(), juce::Rectangle<int> (7, 30, 119, 23));
}

TEST (AboutPanel, DrawsTheLayerThePanelAndTheLogo)
{
    AboutLayerInEditor about (200, 520);
    // Renders the editor with its children, the layer included.
    const auto snapshot = about.editor.createComponentSnapshot (about.editor.getLocalBounds(), true, 1.0f);

    // White under black at 20 %: 255 * 0.8, give or take rounding.
    const auto layerPixel = snapshot.getPixelAt (3, 3);
    EXPECT_NEAR (layerPixel.getRed(), 204, 1);
    EXPECT_NEAR (layerPixel.getGreen(), 204, 1);
    EXPECT_NEAR (layerPixel.getBlue(), 204, 1);

    // Panel ground between the version and the text.
    EXPECT_EQ (snapshot.getPixelAt (12, 90 + 100), juce::Colour (0xFF393A3C));

    // The logo's pixels, drawn unscaled at (8, 30) of the panel.
    const auto& logo = about.layer.panel.logoImage;
    // Counts the logo's fully opaque pixels and how many of them appear unchanged in the snapshot.
    int matching = 0, opaque = 0;

    for (int y = 0; y < logo.getHeight(); ++y)
        for (int x = 0; x < logo.getWidth(); ++x)
            if (logo.getPixelAt (x, y).getAlpha() == 255)
            {
                ++opaque;
                // Panel at (10, 90) in the editor plus logo at (8, 30) in the panel; alpha is
                // forced to 255 to match the opaque snapshot.
                matching += snapshot.getPixelAt (10 + 8 + x, 90 + 30 + y) == logo.getPixelAt (x, y).withAlpha ((juce::uint8) 255) ? 1 : 0;
            }

    // Keeps the test from passing on a logo with hardly any opaque pixels.
    ASSERT_GT (opaque, 100);
    EXPECT_EQ (matching, opaque);
}

// Clicks outside the panel must not reach controls beneath the layer, and the close button must
// hide the layer, each time it is shown.
TEST (AboutPanel, CloseButtonHidesTheLayerAndTheLayerTakesOtherClicks)
{
    AboutLayerInEditor about (200, 520);
    juce::TextButton underneath;
    underneath.setBounds (0, 0, 8, 8);
    about.editor.addAndMakeVisible (underneath);
    // Puts the layer back above the button added after it, without taking focus.
    about.layer.toFront (false);
    int clicksUnderneath = 0;
    underneath.onClick = [&]
    { ++clicksUnderneath; };

    // Outside the panel, on a control under the layer: nothing happens.
    ui_testing::clickThroughPeer (about.editor, { 4.0f, 4.0f });
    EXPECT_EQ (clicksUnderneath, 0);
    EXPECT_TRUE (about.layer.isVisible());

    // (12, 12) is the centre of the 24-pixel button in its own coordinates.
    ui_testing::clickThroughPeer (about.layer.panel.closeButton, { 12.0f, 12.0f });
    EXPECT_FALSE (about.layer.isVisible());
    EXPECT_TRUE (about.editor.isVisible());

    // Shown again from the menu, it closes again.
    about.layer.setVisible (true);
    ui_testing::clickThroughPeer (about.layer.panel.closeButton, { 12.0f, 12.0f });
    EXPECT_FALSE (about.layer.isVisible());
}

//==============================================================================
struct MenuRow
{
    juce::String text;
    // Submenu rows are stored with 0 so that comparisons ignore their id.
    int itemId; // 0 for a separator or a sub-menu
    bool separator;
    int subMenuSize; // entries of a sub-menu, else 0
};

// Equal only when all four fields match, so gtest can compare vectors of rows.
bool operator== (const MenuRow& a, const MenuRow& b)
{
    return a.text == b.text && a.itemId == b.itemId && a.separator == b.separator && a.subMenuSize == b.subMenuSize;
}

std::ostream& operator<< (std::ostream& stream, const MenuRow& row)
{
    return stream << "{\"" << row.text << "\", " << row.itemId << (row.separator ? ", separator" : "") << ", sub " << row.subMenuSize << "}";
}

// Flattens one level of a menu; a submenu row records only the count of its submenu's own entries.
std::vector<MenuRow> rowsOf (const juce::PopupMenu& menu)
{
    std::vector<MenuRow> rows;

    for (juce::PopupMenu::MenuItemIterator iterator (menu); iterator.next();)
    {
        const auto& item = iterator.getItem();
        int subMenuSize = 0;

        if (item.subMenu != nullptr)
            subMenuSize = (int) rowsOf (*item.subMenu).size();

        rows.push_back ({ item.text, item.subMenu != nullptr ? 0 : item.itemID, item.isSeparator, subMenuSize });
    }

    return rows;
}

// Returns the submenu of the first item with this text, or nullptr when no item has that text or
// it has no submenu.
const juce::PopupMenu* subMenuOf (const juce::PopupMenu& menu, const juce::String& name)
{
    for (juce::PopupMenu::MenuItemIterator iterator (menu); iterator.next();)
        if (iterator.getItem().text == name)
            return iterator.getItem().subMenu.get();

    return nullptr;
}

TEST (LogoMenu, EntriesInOrderWithTheirIdsAndSeparators)
{
    juce::ComboBox box;
    // Fills the combo box's root menu, which is then read back row by row.
    veskon::addLogoMenuItems (box);

    const std::vector<MenuRow> expected {
        { "Visit Veskon Website", 1, false, 0 },
        { "Open Online Manual", 2, false, 0 },
        { "", 0, true, 0 },
        { "Veskon Online", 0, false, 4 },
        { "", 0, true, 0 },
        { "About", 4, false, 0 },
        { "", 0, true, 0 },
        { "Settings", 5, false, 0 },
        { "", 0, true, 0 },
    };
    EXPECT_EQ (rowsOf (*box.getRootMenu()), expected);

    const auto* online = subMenuOf (*box.getRootMenu(), "Veskon Online");
    ASSERT_NE (online, nullptr);
    const std::vector<MenuRow> expectedOnline {
        { "Veskon YouTube", 100, false, 0 },
        { "Facebook Page", 101, false, 0 },
        { "Facebook User Group", 102, false, 0 },
        { "Veskon User Area", 103, false, 0 },
    };
    EXPECT_EQ (rowsOf (*online), expectedOnline);

    // The editor chooses by id, sub-menu entries included.
    box.setSelectedId (102, juce::dontSendNotification);
    EXPECT_EQ (box.getText(), "Facebook User Group");
}

class LogoMenuLinks : public ::testing::TestWithParam<Product>
{
};

// Every item with an address opens it through the opener, every other item opens nothing, and
// repeated choices open again.
TEST_P (LogoMenuLinks, EveryEntryOpensItsAddressThroughTheOpener)
{
    const auto& texts = GetParam().texts;
    juce::ComboBox box;
    veskon::addLogoMenuItems (box);

    std::vector<juce::URL> opened;
    // Records each URL instead of opening it.
    const veskon::LinkOpener recordingOpener = [&] (const juce::URL& url)
    { opened.push_back (url); };

    // Ids missing from this map, such as About and Settings, must open nothing.
    const std::map<int, juce::String> expected {
        { 1, veskon::links::website },
        { 2, texts.manualUrl },
        { 100, veskon::links::youTube },
        { 101, veskon::links::facebookPage },
        { 102, veskon::links::facebookGroup },
        { 103, veskon::links::userArea },
    };

    // The second argument makes the iterator descend into submenus; separators and submenu headers
    // have id 0 and are skipped.
    for (juce::PopupMenu::MenuItemIterator iterator (*box.getRootMenu(), true); iterator.next();)
    {
        const auto itemId = iterator.getItem().itemID;

        if (itemId == 0)
            continue;

        SCOPED_TRACE (itemId);
        opened.clear();
        const auto link = expected.find (itemId);
        const bool isLink = link != expected.end();

        // Returns true exactly for ids with an address, and linkForItem is empty for all others.
        EXPECT_EQ (veskon::openLinkForItem (itemId, texts, recordingOpener), isLink);
        EXPECT_EQ (veskon::linkForItem (itemId, texts).isEmpty(), ! isLink);

        // Chosen twice in a row, it opens twice.
        veskon::openLinkForItem (itemId, texts, recordingOpener);

        if (! isLink)
        {
            EXPECT_TRUE (opened.empty());
            continue;
        }

        ASSERT_EQ (opened.size(), 2u);
        // toString (false) leaves out any parameters before the comparison with the plain address.
        EXPECT_EQ (opened[0].toString (false), link->second);
        EXPECT_EQ (opened[1].toString (false), link->second);
    }
}

INSTANTIATE_TEST_SUITE_P (Products, LogoMenuLinks, ::testing::ValuesIn (products), [] (const auto& testInfo)
                          { return std::string (testInfo.param.name); });

// Checks that every address is unique, uses https and is a well-formed URL, and that each manual
// ends in .pdf.
TEST (LogoMenu, AddressesAreDistinctSecureAndTheManualsArePdfDocuments)
{
    const juce::StringArray addresses { veskon::links::website, veskon::links::youTube, veskon::links::facebookPage,
                                        veskon::links::facebookGroup, veskon::links::userArea,
                                        veskon::links::miradelManual, veskon::links::tarnvelManual };
    juce::StringArray distinct (addresses);
    // A case-sensitive pass; equal sizes mean no address appears twice.
    distinct.removeDuplicates (false);
    EXPECT_EQ (distinct.size(), addresses.size());

    for (const auto& address : addresses)
    {
        EXPECT_TRUE (address.startsWith ("https://")) << address;
        EXPECT_TRUE (juce::URL (address).isWellFormed()) << address;
    }

    // The manual addresses are plain C strings, so they are wrapped in juce::String for the suffix
    // test.
    for (const auto* manual : { veskon::links::miradelManual, veskon::links::tarnvelManual })
        EXPECT_TRUE (juce::String (manual).endsWithIgnoreCase (".pdf")) << manual;
}

} // namespace
