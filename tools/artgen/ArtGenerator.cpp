#include "ArtGenerator.h"

#include "BoldTypeface.h"
#include "EditorArt.h"

#include <algorithm>
#include <cmath>

namespace veskon::artgen
{
namespace
{
namespace colours
{
const juce::Colour panelTop { 0xff383b3e };
const juce::Colour panelBottom { 0xff1b1d1f };
const juce::Colour title { 0xffeef0f1 };
const juce::Colour heading { 0xffa3aab0 };
const juce::Colour label { 0xffe2e5e8 };
const juce::Colour rule { 0xff4d5257 };
const juce::Colour recess { 0xff111213 };
const juce::Colour logoText { 0xffe8eaec };
const juce::Colour logoMark { 0xffd9b066 };
} // namespace colours

// Text sizes in image pixels; the smallest one still reads at one third scale.
constexpr float titleHeight = 52.0f;
constexpr float headingHeight = 22.0f;
constexpr float labelHeight = 24.0f;
constexpr float legendHeight = 23.0f;

/** The visible key inside a 60 x 46 switch image. */
const juce::Rectangle<float> keyInButton { (float) layout::buttonKey.x, (float) layout::buttonKey.y,
                                           (float) layout::buttonKey.width, (float) layout::buttonKey.height };

/** What one set of art is drawn for. The drawing code works in units of the
    reference art's pixels (twice the reference size); the canvas maps units
    onto its image and puts every slot where the editor of its size puts the
    control, so that art drawn at an editor's own pixels lines up with that
    editor's controls to the pixel. */
class Canvas
{
public:
    explicit Canvas (layout::Size editorSizeToUse)
        : editorSize (editorSizeToUse),
          scale (EditorScale::forSize (editorSize.width, editorSize.height)),
          ownPixels (! (editorSize == layout::referenceSize)),
          pixelsPerUnit (ownPixels ? scale.ix : 1.0f)
    {
    }

    const layout::Size editorSize;
    const EditorScale scale;
    /** Drawn at the editor's own pixels, not as the reference art. */
    const bool ownPixels;
    const float pixelsPerUnit;

    /** The background image's size in pixels. */
    layout::Size backgroundSize() const { return ownPixels ? editorSize : layout::backgroundImage; }

    /** The background in units. */
    juce::Rectangle<float> extent() const
    {
        const auto size = backgroundSize();
        return { (float) size.width / pixelsPerUnit, (float) size.height / pixelsPerUnit };
    }

    juce::AffineTransform unitsToPixels() const { return juce::AffineTransform::scale (pixelsPerUnit); }

    /** An area in the editor's pixels, in units: the editor shows the art at a uniform scale of ix. */
    juce::Rectangle<float> fromEditor (juce::Rectangle<float> area) const
    {
        return { area.getX() / scale.ix, area.getY() / scale.ix, area.getWidth() / scale.ix, area.getHeight() / scale.ix };
    }

    /** The visible key of the switch that the editor puts at `button`, in units. */
    juce::Rectangle<float> key (juce::Rectangle<int> button) const
    {
        const auto kx = (float) button.getWidth() / (float) layout::buttonImage.width;
        const auto ky = (float) button.getHeight() / (float) layout::buttonImage.height;
        return fromEditor ({ (float) button.getX() + keyInButton.getX() * kx, (float) button.getY() + keyInButton.getY() * ky,
                             keyInButton.getWidth() * kx, keyInButton.getHeight() * ky });
    }

    juce::Rectangle<float> key (layout::Point buttonPosition) const
    {
        return key (scale.placeArt (buttonPosition, layout::buttonImage));
    }

    std::vector<juce::Rectangle<float>> slopeKeys (const ProductArt& product) const
    {
        std::vector<juce::Rectangle<float>> keys;
        for (const auto& button : product.placeSlopeButtons (scale))
            keys.push_back (key (button));
        return keys;
    }

    juce::Rectangle<int> knobInEditor() const { return scale.placeArt (layout::frequencyKnob, layout::knobFrame); }

    juce::Point<float> dialCentre() const { return fromEditor (knobInEditor().toFloat()).getCentre(); }

