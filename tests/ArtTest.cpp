/*
 * Checks each product's embedded editor art at every art size. The checks cover image sizes, a
 * twelve-frame knob strip whose pointer turns evenly and points at legend labels, switch states
 * that grow brighter from off to on, and switch images that sit in dark slots without overlapping.
 * A last test checks that the art generator reproduces the embedded PNGs pixel for pixel. Images
 * are fetched through each product's resource lookup. The checks measure pixel alpha, saturation
 * and brightness, with distances scaled from the reference knob art, which is 256 pixels wide.
 */
#include "ArtGenerator.h"
#include "EditorArt.h"
#include "EditorLayout.h"
#include "EditorScale.h"
#include "MiradelArt.h"
#include "TarnvelArt.h"
#include "VeskonArt.h"

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <vector>

namespace
{
namespace layout = veskon::layout;

using ResourceLookup = const char* (*) (const char*, int&);

/** The embedded PNG that the products and their tests use for `fileName`. */
juce::Image embeddedImage (ResourceLookup lookup, const juce::String& fileName)
{
    int size = 0;
    // The resource name replaces dots with underscores, so "logo.png" is looked up as "logo_png".
    // A missing resource gives an invalid image, and the tests then fail on isValid.
    const auto* data = lookup (fileName.replaceCharacter ('.', '_').toRawUTF8(), size);
    return data == nullptr ? juce::Image() : juce::ImageFileFormat::loadFrom (data, (size_t) size);
}

/** An editor size with art of its own, or the reference size with the
    reference art; what its images measure; and how many of the art's pixels
    make one pixel of the editor. */
struct ArtSize
{
    layout::Size editor;
    layout::Size background, knobFrame, button;
    // 2 where the art is drawn at double resolution, 1 where the art has the editor's own pixels.
    int artPixelsPerEditorPixel;
};

std::ostream& operator<< (std::ostream& out, const ArtSize& size)
{
    return out << size.editor.width << " x " << size.editor.height;
}

// The first row is the 200 by 520 reference editor with double-size art, 400 by 1040. The other
// two rows have art drawn at exactly their editor's pixels.
const ArtSize artSizes[] {
    { { 200, 520 }, { 400, 1040 }, { 256, 230 }, { 60, 46 }, 2 },
    { { 133, 346 }, { 133, 346 }, { 85, 76 }, { 20, 15 }, 1 },
    { { 300, 780 }, { 300, 780 }, { 192, 172 }, { 45, 34 }, 1 },
};

/** One product's embedded art and where its editor puts the switches. */
struct ProductArtUnderTest
{
    const char* name;
    ResourceLookup lookup;
    // Returns every switch's bounds in editor pixels, in the same order and by the same placement
    // calls as the editor.
    std::function<std::vector<juce::Rectangle<int>> (const veskon::EditorScale&)> placeButtons;
};

std::ostream& operator<< (std::ostream& out, const ProductArtUnderTest& product)
{
    return out << product.name;
}

std::vector<ProductArtUnderTest> productsUnderTest()
{
    const auto button = [] (const veskon::EditorScale& scale, layout::Point position)
    { return scale.placeArt (position, layout::buttonImage); };

    return { { "Miradel", MiradelArt::getNamedResource, [button] (const veskon::EditorScale& scale)
               { return std::vector<juce::Rectangle<int>> { button (scale, layout::butterworthButton), button (scale, layout::besselButton),
                                                            button (scale, layout::miradelSlope12Button), button (scale, layout::miradelSlope24Button),
                                                            button (scale, layout::bottomSwitch) }; } },
             { "Tarnvel", TarnvelArt::getNamedResource, [button] (const veskon::EditorScale& scale)
               {
                   std::vector<juce::Rectangle<int>> buttons { button (scale, layout::butterworthButton), button (scale, layout::besselButton) };
                   // The slope buttons are placed in a row with placeInRow, the same way the
                   // editor lays them out.
                   for (int i = 0; i < layout::tarnvelSlopeButtons; ++i)
                       buttons.push_back (scale.placeInRow (layout::tarnvelFirstSlopeButton, layout::buttonImage, layout::tarnvelSlopeStep, i));
                   buttons.push_back (button (scale, layout::bottomSwitch));
                   return buttons;
               } } };
}

// Ordered from darkest to brightest, as the brightness test expects.
const char* const buttonImages[] { "button_off", "button_over", "button_on" };

juce::Rectangle<int> frameBounds (const juce::Image& strip, int frame)
{
    // Frame height is strip height divided by knobFrames. For example, a strip 2760 pixels tall
    // with 12 frames gives frames 230 pixels tall.
    const auto height = strip.getHeight() / layout::knobFrames;
    return { 0, frame * height, strip.getWidth(), height };
}

/** Centre of the knob's body in frame `frame`: the middle of its opaque pixels. */
juce::Point<float> bodyCentre (const juce::Image& strip, int frame)
{
    const auto bounds = frameBounds (strip, frame);
    // Averages the frame-local coordinates of fully opaque pixels; a frame with no such pixel
    // divides by zero and gives NaN.
    double sumX = 0.0, sumY = 0.0, count = 0.0;
    for (int y = 0; y < bounds.getHeight(); ++y)
        for (int x = 0; x < bounds.getWidth(); ++x)
            if (strip.getPixelAt (x, bounds.getY() + y).getAlpha() == 255)
            {
                sumX += x;
                sumY += y;
                count += 1.0;
            }
    return { (float) (sumX / count), (float) (sumY / count) };
}

/** Angle of frame `frame`'s pointer, clockwise from twelve o'clock in
    degrees: the knob is grey, the pointer the only coloured part. */
float pointerAngle (const juce::Image& strip, int frame)
{
    const auto centre = bodyCentre (strip, frame);
    const auto bounds = frameBounds (strip, frame);
    double sumX = 0.0, sumY = 0.0;
    for (int y = 0; y < bounds.getHeight(); ++y)
        for (int x = 0; x < bounds.getWidth(); ++x)
        {
            const auto colour = strip.getPixelAt (x, bounds.getY() + y);
            if (colour.getAlpha() == 255 && colour.getSaturation() > 0.5f && colour.getBrightness() > 0.5f)
            {
                // Sums the offsets of bright, saturated pixels from the body centre; only the
                // direction of this sum matters.
                sumX += x - centre.x;
                sumY += y - centre.y;
            }
        }
    // Image y grows downward, so atan2 (x, -y) measures clockwise from straight up. A pointer to
    // the right gives 90 degrees, and one straight down gives 180 or -180.
    return juce::radiansToDegrees ((float) std::atan2 (sumX, -sumY));
}

/** Where the switch image's visible part lands on the background, in the background's pixels. */
juce::Rectangle<int> visiblePart (const juce::Image& button, juce::Point<int> topLeft)
{
    juce::Rectangle<int> opaque;
    for (int y = 0; y < button.getHeight(); ++y)
        for (int x = 0; x < button.getWidth(); ++x)
            if (button.getPixelAt (x, y).getAlpha() > 0)
                opaque = opaque.getUnion ({ x, y, 1, 1 });
    return opaque + topLeft;
}

float meanBrightness (const juce::Image& image, juce::Rectangle<int> area)
{
    double sum = 0.0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            sum += image.getPixelAt (x, y).getPerceivedBrightness();
    // The area must lie inside the image and be non-empty; an empty area divides by zero.
    return (float) (sum / area.getWidth() / area.getHeight());
}

/** A product's art at each size: the reference art and the art drawn at the
    exact pixels of the smallest and the largest editor. */
class ProductArtTest : public ::testing::TestWithParam<ProductArtUnderTest>
{
protected:
    juce::Image image (const char* name, const ArtSize& size) const
    {
        // The image name and the editor size pick the file through editorArtFileName.
        return embeddedImage (GetParam().lookup, veskon::editorArtFileName (name, size.editor));
    }

