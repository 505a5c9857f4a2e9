#include "ArtGenerator.h"
#include "EditorLayout.h"
#include "MiradelArt.h"
#include "TarnvelArt.h"
#include "VeskonArt.h"

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <cmath>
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
    const auto* data = lookup (fileName.replaceCharacter ('.', '_').toRawUTF8(), size);
    return data == nullptr ? juce::Image() : juce::ImageFileFormat::loadFrom (data, (size_t) size);
}

/** One product's embedded art and where its editor puts the switches. */
struct ProductArtUnderTest
{
    const char* name;
    ResourceLookup lookup;
    std::vector<layout::Point> buttons;
};

std::ostream& operator<< (std::ostream& out, const ProductArtUnderTest& product)
{
    return out << product.name;
}

std::vector<ProductArtUnderTest> productsUnderTest()
{
    std::vector<layout::Point> tarnvelButtons { layout::butterworthButton, layout::besselButton };
    for (int i = 0; i < layout::tarnvelSlopeButtons; ++i)
        tarnvelButtons.push_back ({ layout::tarnvelFirstSlopeButton.x + i * layout::tarnvelSlopeStep,
                                    layout::tarnvelFirstSlopeButton.y });
    tarnvelButtons.push_back (layout::bottomSwitch);

    return { { "Miradel", MiradelArt::getNamedResource, { layout::butterworthButton, layout::besselButton, layout::miradelSlope12Button, layout::miradelSlope24Button, layout::bottomSwitch } },
             { "Tarnvel", TarnvelArt::getNamedResource, tarnvelButtons } };
}

const char* const buttonFiles[] { "button_off.png", "button_over.png", "button_on.png" };

juce::Rectangle<int> frameBounds (int frame)
{
    return { 0, frame * layout::knobFrame.height, layout::knobFrame.width, layout::knobFrame.height };
}

/** Centre of the knob's body in frame `frame`: the middle of its opaque pixels. */
juce::Point<float> bodyCentre (const juce::Image& strip, int frame)
{
    const auto bounds = frameBounds (frame);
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
    const auto bounds = frameBounds (frame);
    double sumX = 0.0, sumY = 0.0;
    for (int y = 0; y < bounds.getHeight(); ++y)
        for (int x = 0; x < bounds.getWidth(); ++x)
        {
            const auto colour = strip.getPixelAt (x, bounds.getY() + y);
            if (colour.getAlpha() == 255 && colour.getSaturation() > 0.5f && colour.getBrightness() > 0.5f)
            {
                sumX += x - centre.x;
                sumY += y - centre.y;
            }
        }
    return juce::radiansToDegrees ((float) std::atan2 (sumX, -sumY));
}

/** Where the switch image's visible part lands on the background (image pixels). */
juce::Rectangle<int> visiblePart (const juce::Image& button, layout::Point position)
{
    juce::Rectangle<int> opaque;
    for (int y = 0; y < button.getHeight(); ++y)
        for (int x = 0; x < button.getWidth(); ++x)
            if (button.getPixelAt (x, y).getAlpha() > 0)
                opaque = opaque.getUnion ({ x, y, 1, 1 });
    return opaque + juce::Point<int> (position.x * 2, position.y * 2);
}

float meanBrightness (const juce::Image& image, juce::Rectangle<int> area)
{
    double sum = 0.0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            sum += image.getPixelAt (x, y).getPerceivedBrightness();
    return (float) (sum / area.getWidth() / area.getHeight());
}

class ProductArtTest : public ::testing::TestWithParam<ProductArtUnderTest>
{
protected:
    juce::Image image (const char* fileName) const { return embeddedImage (GetParam().lookup, fileName); }
};

INSTANTIATE_TEST_SUITE_P (BothProducts, ProductArtTest, ::testing::ValuesIn (productsUnderTest()), [] (const auto& testInfo)
                          { return std::string (testInfo.param.name); });