    juce::Rectangle<float> logoMenu() const { return fromEditor (scale.place (layout::logoMenu).toFloat()); }

    /** A line `units` wide, but never thinner than one image pixel: thinner
        lines of the small art would break into dashes. */
    float lineWidth (float units) const { return std::max (units, 1.0f / pixelsPerUnit); }
};

/** How far a tray reaches around its keys: room for the 1 to 3 image pixels
    by which the editor's rounding moves a switch at the other two sizes. */
constexpr float trayMargin = 7.0f;

constexpr float knobRadius = layout::knobRadius;
constexpr float tickInnerRadius = layout::dialTickInnerRadius;
constexpr float tickOuterRadius = 92.0f;
/** Legend labels start just outside the tick ring. */
constexpr float legendInnerRadius = 99.0f;

juce::Rectangle<float> circle (juce::Point<float> centre, float radius)
{
    return juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre);
}

juce::Font boldFont (float height, float extraKerning = 0.0f)
{
    auto font = makeBoldFont (height);
    font.setExtraKerningFactor (extraKerning);
    return font;
}

/** The outline of `text` with its baseline at y = 0. */
juce::Path textPath (const juce::String& text, const juce::Font& font)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    juce::Path path;
    glyphs.createPath (path);
    return path;
}

enum class Anchor
{
    left,
    centre
};

/** Draws `text` with the middle of its capital height on `at.y` and its ink
    starting at, or centred on, `at.x`, so that labels line up with the middle
    of their keys whatever the font's spacing. Returns the ink's bounds. */
juce::Rectangle<float> drawText (juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Colour colour, juce::Point<float> at, Anchor anchor)
{
    auto path = textPath (text, font);
    const auto ink = path.getBounds();
    const auto capHeight = -textPath ("H", font).getBounds().getY();
    const auto x = anchor == Anchor::centre ? at.x - ink.getCentreX() : at.x - ink.getX();
    path.applyTransform (juce::AffineTransform::translation (x, at.y + capHeight * 0.5f));
    g.setColour (colour);
    g.fillPath (path);
    return path.getBounds();
}

/** A section title centred on the panel, with a rule to either side. */
void drawHeading (juce::Graphics& g, const Canvas& canvas, const juce::String& text, float centreY)
{
    const auto width = canvas.extent().getWidth();
    const auto ink = drawText (g, text, boldFont (headingHeight, 0.16f), colours::heading,
                               { width * 0.5f, centreY }, Anchor::centre);
    constexpr float gap = 12.0f, edge = 40.0f;
    const auto halfRule = canvas.lineWidth (2.0f) * 0.5f;
    g.setColour (colours::rule);
    g.fillRect (juce::Rectangle<float>::leftTopRightBottom (edge, centreY - halfRule, ink.getX() - gap, centreY + halfRule));
    g.fillRect (juce::Rectangle<float>::leftTopRightBottom (ink.getRight() + gap, centreY - halfRule, width - edge, centreY + halfRule));
}

/** A recess pressed into the panel: shadow along the upper edge, light on the lower lip. */
void drawRecess (juce::Graphics& g, juce::Rectangle<float> area, float corner)
{
    g.setColour (juce::Colours::white.withAlpha (0.08f));
    g.fillRoundedRectangle (area.expanded (1.0f).translated (0.0f, 1.5f), corner + 1.0f);
    g.setColour (colours::recess);
    g.fillRoundedRectangle (area, corner);
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.6f), 0.0f, area.getY(),
                                             juce::Colours::transparentBlack, 0.0f, area.getY() + 10.0f, false));
    g.fillRoundedRectangle (area, corner);
}

/** A tray holding a group of keys, with a darker seat under each key. */
void drawKeyTray (juce::Graphics& g, const std::vector<juce::Rectangle<float>>& keys)
{
    juce::Rectangle<float> all;
    for (const auto& key : keys)
        all = all.isEmpty() ? key : all.getUnion (key);

    drawRecess (g, all.expanded (trayMargin), 8.0f);
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    for (const auto& key : keys)
        g.fillRoundedRectangle (key.expanded (1.5f).translated (0.0f, 1.5f), 6.0f);
}