    veskon::EditorScale scaleOf (const ArtSize& size) const
    {
        return veskon::EditorScale::forSize (size.editor.width, size.editor.height);
    }
};

INSTANTIATE_TEST_SUITE_P (BothProducts, ProductArtTest, ::testing::ValuesIn (productsUnderTest()), [] (const auto& testInfo)
                          { return std::string (testInfo.param.name); });

TEST_P (ProductArtTest, EveryImageHasItsExactSize)
{
    for (const auto& size : artSizes)
    {
        SCOPED_TRACE (::testing::PrintToString (size));
        const struct
        {
            const char* name;
            layout::Size pixels;
        } cases[] { { "background", size.background },
                    { "knob_strip", { size.knobFrame.width, size.knobFrame.height * 12 } },
                    { "button_off", size.button },
                    { "button_over", size.button },
                    { "button_on", size.button } };
        for (const auto& c : cases)
        {
            const auto decoded = image (c.name, size);
            ASSERT_TRUE (decoded.isValid()) << c.name;
            EXPECT_EQ (decoded.getWidth(), c.pixels.width) << c.name;
            EXPECT_EQ (decoded.getHeight(), c.pixels.height) << c.name;
        }

        // Where the art has the editor's own pixels, every control's art is exactly as large as the control.
        if (size.artPixelsPerEditorPixel == 1)
        {
            const auto scale = scaleOf (size);
            const auto knob = scale.placeArt (layout::frequencyKnob, layout::knobFrame);
            EXPECT_EQ (knob.getWidth(), size.knobFrame.width);
            EXPECT_EQ (knob.getHeight(), size.knobFrame.height);
            // withZeroOrigin compares only width and height, not where the button sits.
            for (const auto& button : GetParam().placeButtons (scale))
                EXPECT_EQ (button.withZeroOrigin(), juce::Rectangle<int> (size.button.width, size.button.height));
        }
    }
}

TEST (MakerLogo, IsEmbeddedAt165By32)
{
    const auto logo = embeddedImage (VeskonArt::getNamedResource, "logo.png");
    ASSERT_TRUE (logo.isValid());
    EXPECT_EQ (logo.getWidth(), 165);
    EXPECT_EQ (logo.getHeight(), 32);
}

TEST_P (ProductArtTest, KnobStripHasTwelveDistinctFramesTransparentAroundTheKnob)
{
    for (const auto& size : artSizes)
    {
        SCOPED_TRACE (::testing::PrintToString (size));
        const auto strip = image ("knob_strip", size);
        ASSERT_EQ (strip.getHeight(), 12 * size.knobFrame.height);
        std::vector<juce::Image> frames;
        for (int frame = 0; frame < 12; ++frame)
        {
            const auto bounds = frameBounds (strip, frame);
            frames.push_back (strip.getClippedImage (bounds).createCopy());
            // A transparent pixel in each corner of every frame.
            for (auto corner : { bounds.getTopLeft(), bounds.getTopRight().translated (-1, 0),
                                 bounds.getBottomLeft().translated (0, -1), bounds.getBottomRight().translated (-1, -1) })
                EXPECT_EQ (strip.getPixelAt (corner.x, corner.y).getAlpha(), 0) << "frame " << frame;
        }

        const auto samePixels = [] (const juce::Image& a, const juce::Image& b)
        {
            for (int y = 0; y < a.getHeight(); ++y)
                for (int x = 0; x < a.getWidth(); ++x)
                    if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                        return false;
            return true;
        };
        // All 66 pairs of the twelve frames must differ somewhere.
        for (size_t a = 0; a < frames.size(); ++a)
            for (size_t b = a + 1; b < frames.size(); ++b)
                EXPECT_FALSE (samePixels (frames[a], frames[b])) << "frames " << a << " and " << b;
    }
}

TEST_P (ProductArtTest, PointerTurnsClockwiseFromLowerLeftToLowerRight)
{
    for (const auto& size : artSizes)
    {
        SCOPED_TRACE (::testing::PrintToString (size));
        const auto strip = image ("knob_strip", size);
        std::vector<float> angles;
        for (int frame = 0; frame < 12; ++frame)
            angles.push_back (pointerAngle (strip, frame));

        // 12 Hz at the lower left, 1 kHz at the lower right, evenly turning
        // clockwise; a pointer of fewer pixels gives a coarser angle.
        EXPECT_GT (angles.front(), -180.0f);
        EXPECT_LT (angles.front(), -90.0f);
        EXPECT_GT (angles.back(), 90.0f);
        EXPECT_LT (angles.back(), 180.0f);
        // The full turn is divided over the 11 gaps between the 12 frames.
        const auto step = (angles.back() - angles.front()) / 11.0f;
        // Two degrees at the reference width of 256, growing as the strip narrows. For example,
        // width 85 allows about 6.02 degrees and width 192 about 2.67.
        const auto tolerance = 2.0f * 256.0f / (float) strip.getWidth();
        for (size_t frame = 1; frame < angles.size(); ++frame)
            EXPECT_NEAR (angles[frame] - angles[frame - 1], step, tolerance) << "frame " << frame;
    }
}

TEST_P (ProductArtTest, EveryPointerPointsAtALegendLabel)
{
    // Along the pointer's direction the background shows, outside the knob, a
    // tick mark and then the label's ink: two separate runs of bright pixels.
    for (const auto& size : artSizes)
    {
        SCOPED_TRACE (::testing::PrintToString (size));
        const auto strip = image ("knob_strip", size);
        const auto background = image ("background", size);
        // The knob's place on the background, as the editor of this size puts it.
        const auto knob = scaleOf (size).placeArt (layout::frequencyKnob, layout::knobFrame).getPosition() * size.artPixelsPerEditorPixel;
        // The reference art's distances, in this art's pixels.
        const auto pixelsPerReferencePixel = (float) strip.getWidth() / 256.0f;

        for (int frame = 0; frame < 12; ++frame)
        {
            const auto centre = bodyCentre (strip, frame) + knob.toFloat();
            const auto angle = juce::degreesToRadians (pointerAngle (strip, frame));
            int runs = 0;
            bool inInk = false;
            // Walks outward from 74 to 150 reference pixels in half-pixel steps, past the knob
            // body, scaled to this art.
            for (float radius = 74.0f; radius < 150.0f; radius += 0.5f)
            {
                const auto point = centre.getPointOnCircumference (radius * pixelsPerReferencePixel, angle).roundToInt();
                // Well above the panel (about 0.2); the small art's thin strokes are grey at their edges.
                const bool ink = background.getPixelAt (point.x, point.y).getPerceivedBrightness() > 0.45f;
                // Counts only rising edges, so one thick stroke counts as a single run.
                runs += ink && ! inInk ? 1 : 0;
                inInk = ink;
            }
            EXPECT_GE (runs, 2) << "frame " << frame << " (" << layout::frequencyLegend[frame] << ")";
        }
    }
}

TEST_P (ProductArtTest, SwitchStatesGetBrighterFromOffToOverToOn)
{
    for (const auto& size : artSizes)
    {
        SCOPED_TRACE (::testing::PrintToString (size));
        // The lamp in the middle of the key: a third of the image's width, a fifth of its height.
        const auto lamp = juce::Rectangle<int> (size.button.width / 3, size.button.height / 5)
                              .withCentre ({ size.button.width / 2, size.button.height / 2 });
        // Starting at -1 lets the first image pass whatever its brightness.
        float previous = -1.0f;
        for (auto* name : buttonImages)
        {
            const auto brightness = meanBrightness (image (name, size), lamp);
            // Each state must be at least 0.05 brighter than the one before it.
            EXPECT_GT (brightness, previous + 0.05f) << name;
            previous = brightness;
        }
    }
}

TEST_P (ProductArtTest, VisibleSwitchesNeverOverlapAndSitInTheirSlots)
{
    for (const auto& size : artSizes)
    {
        SCOPED_TRACE (::testing::PrintToString (size));
        const auto background = image ("background", size);
        const auto buttons = GetParam().placeButtons (scaleOf (size));
        for (auto* name : buttonImages)
        {
            const auto button = image (name, size);
            const auto visibleAt = [&] (size_t index)
            { return visiblePart (button, buttons[index].getPosition() * size.artPixelsPerEditorPixel); };

            for (size_t a = 0; a < buttons.size(); ++a)
            {
                // The slot under a switch is a dark recess in the panel.
                EXPECT_LT (meanBrightness (background, visibleAt (a)), 0.08f) << name << " at switch " << a;
                for (size_t b = a + 1; b < buttons.size(); ++b)
                    EXPECT_FALSE (visibleAt (a).intersects (visibleAt (b))) << name << ": switches " << a << " and " << b;
            }
        }
    }
}

//==============================================================================
class ArtGeneratorTest : public ::testing::Test
{
protected:
    // Removes everything the generator wrote, whether the test passed or not.
    void TearDown() override { folder.deleteRecursively(); }

