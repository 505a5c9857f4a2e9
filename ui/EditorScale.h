#pragma once

#include "EditorLayout.h"

#include <juce_graphics/juce_graphics.h>

namespace veskon
{

/** How an editor of a given size places its controls and scales its art.

    Positions follow the window (sx, sy); the art is drawn at one of three
    fixed factors: one half at the reference size, three quarters when larger,
    and about one third when smaller. The third-factors are single-precision
    values that the layout tables were measured with, so they stay exactly as
    written. */
struct EditorScale
{
    static constexpr float imageFactorAtReference = 0.5f;
    static constexpr float imageFactorWhenLarger = 0.75f;
    /** Single-precision bits 0x3EAAAAB0. */
    static constexpr float imageFactorXWhenSmaller = 0.33333349f;
    /** Single-precision bits 0x3EAA439A. */
    static constexpr float imageFactorYWhenSmaller = 0.33254701f;

    float sx, sy, ix, iy;

    static EditorScale forSize (int width, int height) noexcept
    {
        const auto sx = (float) width / (float) layout::referenceSize.width;
        const auto sy = (float) height / (float) layout::referenceSize.height;
        return { sx, sy, imageFactor (sx, imageFactorXWhenSmaller), imageFactor (sy, imageFactorYWhenSmaller) };
    }

    static float imageFactor (float layoutFactor, float whenSmaller) noexcept
    {
        if (layoutFactor == 1.0f)
            return imageFactorAtReference;

        return layoutFactor > 1.0f ? imageFactorWhenLarger : whenSmaller;
    }

    int x (int referenceX) const noexcept { return (int) ((float) referenceX * sx); }
    int y (int referenceY) const noexcept { return (int) ((float) referenceY * sy); }

    /** A control at a reference position, sized by its art in image pixels. */
    juce::Rectangle<int> placeArt (layout::Point position, layout::Size art) const noexcept
    {
        return { x (position.x), y (position.y), (int) ((float) art.width * ix), (int) ((float) art.height * iy) };
    }

    /** Control `index` of a row that steps right from `first` by `step`
        reference pixels (Tarnvel's slope buttons). The step scales with the
        vertical factor, as the row's art is drawn for, truncated on its own. */
    juce::Rectangle<int> placeInRow (layout::Point first, layout::Size art, int step, int index) const noexcept
    {
        return placeArt (first, art).translated (index * y (step), 0);
    }

    /** A control without art of its own: its size scales like its position. */
    juce::Rectangle<int> place (layout::Rect area) const noexcept
    {
        return { x (area.x), y (area.y), x (area.width), y (area.height) };
    }
};

} // namespace veskon