void drawScrew (juce::Graphics& g, juce::Point<float> centre, float slotAngle)
{
    constexpr float radius = 8.0f;
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.fillEllipse (circle (centre.translated (0.0f, 1.0f), radius + 1.5f));
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff9a9ea2), centre.x - radius, centre.y - radius,
                                             juce::Colour (0xff35383b), centre.x + radius, centre.y + radius, false));
    g.fillEllipse (circle (centre, radius));
    const auto end = juce::Point<float> (0.0f, 0.0f).getPointOnCircumference (radius - 2.0f, slotAngle);
    g.setColour (juce::Colour (0xff18191a));
    g.drawLine ({ centre - end, centre + end }, 2.4f);
}

//==============================================================================
void drawPanel (juce::Graphics& g, const Canvas& canvas)
{
    const auto width = canvas.extent().getWidth(), height = canvas.extent().getHeight();
    g.setGradientFill (juce::ColourGradient (colours::panelTop, 0.0f, 0.0f, colours::panelBottom, 0.0f, height, false));
    g.fillAll();

    // Brushed metal: rows of slightly different brightness, one per image
    // pixel. A fixed seed keeps the picture the same on every run, so the
    // committed files can be checked.
    juce::Random random (0x5eed);
    const auto rowHeight = 1.0f / canvas.pixelsPerUnit;
    for (int y = 0; y < canvas.backgroundSize().height; ++y)
    {
        g.setColour (juce::Colours::white.withAlpha (random.nextFloat() * 0.025f));
        g.fillRect (0.0f, (float) y * rowHeight, width, rowHeight);
    }

    // Bevelled edge: lit from above.
    const auto edge = canvas.lineWidth (2.0f);
    g.setColour (juce::Colours::white.withAlpha (0.12f));
    g.fillRect (0.0f, 0.0f, width, edge);
    g.fillRect (0.0f, 0.0f, edge, height);
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.fillRect (0.0f, height - edge, width, edge);
    g.fillRect (width - edge, 0.0f, edge, height);

    constexpr float inset = 18.0f;
    drawScrew (g, { inset, inset }, 0.6f);
    drawScrew (g, { width - inset, inset }, 2.1f);
    drawScrew (g, { inset, height - inset }, 1.2f);
    drawScrew (g, { width - inset, height - inset }, 2.7f);
}

/** The maker's mark and name, fitted into `area`: a ring around a high-pass
    curve, then the word. Shared by the logo file and the panels. */
