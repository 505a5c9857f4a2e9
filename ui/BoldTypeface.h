#pragma once

#include <juce_graphics/juce_graphics.h>

namespace veskon
{

/** The kit's bold typeface, made once per process from the font embedded in
    the plug-in. Fonts are made from this object directly: looking the family
    up by name would only work where the font happens to be installed. */
juce::Typeface::Ptr getBoldTypeface();

/** The bold typeface at `height`, horizontal scale 1. */
juce::Font makeBoldFont (float height);

} // namespace veskon
