#include "ArtGenerator.h"

#include "BoldTypeface.h"

#include <algorithm>
#include <cmath>

namespace veskon::artgen
{
namespace
{
/** The art is drawn at twice the editors' reference size. */
constexpr float artScale = 2.0f;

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

juce::Point<float> toArt (layout::Point p)
{
    return { (float) p.x * artScale, (float) p.y * artScale };
}

/** The visible key inside a 60 x 46 switch image. The margins keep keys
    apart where the layout overlaps their images: Butterworth and Bessel by 10
    image pixels vertically, neighbouring slope switches by 2 horizontally. */
const juce::Rectangle<float> keyInButton { 5.0f, 7.0f, 50.0f, 32.0f };

juce::Rectangle<float> keyAt (layout::Point buttonPosition)
{
    return keyInButton + toArt (buttonPosition);
}

/** How far a tray reaches around its keys: room for the 1 to 3 image pixels
    by which the editor's rounding moves a switch at the other two sizes. */
constexpr float trayMargin = 7.0f;

constexpr float knobRadius = 72.0f;
constexpr float tickInnerRadius = 80.0f;
constexpr float tickOuterRadius = 92.0f;
/** Legend labels start just outside the tick ring. */
constexpr float legendInnerRadius = 99.0f;

juce::Point<float> knobCentreInFrame()
{
    return { (float) layout::knobFrame.width * 0.5f, (float) layout::knobFrame.height * 0.5f };
}

juce::Point<float> dialCentre()
{
    return toArt (layout::frequencyKnob) + knobCentreInFrame();
}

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
void drawHeading (juce::Graphics& g, const juce::String& text, float centreY)
{
    const auto width = (float) layout::backgroundImage.width;
    const auto ink = drawText (g, text, boldFont (headingHeight, 0.16f), colours::heading,
                               { width * 0.5f, centreY }, Anchor::centre);
    constexpr float gap = 12.0f, edge = 40.0f;
    g.setColour (colours::rule);
    g.fillRect (juce::Rectangle<float>::leftTopRightBottom (edge, centreY - 1.0f, ink.getX() - gap, centreY + 1.0f));
    g.fillRect (juce::Rectangle<float>::leftTopRightBottom (ink.getRight() + gap, centreY - 1.0f, width - edge, centreY + 1.0f));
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
void drawKeyTray (juce::Graphics& g, const std::vector<layout::Point>& buttons)
{
    juce::Rectangle<float> keys;
    for (auto position : buttons)
        keys = keys.isEmpty() ? keyAt (position) : keys.getUnion (keyAt (position));

    drawRecess (g, keys.expanded (trayMargin), 8.0f);
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    for (auto position : buttons)
        g.fillRoundedRectangle (keyAt (position).expanded (1.5f).translated (0.0f, 1.5f), 6.0f);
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
void drawPanel (juce::Graphics& g)
{
    const auto width = (float) layout::backgroundImage.width, height = (float) layout::backgroundImage.height;
    g.setGradientFill (juce::ColourGradient (colours::panelTop, 0.0f, 0.0f, colours::panelBottom, 0.0f, height, false));
    g.fillAll();

    // Brushed metal: rows of slightly different brightness. A fixed seed keeps
    // the picture the same on every run, so the committed files can be checked.
    juce::Random random (0x5eed);
    for (int y = 0; y < layout::backgroundImage.height; ++y)
    {
        g.setColour (juce::Colours::white.withAlpha (random.nextFloat() * 0.025f));
        g.fillRect (0, y, layout::backgroundImage.width, 1);
    }

    // Bevelled edge: lit from above.
    g.setColour (juce::Colours::white.withAlpha (0.12f));
    g.fillRect (0.0f, 0.0f, width, 2.0f);
    g.fillRect (0.0f, 0.0f, 2.0f, height);
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.fillRect (0.0f, height - 2.0f, width, 2.0f);
    g.fillRect (width - 2.0f, 0.0f, 2.0f, height);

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

void drawHeader (juce::Graphics& g, const ProductArt& product)
{
    const auto centreX = (float) layout::backgroundImage.width * 0.5f;
    const auto ink = drawText (g, product.title, boldFont (titleHeight, 0.18f), colours::title, { centreX, 62.0f },
                               Anchor::centre);
    g.setColour (product.accent);
    g.fillRect (juce::Rectangle<float> (ink.getWidth() + 40.0f, 3.0f).withCentre ({ centreX, 106.0f }));

    // The logo menu lies over this plate: the maker's mark shows where to click.
    const juce::Rectangle<float> menu { (float) layout::logoMenu.x * artScale, (float) layout::logoMenu.y * artScale,
                                        (float) layout::logoMenu.width * artScale,
                                        (float) layout::logoMenu.height * artScale };
    drawRecess (g, menu, 6.0f);
    const auto logoHeight = menu.getHeight() - 12.0f;
    const auto logoWidth = logoHeight * (float) layout::logoImage.width / (float) layout::logoImage.height;
    drawLogo (g, juce::Rectangle<float> (logoWidth, logoHeight).withCentre (menu.getCentre()));
}

void drawTypeSection (juce::Graphics& g)
{
    const auto butterworth = keyAt (layout::butterworthButton), bessel = keyAt (layout::besselButton);
    drawHeading (g, "TYPE", butterworth.getY() - 40.0f);
    drawKeyTray (g, { layout::butterworthButton, layout::besselButton });

    const auto font = boldFont (labelHeight);
    const auto labelX = butterworth.getRight() + trayMargin + 14.0f;
    drawText (g, "Butterworth", font, colours::label, { labelX, butterworth.getCentreY() }, Anchor::left);
    drawText (g, "Bessel", font, colours::label, { labelX, bessel.getCentreY() }, Anchor::left);
}

void drawDial (juce::Graphics& g, const ProductArt& product)
{
    const auto centre = dialCentre();
    drawHeading (g, "FREQUENCY", centre.y - 147.0f);

    // The knob's shadow on the panel; the strip itself is transparent around the knob.
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.7f), centre.translated (0.0f, 8.0f),
                                             juce::Colours::transparentBlack,
                                             centre.translated (0.0f, 8.0f + knobRadius + 12.0f), true));
    g.fillEllipse (circle (centre.translated (0.0f, 8.0f), knobRadius + 12.0f));

    const auto start = layout::knobPointerStartAngle, end = layout::knobPointerEndAngle;
    juce::Path arc;
    arc.addCentredArc (centre.x, centre.y, tickOuterRadius, tickOuterRadius, 0.0f, start, end, true);
    g.setColour (product.accent.withAlpha (0.6f));
    g.strokePath (arc, juce::PathStrokeType (2.0f));

    const auto legendFont = boldFont (legendHeight);
    for (int frame = 0; frame < layout::knobFrames; ++frame)
    {
        const auto angle = layout::knobPointerAngle (frame);
        g.setColour (colours::label);
        g.drawLine ({ centre.getPointOnCircumference (tickInnerRadius, angle),
                      centre.getPointOnCircumference (tickOuterRadius, angle) },
                    3.0f);
        if (frame + 1 < layout::knobFrames)
        {
            const auto between = (angle + layout::knobPointerAngle (frame + 1)) * 0.5f;
            g.setColour (colours::heading);
            g.drawLine ({ centre.getPointOnCircumference (tickInnerRadius + 5.0f, between),
                          centre.getPointOnCircumference (tickOuterRadius, between) },
                        1.5f);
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

void drawSlopeSection (juce::Graphics& g, const ProductArt& product)
{
    const auto firstKey = keyAt (product.slopeButtons.front());
    drawHeading (g, "SLOPE", firstKey.getY() - 36.0f);
    drawKeyTray (g, product.slopeButtons);

    // Labels under their keys, narrowed where the widest would reach its neighbour.
    auto font = boldFont (labelHeight);
    float widest = 0.0f;
    for (auto* text : product.slopeLabels)
        widest = std::max (widest, textPath (text, font).getBounds().getWidth());
    const auto pitch = keyAt (product.slopeButtons.back()).getX() - keyAt (product.slopeButtons.front()).getX();
    const auto room = pitch / (float) (product.slopeButtons.size() - 1) - 12.0f;
    if (widest > room)
        font.setHorizontalScale (room / widest);
    for (size_t i = 0; i < product.slopeButtons.size(); ++i)
    {
        const auto key = keyAt (product.slopeButtons[i]);
        drawText (g, product.slopeLabels[i], font, colours::label, { key.getCentreX(), key.getBottom() + trayMargin + 19.0f },
                  Anchor::centre);
    }
}

void drawBottomSection (juce::Graphics& g, const ProductArt& product)
{
    drawHeading (g, product.bottomHeading, keyAt (layout::bottomSwitch).getY() - 36.0f);
    drawKeyTray (g, { layout::bottomSwitch });
}

void drawFooter (juce::Graphics& g, const ProductArt& product)
{
    const auto width = (float) layout::backgroundImage.width;
    drawText (g, product.subtitle, boldFont (20.0f, 0.16f), colours::heading.withAlpha (0.8f),
              { width * 0.5f, (float) layout::backgroundImage.height - 70.0f }, Anchor::centre);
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

juce::Image renderBackground (const ProductArt& product)
{
    juce::Image image (juce::Image::RGB, layout::backgroundImage.width, layout::backgroundImage.height, true);
    juce::Graphics g (image);
    drawPanel (g);
    drawHeader (g, product);
    drawTypeSection (g);
    drawDial (g, product);
    drawSlopeSection (g, product);
    drawBottomSection (g, product);
    drawFooter (g, product);
    return image;
}

juce::Image renderKnobStrip (const ProductArt& product)
{
    juce::Image strip (juce::Image::ARGB, layout::knobStripImage.width, layout::knobStripImage.height, true);
    for (int frame = 0; frame < layout::knobFrames; ++frame)
    {
        juce::Graphics g (strip);
        g.setOrigin (0, frame * layout::knobFrame.height);
        g.reduceClipRegion (0, 0, layout::knobFrame.width, layout::knobFrame.height);
        drawKnob (g, knobCentreInFrame(), layout::knobPointerAngle (frame), product.accent);
    }
    return strip;
}

juce::Image renderButton (const ProductArt& product, ButtonState state)
{
    juce::Image image (juce::Image::ARGB, layout::buttonImage.width, layout::buttonImage.height, true);
    juce::Graphics g (image);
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
    for (auto* product : { &miradelArt(), &tarnvelArt() })
    {
        const juce::String folder (product->folder);
        files.push_back ({ folder + "/background.png", renderBackground (*product) });
        files.push_back ({ folder + "/knob_strip.png", renderKnobStrip (*product) });
        files.push_back ({ folder + "/button_off.png", renderButton (*product, ButtonState::off) });
        files.push_back ({ folder + "/button_over.png", renderButton (*product, ButtonState::over) });
        files.push_back ({ folder + "/button_on.png", renderButton (*product, ButtonState::on) });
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

juce::Image composePreview (const ProductArt& product, int width, int height)
{
    // The editors' scale rule: positions follow the window, the art is shown
    // at one third, one half or three quarters.
    const auto sx = (float) width / (float) layout::referenceSize.width;
    const auto sy = (float) height / (float) layout::referenceSize.height;
    const auto ix = sx == 1.0f ? 0.5f : (sx > 1.0f ? 0.75f : 0.33333349f);
    const auto iy = sy == 1.0f ? 0.5f : (sy > 1.0f ? 0.75f : 0.33254701f);

    juce::Image preview (juce::Image::RGB, width, height, true);
    juce::Graphics g (preview);
    g.drawImageTransformed (renderBackground (product), juce::AffineTransform::scale (ix));

    const auto place = [&] (const juce::Image& image, int x, int y, int imageWidth, int imageHeight)
    {
        g.drawImage (image, x, y, (int) ((float) imageWidth * ix), (int) ((float) imageHeight * iy), 0, 0, imageWidth,
                     imageHeight);
    };
    const auto on = renderButton (product, ButtonState::on), off = renderButton (product, ButtonState::off),
               over = renderButton (product, ButtonState::over);
    const auto placeButton = [&] (const juce::Image& image, int x, int y)
    { place (image, x, y, layout::buttonImage.width, layout::buttonImage.height); };

    placeButton (on, (int) ((float) layout::butterworthButton.x * sx), (int) ((float) layout::butterworthButton.y * sy));
    placeButton (off, (int) ((float) layout::besselButton.x * sx), (int) ((float) layout::besselButton.y * sy));
    int x = 0;
    for (size_t i = 0; i < product.slopeButtons.size(); ++i)
    {
        const auto position = product.slopeButtons[i];
        x = i > 0 && product.slopeStepFollowsHeight
                ? (int) ((float) x + (float) (position.x - product.slopeButtons[i - 1].x) * sy)
                : (int) ((float) position.x * sx);
        placeButton (i == 0 ? on : off, x, (int) ((float) position.y * sy));
    }
    placeButton (over, (int) ((float) layout::bottomSwitch.x * sx), (int) ((float) layout::bottomSwitch.y * sy));

    const auto strip = renderKnobStrip (product);
    const auto frame = strip.getClippedImage ({ 0, 5 * layout::knobFrame.height, layout::knobFrame.width,
                                                layout::knobFrame.height });
    place (frame, (int) ((float) layout::frequencyKnob.x * sx), (int) ((float) layout::frequencyKnob.y * sy),
           layout::knobFrame.width, layout::knobFrame.height);
    return preview;
}

} // namespace veskon::artgen