void drawLogo (juce::Graphics& g, juce::Rectangle<float> area)
{
    const auto markSize = area.getHeight();
    const auto mark = area.withWidth (markSize).reduced (markSize * 0.06f);
    const auto stroke = markSize * 0.09f;

    g.setColour (colours::logoMark);
    g.drawEllipse (mark.reduced (stroke * 0.5f), stroke);

    // A high-pass response: rising from the lower left, flat to the right.
    const auto inner = mark.reduced (markSize * 0.24f);
    juce::Path curve;
    curve.startNewSubPath (inner.getX(), inner.getBottom());
    curve.cubicTo (inner.getX() + inner.getWidth() * 0.3f, inner.getY() + inner.getHeight() * 0.2f,
                   inner.getX() + inner.getWidth() * 0.4f, inner.getY() + inner.getHeight() * 0.1f,
                   inner.getRight(), inner.getY() + inner.getHeight() * 0.1f);
    g.strokePath (curve, juce::PathStrokeType (stroke, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    // The word fills the rest of the width at the largest size that fits.
    const auto textArea = area.withTrimmedLeft (markSize * 1.25f);
    auto font = boldFont (area.getHeight() * 0.82f, 0.14f);
    const auto ink = textPath ("VESKON", font).getBounds();
    if (ink.getWidth() > textArea.getWidth())
        font = boldFont (font.getHeight() * textArea.getWidth() / ink.getWidth(), 0.14f);
    drawText (g, "VESKON", font, colours::logoText, { textArea.getX(), area.getCentreY() }, Anchor::left);
}

void drawHeader (juce::Graphics& g, const Canvas& canvas, const ProductArt& product)
{
    const auto centreX = canvas.extent().getCentreX();
    const auto ink = drawText (g, product.title, boldFont (titleHeight, 0.18f), colours::title, { centreX, 62.0f },
                               Anchor::centre);
    g.setColour (product.accent);
    g.fillRect (juce::Rectangle<float> (ink.getWidth() + 40.0f, canvas.lineWidth (3.0f)).withCentre ({ centreX, 106.0f }));

    // The logo menu lies over this plate: the maker's mark shows where to click.
    const auto menu = canvas.logoMenu();
    drawRecess (g, menu, 6.0f);
    const auto logoHeight = menu.getHeight() - 12.0f;
    const auto logoWidth = logoHeight * (float) layout::logoImage.width / (float) layout::logoImage.height;
    drawLogo (g, juce::Rectangle<float> (logoWidth, logoHeight).withCentre (menu.getCentre()));
}

void drawTypeSection (juce::Graphics& g, const Canvas& canvas)
{
    const auto butterworth = canvas.key (layout::butterworthButton), bessel = canvas.key (layout::besselButton);
    drawHeading (g, canvas, "TYPE", butterworth.getY() - 40.0f);
    drawKeyTray (g, { butterworth, bessel });

    const auto font = boldFont (labelHeight);
    const auto labelX = butterworth.getRight() + trayMargin + 14.0f;
    drawText (g, "Butterworth", font, colours::label, { labelX, butterworth.getCentreY() }, Anchor::left);
    drawText (g, "Bessel", font, colours::label, { labelX, bessel.getCentreY() }, Anchor::left);
}

void drawDial (juce::Graphics& g, const Canvas& canvas, const ProductArt& product)
{
    const auto centre = canvas.dialCentre();
    drawHeading (g, canvas, "FREQUENCY", centre.y - 147.0f);

    // The knob's shadow on the panel; the strip itself is transparent around the knob.
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.7f), centre.translated (0.0f, 8.0f),
                                             juce::Colours::transparentBlack,
                                             centre.translated (0.0f, 8.0f + knobRadius + 12.0f), true));
    g.fillEllipse (circle (centre.translated (0.0f, 8.0f), knobRadius + 12.0f));

    const auto start = layout::knobPointerStartAngle, end = layout::knobPointerEndAngle;
    juce::Path arc;
    arc.addCentredArc (centre.x, centre.y, tickOuterRadius, tickOuterRadius, 0.0f, start, end, true);
    g.setColour (product.accent.withAlpha (0.6f));
    g.strokePath (arc, juce::PathStrokeType (canvas.lineWidth (2.0f)));

    const auto legendFont = boldFont (legendHeight);
    for (int frame = 0; frame < layout::knobFrames; ++frame)
    {
        const auto angle = layout::knobPointerAngle (frame);
        g.setColour (colours::label);
        g.drawLine ({ centre.getPointOnCircumference (tickInnerRadius, angle),
                      centre.getPointOnCircumference (tickOuterRadius, angle) },
                    canvas.lineWidth (3.0f));
        if (frame + 1 < layout::knobFrames)
        {
            const auto between = (angle + layout::knobPointerAngle (frame + 1)) * 0.5f;
            g.setColour (colours::heading);
            g.drawLine ({ centre.getPointOnCircumference (tickInnerRadius + 5.0f, between),
                          centre.getPointOnCircumference (tickOuterRadius, between) },
                        canvas.lineWidth (1.5f));
        }

        // Each label sits just outside the ring, its nearest edge at the same
        // distance from the centre whatever its width.
        const auto text = layout::frequencyLegend[frame];
        const auto ink = textPath (text, legendFont).getBounds();
        const auto reach = (std::abs (std::sin (angle)) * ink.getWidth() + std::abs (std::cos (angle)) * ink.getHeight()) * 0.5f;
        drawText (g, text, legendFont, colours::label, centre.getPointOnCircumference (legendInnerRadius + reach, angle),
                  Anchor::centre);
    }
}