    // getNonexistentChildFile picks an unused name under the temporary folder, so each run starts
    // from an empty folder.
    const juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                  .getNonexistentChildFile ("veskon-art", "", false);
};

TEST_F (ArtGeneratorTest, RunIntoAnEmptyFolderReproducesTheEmbeddedArt)
{
    ASSERT_TRUE (veskon::artgen::writeAllArt (folder));

    struct Owner
    {
        const char* folder;
        ResourceLookup lookup;
    };
    const Owner owners[] { { "ui/art", VeskonArt::getNamedResource },
                           { "miradel/art", MiradelArt::getNamedResource },
                           { "tarnvel/art", TarnvelArt::getNamedResource } };

    juce::Array<juce::File> written;
    // Searches recursively, so the generator's subfolders are all included.
    folder.findChildFiles (written, juce::File::findFiles, true, "*.png");
    // The logo, and five images at each of three sizes for each product.
    EXPECT_EQ (written.size(), 31);
    for (const auto& file : written)
    {
        const auto path = file.getRelativePathFrom (folder);
        // Matches a file's folder exactly against the known art folders; a PNG anywhere else fails
        // the ASSERT below.
        const auto* owner = std::find_if (std::begin (owners), std::end (owners), [&] (const Owner& o)
                                          { return file.getParentDirectory() == folder.getChildFile (o.folder); });
        ASSERT_NE (owner, std::end (owners)) << path;

        const auto committed = embeddedImage (owner->lookup, file.getFileName());
        const auto generated = juce::ImageFileFormat::loadFrom (file);
        ASSERT_TRUE (committed.isValid()) << path << " is not embedded";
        ASSERT_TRUE (generated.isValid()) << path;
        // The bounds must match before the pixel loop, so both images can be indexed over the same
        // range.
        ASSERT_EQ (committed.getBounds(), generated.getBounds()) << path;

        // Counts differing pixels rather than stopping at the first one, so a failure reports how
        // much has changed.
        int differing = 0;
        for (int y = 0; y < committed.getHeight(); ++y)
            for (int x = 0; x < committed.getWidth(); ++x)
                differing += committed.getPixelAt (x, y) != generated.getPixelAt (x, y) ? 1 : 0;
        EXPECT_EQ (differing, 0) << path << ": run ./scripts/make-art.sh and commit the result";
    }
}

} // namespace
