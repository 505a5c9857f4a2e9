#include "BoldTypeface.h"

#include "VeskonFonts.h"

namespace veskon
{

juce::Typeface::Ptr getBoldTypeface()
{
    // A function-local static is initialised exactly once, even when two
    // threads ask at the same moment, and is released when the module unloads.
    static const juce::Typeface::Ptr typeface =
        juce::Typeface::createSystemTypefaceFor (VeskonFonts::DejaVuSansBold_ttf,
                                                 (size_t) VeskonFonts::DejaVuSansBold_ttfSize);
    return typeface;
}

juce::Font makeBoldFont (float height)
{
    juce::Font font (getBoldTypeface());
    font.setHeight (height);
    font.setHorizontalScale (1.0f);
    return font;
}

} // namespace veskon