void drawSlopeSection (juce::Graphics& g, const Canvas& canvas, const ProductArt& product)
{
    const auto keys = canvas.slopeKeys (product);
    drawHeading (g, canvas, "SLOPE", keys.front().getY() - 36.0f);
    drawKeyTray (g, keys);

    // Labels under their keys, narrowed where the widest would reach its neighbour.
    auto font = boldFont (labelHeight);
    float widest = 0.0f;
    for (auto* text : product.slopeLabels)
        widest = std::max (widest, textPath (text, font).getBounds().getWidth());
    const auto pitch = keys.back().getX() - keys.front().getX();
    const auto room = pitch / (float) (keys.size() - 1) - 12.0f;
    if (widest > room)
        font.setHorizontalScale (room / widest);
    for (size_t i = 0; i < keys.size(); ++i)
    {
        const auto& key = keys[i];
        drawText (g, product.slopeLabels[i], font, colours::label, { key.getCentreX(), key.getBottom() + trayMargin + 19.0f },
                  Anchor::centre);
    }
}

void drawBottomSection (juce::Graphics& g, const Canvas& canvas, const ProductArt& product)
{
    const auto key = canvas.key (layout::bottomSwitch);
    drawHeading (g, canvas, product.bottomHeading, key.getY() - 36.0f);
    drawKeyTray (g, { key });
}

void drawFooter (juce::Graphics& g, const Canvas& canvas, const ProductArt& product)
{
    const auto extent = canvas.extent();
    drawText (g, product.subtitle, boldFont (20.0f, 0.16f), colours::heading.withAlpha (0.8f),
              { extent.getCentreX(), extent.getHeight() - 70.0f }, Anchor::centre);
}