TEST_P (ProductArtTest, EveryImageHasItsExactSize)
{
    struct Case
    {
        const char* file;
        layout::Size size;
    };
    const Case cases[] { { "background.png", { 400, 1040 } },
                         { "knob_strip.png", { 256, 2760 } },
                         { "button_off.png", { 60, 46 } },
                         { "button_over.png", { 60, 46 } },
                         { "button_on.png", { 60, 46 } } };
    for (const auto& c : cases)
    {
        const auto decoded = image (c.file);
        ASSERT_TRUE (decoded.isValid()) << c.file;
        EXPECT_EQ (decoded.getWidth(), c.size.width) << c.file;
        EXPECT_EQ (decoded.getHeight(), c.size.height) << c.file;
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
    const auto strip = image ("knob_strip.png");
    ASSERT_EQ (strip.getHeight(), 12 * 230);
    std::vector<juce::Image> frames;
    for (int frame = 0; frame < 12; ++frame)
    {
        const auto bounds = frameBounds (frame);
        frames.push_back (strip.getClippedImage (bounds).createCopy());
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
    for (size_t a = 0; a < frames.size(); ++a)
        for (size_t b = a + 1; b < frames.size(); ++b)
            EXPECT_FALSE (samePixels (frames[a], frames[b])) << "frames " << a << " and " << b;
}

TEST_P (ProductArtTest, PointerTurnsClockwiseFromLowerLeftToLowerRight)
{
    const auto strip = image ("knob_strip.png");
    std::vector<float> angles;
    for (int frame = 0; frame < 12; ++frame)
        angles.push_back (pointerAngle (strip, frame));

    // 12 Hz at the lower left, 1 kHz at the lower right, evenly turning clockwise.
    EXPECT_GT (angles.front(), -180.0f);
    EXPECT_LT (angles.front(), -90.0f);
    EXPECT_GT (angles.back(), 90.0f);
    EXPECT_LT (angles.back(), 180.0f);
    const auto step = (angles.back() - angles.front()) / 11.0f;
    for (size_t frame = 1; frame < angles.size(); ++frame)
        EXPECT_NEAR (angles[frame] - angles[frame - 1], step, 2.0f) << "frame " << frame;
}

TEST_P (ProductArtTest, EveryPointerPointsAtALegendLabel)
{
    // Along the pointer's direction the background shows, outside the knob, a
    // tick mark and then the label's ink: two separate runs of bright pixels.
    const auto strip = image ("knob_strip.png");
    const auto background = image ("background.png");
    for (int frame = 0; frame < 12; ++frame)
    {
        const auto centre = bodyCentre (strip, frame)
                            + juce::Point<float> ((float) layout::frequencyKnob.x * 2.0f, (float) layout::frequencyKnob.y * 2.0f);
        const auto angle = juce::degreesToRadians (pointerAngle (strip, frame));
        int runs = 0;
        bool inInk = false;
        for (float radius = 74.0f; radius < 150.0f; radius += 0.5f)
        {
            const auto point = centre.getPointOnCircumference (radius, angle).roundToInt();
            const bool ink = background.getPixelAt (point.x, point.y).getPerceivedBrightness() > 0.75f;
            runs += ink && ! inInk ? 1 : 0;
            inInk = ink;
        }
        EXPECT_GE (runs, 2) << "frame " << frame << " (" << layout::frequencyLegend[frame] << ")";
    }
}

TEST_P (ProductArtTest, SwitchStatesGetBrighterFromOffToOverToOn)
{
    const auto lamp = juce::Rectangle<int> (20, 10).withCentre ({ 30, 23 });
    float previous = -1.0f;
    for (auto* file : buttonFiles)
    {
        const auto brightness = meanBrightness (image (file), lamp);
        EXPECT_GT (brightness, previous + 0.05f) << file;
        previous = brightness;
    }
}

TEST_P (ProductArtTest, VisibleSwitchesNeverOverlapAndSitInTheirSlots)
{
    const auto background = image ("background.png");
    const auto& buttons = GetParam().buttons;
    for (auto* file : buttonFiles)
    {
        const auto button = image (file);
        for (size_t a = 0; a < buttons.size(); ++a)
        {
            const auto visible = visiblePart (button, buttons[a]);
            // The slot under a switch is a dark recess in the panel.
            EXPECT_LT (meanBrightness (background, visible), 0.08f) << file << " at switch " << a;
            for (size_t b = a + 1; b < buttons.size(); ++b)
                EXPECT_FALSE (visible.intersects (visiblePart (button, buttons[b])))
                    << file << ": switches " << a << " and " << b;
        }
    }
}

//==============================================================================
class ArtGeneratorTest : public ::testing::Test
{
protected:
    void TearDown() override { folder.deleteRecursively(); }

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
    folder.findChildFiles (written, juce::File::findFiles, true, "*.png");
    EXPECT_EQ (written.size(), 11);
    for (const auto& file : written)
    {
        const auto path = file.getRelativePathFrom (folder);
        const auto* owner = std::find_if (std::begin (owners), std::end (owners), [&] (const Owner& o)
                                          { return file.getParentDirectory() == folder.getChildFile (o.folder); });
        ASSERT_NE (owner, std::end (owners)) << path;

        const auto committed = embeddedImage (owner->lookup, file.getFileName());
        const auto generated = juce::ImageFileFormat::loadFrom (file);
        ASSERT_TRUE (committed.isValid()) << path << " is not embedded";
        ASSERT_TRUE (generated.isValid()) << path;
        ASSERT_EQ (committed.getBounds(), generated.getBounds()) << path;

        int differing = 0;
        for (int y = 0; y < committed.getHeight(); ++y)
            for (int x = 0; x < committed.getWidth(); ++x)
                differing += committed.getPixelAt (x, y) != generated.getPixelAt (x, y) ? 1 : 0;
        EXPECT_EQ (differing, 0) << path << ": run ./scripts/make-art.sh and commit the result";
    }
}

} // namespace
