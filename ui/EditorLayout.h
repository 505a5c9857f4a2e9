#pragma once

/** The one table of positions and art sizes that both editors, their tests
    and the art generator read, so that a moved slot moves everywhere at once.

    Positions are in reference pixels: the editor's 200 x 520 reference size,
    at which the art (drawn at twice that size) is shown at one half. */
namespace veskon::layout
{

struct Point
{
    int x, y;
};

struct Size
{
    int width, height;
};

struct Rect
{
    int x, y, width, height;
};

inline constexpr Size referenceSize { 200, 520 };

/** The two other sizes that the scale rule fits exactly. Each has art drawn
    at its own pixels, so that nothing is resampled there: one third of the
    reference art would break thin lines and small text apart. */
inline constexpr Size smallEditorSize { 133, 346 };
inline constexpr Size largeEditorSize { 300, 780 };
inline constexpr Size editorSizesWithOwnArt[] { smallEditorSize, largeEditorSize };

constexpr bool operator== (Size a, Size b) noexcept
{
    return a.width == b.width && a.height == b.height;
}

//==============================================================================
// Art, in image pixels.
inline constexpr Size backgroundImage { 400, 1040 };
inline constexpr int knobFrames = 12;
inline constexpr Size knobFrame { 256, 230 };
inline constexpr Size knobStripImage { knobFrame.width, knobFrame.height* knobFrames };
inline constexpr Size buttonImage { 60, 46 };
inline constexpr Size logoImage { 165, 32 };

/** The visible key inside a switch image. The margins keep keys apart where
    the layout overlaps their images: Butterworth and Bessel by 10 image
    pixels vertically, neighbouring slope switches by 2 horizontally. */
inline constexpr Rect buttonKey { 5, 7, 50, 32 };

/** The knob's skirt and the inner end of the dial's ticks, in image pixels
    from the centre of a knob frame. */
inline constexpr float knobRadius = 72.0f;
inline constexpr float dialTickInnerRadius = 80.0f;

/** The keyboard focus mark, in image pixels: its line width, and where it
    lies. It outlines a switch's key and the logo's plate just inside their
    edge, since Butterworth's and Bessel's keys are only 4 image pixels apart,
    and rings the knob halfway between its skirt and the dial's ticks. */
inline constexpr float focusMarkThickness = 2.5f;
inline constexpr float focusMarkInset = focusMarkThickness / 2.0f;

/** The knob's pointer turns clockwise from the 12 Hz mark to the 1 kHz mark;
    frame k of the strip shows the angle of legend label k. Angles are in
    radians, clockwise from twelve o'clock. */
inline constexpr float knobPointerStartAngle = -2.6179939f; // -150 degrees
inline constexpr float knobPointerEndAngle = 2.6179939f;    // +150 degrees

/** Pointer angle of knob frame `frame` (0 to knobFrames - 1). */
constexpr float knobPointerAngle (int frame) noexcept
{
    return knobPointerStartAngle + (knobPointerEndAngle - knobPointerStartAngle) * (float) frame / (float) (knobFrames - 1);
}

//==============================================================================
// Controls of both editors, in reference pixels.
/** The transparent logo menu; its size scales with the window like its position. */
inline constexpr Rect logoMenu { 37, 65, 122, 23 };
inline constexpr Point butterworthButton { 54, 140 };
inline constexpr Point besselButton { 54, 158 };
inline constexpr Point frequencyKnob { 36, 218 };

/** The single switch at the bottom: Miradel's side solo, Tarnvel's bypass. */
inline constexpr Point bottomSwitch { 85, 431 };

// Miradel's slope pair.
inline constexpr Point miradelSlope12Button { 66, 362 };
inline constexpr Point miradelSlope24Button { 95, 362 };

// Tarnvel's four slope buttons: the first one's place, then each one a step
// further right. The editor scales the step with the vertical factor.
inline constexpr Point tarnvelFirstSlopeButton { 41, 362 };
inline constexpr int tarnvelSlopeStep = 29;
inline constexpr int tarnvelSlopeButtons = 4;

/** The about panel as every editor layout sets it, centred on the editor and
    never larger than it, and its size before the editor's first layout. */
inline constexpr Size aboutPanel { 180, 340 };
inline constexpr Size aboutPanelAtConstruction { 285, 340 };

/** The cutoff legend around the knob, one label per knob frame. */
inline constexpr const char* frequencyLegend[knobFrames] { "12", "22", "33", "47", "68", "100", "150", "220", "330", "470", "680", "1K" };

} // namespace veskon::layout
