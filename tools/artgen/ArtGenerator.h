#pragma once

#include "EditorLayout.h"
#include "EditorScale.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

/** Draws every committed image of both products from code: the panels, the
    knob strips, the switch states and the maker logo. Positions come from the
    editors' layout table, text from the embedded bold font, so the art always
    matches where the editors put their controls. */
namespace veskon::artgen
{

/** What differs between the two products' art; everything else is shared. */
struct ProductArt
{
    const char* folder; ///< where the product's PNGs live, below the repository root
    const char* title;
    const char* subtitle;
    juce::Colour accent;
    std::vector<layout::Point> slopeButtons; ///< reference positions, left to right
    std::vector<const char*> slopeLabels;
    /** The editor steps from one slope button to the next by the vertical
        scale factor (Tarnvel's row); otherwise each has its own position. */
    bool slopeStepFollowsHeight;
    const char* bottomHeading;

    /** Where an editor with this scale puts the slope buttons, left to right. */
    std::vector<juce::Rectangle<int>> placeSlopeButtons (const EditorScale&) const;
};

const ProductArt& miradelArt();
const ProductArt& tarnvelArt();

enum class ButtonState
{
    off,
    over,
    on
};

/** Each image is drawn for an editor size: at the reference size as the
    reference art (twice the reference size, which the editor scales), at a
    size of layout::editorSizesWithOwnArt at that editor's exact pixels, with
    every slot and the dial where that editor puts its controls. */
juce::Image renderBackground (const ProductArt&, layout::Size editorSize = layout::referenceSize);
juce::Image renderKnobStrip (const ProductArt&, layout::Size editorSize = layout::referenceSize);
juce::Image renderButton (const ProductArt&, ButtonState, layout::Size editorSize = layout::referenceSize);
juce::Image renderLogo();

/** The product's program icon, `size` pixels square with a transparent
    corner: the panel, the accent frame and the dial. For the desktop's menus;
    drawn when the packages are made, not committed. */
juce::Image renderIcon (const ProductArt&, int size);

/** One committed image: its path below the repository root and its pixels. */
struct ArtFile
{
    juce::String path;
    juce::Image image;
};

/** Every committed image, in a fixed order. */
std::vector<ArtFile> renderAllArt();

/** Writes `image` as a PNG file, making its folder; false when it could not be written. */
bool writePng (const juce::Image& image, const juce::File& file);

/** Writes every image as PNG below `root`; false when any file could not be written. */
bool writeAllArt (const juce::File& root);

/** The product's editor as the art will look at `width` x `height`: the art
    drawn for that size, or else the reference art at the frame's image scale,
    with the switches (the first of each group lit) and the knob placed as the
    editors place them. For checking the art by eye; nothing is committed from it. */
juce::Image composePreview (const ProductArt&, int width, int height);

} // namespace veskon::artgen