//==============================================================================
void drawKnob (juce::Graphics& g, juce::Point<float> centre, float angle, juce::Colour accent)
{
    // Skirt, lit from above, with ridges that turn with the knob.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff4b4f53), centre.x, centre.y - knobRadius,
                                             juce::Colour (0xff131415), centre.x, centre.y + knobRadius, false));
    g.fillEllipse (circle (centre, knobRadius));
    constexpr int ridges = 60;
    for (int i = 0; i < ridges; ++i)
    {
        const auto ridgeAngle = angle + juce::MathConstants<float>::twoPi * (float) i / (float) ridges;
        const auto halfStep = juce::MathConstants<float>::pi / (float) ridges;
        g.setColour (juce::Colours::black.withAlpha (0.5f));
        g.drawLine ({ centre.getPointOnCircumference (knobRadius - 10.0f, ridgeAngle),
                      centre.getPointOnCircumference (knobRadius - 1.0f, ridgeAngle) },
                    1.6f);
        g.setColour (juce::Colours::white.withAlpha (0.07f));
        g.drawLine ({ centre.getPointOnCircumference (knobRadius - 10.0f, ridgeAngle + halfStep),
                      centre.getPointOnCircumference (knobRadius - 1.0f, ridgeAngle + halfStep) },
                    1.2f);
    }
    g.setColour (juce::Colours::black.withAlpha (0.8f));
    g.drawEllipse (circle (centre, knobRadius - 0.75f), 1.5f);

    // Cap: a machined face with light from the upper left.
    constexpr float capRadius = 58.0f;
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.fillEllipse (circle (centre.translated (0.0f, 2.0f), capRadius + 1.0f));
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff5b6065), centre.x - capRadius * 0.7f,
                                             centre.y - capRadius * 0.7f, juce::Colour (0xff1c1e20),
                                             centre.x + capRadius * 0.7f, centre.y + capRadius * 0.7f, false));
    g.fillEllipse (circle (centre, capRadius));
    for (float ring = 6.0f; ring < capRadius - 2.0f; ring += 3.0f)
    {
        g.setColour (juce::Colours::white.withAlpha (std::fmod (ring, 6.0f) < 1.0f ? 0.03f : 0.0f));
        g.drawEllipse (circle (centre, ring), 1.0f);
    }
    g.setColour (juce::Colours::white.withAlpha (0.18f));
    g.drawEllipse (circle (centre, capRadius - 0.5f), 1.0f);
    const auto glint = centre.translated (-capRadius * 0.35f, -capRadius * 0.45f);
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.12f), glint, juce::Colours::transparentWhite,
                                             glint.translated (capRadius * 0.7f, 0.0f), true));
    g.fillEllipse (circle (centre, capRadius - 1.0f));

    // Pointer: the only coloured part, from near the centre to the cap's edge.
    const juce::Line<float> pointer { centre.getPointOnCircumference (16.0f, angle),
                                      centre.getPointOnCircumference (capRadius - 6.0f, angle) };
    juce::Path line;
    line.addLineSegment (pointer, 0.0f);
    const juce::PathStrokeType stroke (7.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    g.strokePath (line, stroke, juce::AffineTransform::translation (0.0f, 2.0f));
    g.setColour (accent);
    g.strokePath (line, stroke);
    g.setColour (accent.brighter (0.6f));
    g.strokePath (line, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

} // namespace

//==============================================================================
const ProductArt& miradelArt()
{
    static const ProductArt art { "miradel/art",
                                  "MIRADEL",
                                  "SIDE-CHANNEL HIGH-PASS",
                                  juce::Colour (0xff35c6c0),
                                  { layout::miradelSlope12Button, layout::miradelSlope24Button },
                                  { "12dB", "24dB" },
                                  false,
                                  "SIDE SOLO" };
    return art;
}

const ProductArt& tarnvelArt()
{
    static const ProductArt art = []
    {
        ProductArt tarnvel { "tarnvel/art", "TARNVEL", "VARIABLE SLOPE HIGH-PASS", juce::Colour (0xfff0a23a), {}, { "6dB", "12dB", "18dB", "24dB" }, true, "BYPASS" };
        for (int i = 0; i < layout::tarnvelSlopeButtons; ++i)
            tarnvel.slopeButtons.push_back ({ layout::tarnvelFirstSlopeButton.x + i * layout::tarnvelSlopeStep,
                                              layout::tarnvelFirstSlopeButton.y });
        return tarnvel;
    }();
    return art;
}

std::vector<juce::Rectangle<int>> ProductArt::placeSlopeButtons (const EditorScale& scale) const
{
    std::vector<juce::Rectangle<int>> bounds;
    for (size_t i = 0; i < slopeButtons.size(); ++i)
        bounds.push_back (slopeStepFollowsHeight
                              ? scale.placeInRow (slopeButtons.front(), layout::buttonImage,
                                                  slopeButtons[1].x - slopeButtons[0].x, (int) i)
                              : scale.placeArt (slopeButtons[i], layout::buttonImage));
    return bounds;
}

juce::Image renderBackground (const ProductArt& product, layout::Size editorSize)
{
    const Canvas canvas (editorSize);
    const auto size = canvas.backgroundSize();
    juce::Image image (juce::Image::RGB, size.width, size.height, true);
    juce::Graphics g (image);
    g.addTransform (canvas.unitsToPixels());
    drawPanel (g, canvas);
    drawHeader (g, canvas, product);
    drawTypeSection (g, canvas);
    drawDial (g, canvas, product);
    drawSlopeSection (g, canvas, product);
    drawBottomSection (g, canvas, product);
    drawFooter (g, canvas, product);
    return image;
}

juce::Image renderKnobStrip (const ProductArt& product, layout::Size editorSize)
{
    const Canvas canvas (editorSize);
    const auto frame = canvas.ownPixels ? canvas.knobInEditor().withZeroOrigin()
                                        : juce::Rectangle<int> (layout::knobFrame.width, layout::knobFrame.height);
    juce::Image strip (juce::Image::ARGB, frame.getWidth(), frame.getHeight() * layout::knobFrames, true);
    // The knob sits in the middle of its frame, where the dial is drawn around it.
    const auto centre = frame.toFloat().getCentre() / canvas.pixelsPerUnit;
    for (int index = 0; index < layout::knobFrames; ++index)
    {
        juce::Graphics g (strip);
        g.setOrigin (0, index * frame.getHeight());
        g.reduceClipRegion (frame);
        g.addTransform (canvas.unitsToPixels());
        drawKnob (g, centre, layout::knobPointerAngle (index), product.accent);
    }
    return strip;
}

juce::Image renderButton (const ProductArt& product, ButtonState state, layout::Size editorSize)
{
    const Canvas canvas (editorSize);
    const auto size = canvas.ownPixels ? canvas.scale.placeArt (layout::butterworthButton, layout::buttonImage).withZeroOrigin()
                                       : juce::Rectangle<int> (layout::buttonImage.width, layout::buttonImage.height);
    juce::Image image (juce::Image::ARGB, size.getWidth(), size.getHeight(), true);
    juce::Graphics g (image);
    // Drawn in the reference image's pixels, stretched to this size as the button shows it.
    g.addTransform (juce::AffineTransform::scale ((float) size.getWidth() / (float) layout::buttonImage.width,
                                                  (float) size.getHeight() / (float) layout::buttonImage.height));
    const auto key = keyInButton;
    constexpr float corner = 5.0f;

    const auto faceTop = state == ButtonState::off ? juce::Colour (0xff474b4f) : juce::Colour (0xff52575c);
    g.setGradientFill (juce::ColourGradient (faceTop, 0.0f, key.getY(), juce::Colour (0xff222426), 0.0f,
                                             key.getBottom(), false));
    g.fillRoundedRectangle (key, corner);
    g.setColour (juce::Colours::white.withAlpha (0.16f));
    g.fillRect (juce::Rectangle<float> (key.getX() + corner, key.getY() + 1.0f, key.getWidth() - corner * 2.0f, 1.0f));
    g.setColour (juce::Colours::black.withAlpha (0.85f));
    g.drawRoundedRectangle (key.reduced (0.5f), corner, 1.0f);

    // The lamp: dark, faintly lit while the mouse is over the key, bright when on.
    const auto lamp = key.reduced (8.0f, 9.0f);
    g.setColour (juce::Colour (0xff0b0c0d));
    g.fillRoundedRectangle (lamp.expanded (1.5f), 4.0f);
    switch (state)
    {
        case ButtonState::off:
            g.setColour (product.accent.withMultipliedBrightness (0.22f).withMultipliedSaturation (0.5f));
            g.fillRoundedRectangle (lamp, 3.0f);
            break;
        case ButtonState::over:
            g.setColour (product.accent.withMultipliedBrightness (0.5f));
            g.fillRoundedRectangle (lamp, 3.0f);
            break;
        case ButtonState::on:
            g.setColour (product.accent.withAlpha (0.35f));
            g.fillRoundedRectangle (lamp.expanded (3.0f), 5.0f);
            g.setGradientFill (juce::ColourGradient (product.accent.interpolatedWith (juce::Colours::white, 0.6f),
                                                     lamp.getCentre(), product.accent,
                                                     lamp.getCentre().translated (lamp.getWidth() * 0.5f, 0.0f), true));
            g.fillRoundedRectangle (lamp, 3.0f);
            break;
    }
    g.setColour (juce::Colours::white.withAlpha (0.12f));
    g.fillRoundedRectangle (lamp.withHeight (lamp.getHeight() * 0.4f).reduced (2.0f, 1.0f), 2.0f);
    return image;
}

juce::Image renderLogo()
{
    juce::Image image (juce::Image::ARGB, layout::logoImage.width, layout::logoImage.height, true);
    juce::Graphics g (image);
    drawLogo (g, image.getBounds().toFloat().reduced (1.0f));
    return image;
}

std::vector<ArtFile> renderAllArt()
{
    std::vector<ArtFile> files { { "ui/art/logo.png", renderLogo() } };
    std::vector<layout::Size> editorSizes { layout::referenceSize };
    editorSizes.insert (editorSizes.end(), std::begin (layout::editorSizesWithOwnArt), std::end (layout::editorSizesWithOwnArt));

    for (auto* product : { &miradelArt(), &tarnvelArt() })
    {
        const auto path = [product] (const char* image, layout::Size size)
        { return juce::String (product->folder) + "/" + editorArtFileName (image, size); };

        for (const auto size : editorSizes)
        {
            files.push_back ({ path ("background", size), renderBackground (*product, size) });
            files.push_back ({ path ("knob_strip", size), renderKnobStrip (*product, size) });
            files.push_back ({ path ("button_off", size), renderButton (*product, ButtonState::off, size) });
            files.push_back ({ path ("button_over", size), renderButton (*product, ButtonState::over, size) });
            files.push_back ({ path ("button_on", size), renderButton (*product, ButtonState::on, size) });
        }
    }
    return files;
}

bool writePng (const juce::Image& image, const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::FileOutputStream out (file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
}

bool writeAllArt (const juce::File& root)
{
    bool allWritten = true;
    for (const auto& file : renderAllArt())
        allWritten = writePng (file.image, root.getChildFile (file.path)) && allWritten;
    return allWritten;
}

juce::Image renderIcon (const ProductArt& product, int size)
{
    // Drawn in units of a 192-unit square around the knob and scaled to the
    // size, so every size is drawn at its own pixels rather than shrunk.
    constexpr float units = 192.0f;
    juce::Image icon (juce::Image::ARGB, size, size, true);
    juce::Graphics g (icon);
    g.addTransform (juce::AffineTransform::scale ((float) size / units));

    const juce::Rectangle<float> square { 4.0f, 4.0f, units - 8.0f, units - 8.0f };
    g.setGradientFill (juce::ColourGradient (colours::panelTop, 0.0f, square.getY(), colours::panelBottom, 0.0f,
                                             square.getBottom(), false));
    g.fillRoundedRectangle (square, 28.0f);
    g.setColour (product.accent);
    g.drawRoundedRectangle (square.reduced (2.0f), 26.0f, 6.0f);

    // The dial at its middle step, as a user first meets it.
    drawKnob (g, square.getCentre(), layout::knobPointerAngle (layout::knobFrames / 2), product.accent);
    return icon;
}

juce::Image composePreview (const ProductArt& product, int width, int height)
{
    // As the editors do: the art drawn for this size at its own pixels, or
    // else the reference art shown at one third, one half or three quarters.
    const auto scale = EditorScale::forSize (width, height);
    const layout::Size size { width, height };
    const auto hasOwnArt = std::find (std::begin (layout::editorSizesWithOwnArt), std::end (layout::editorSizesWithOwnArt), size)
                           != std::end (layout::editorSizesWithOwnArt);
    const auto artSize = hasOwnArt ? size : layout::referenceSize;

    juce::Image preview (juce::Image::RGB, width, height, true);
    juce::Graphics g (preview);
    const auto background = renderBackground (product, artSize);
    if (hasOwnArt)
        g.drawImageAt (background, 0, 0);
    else
        g.drawImageTransformed (background, juce::AffineTransform::scale (scale.ix));

    const auto place = [&] (const juce::Image& image, juce::Rectangle<int> bounds)
    {
        g.drawImage (image, bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight(), 0, 0, image.getWidth(),
                     image.getHeight());
    };
    const auto on = renderButton (product, ButtonState::on, artSize), off = renderButton (product, ButtonState::off, artSize),
               over = renderButton (product, ButtonState::over, artSize);

    place (on, scale.placeArt (layout::butterworthButton, layout::buttonImage));
    place (off, scale.placeArt (layout::besselButton, layout::buttonImage));
    const auto slopeButtons = product.placeSlopeButtons (scale);
    for (size_t i = 0; i < slopeButtons.size(); ++i)
        place (i == 0 ? on : off, slopeButtons[i]);
    place (over, scale.placeArt (layout::bottomSwitch, layout::buttonImage));

    const auto strip = renderKnobStrip (product, artSize);
    const auto frameHeight = strip.getHeight() / layout::knobFrames;
    place (strip.getClippedImage ({ 0, 5 * frameHeight, strip.getWidth(), frameHeight }),
           scale.placeArt (layout::frequencyKnob, layout::knobFrame));
    return preview;
}

} // namespace veskon::artgen
