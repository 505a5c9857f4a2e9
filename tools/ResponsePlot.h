#pragma once

#include "ResponseMeasurement.h"

#include <juce_graphics/juce_graphics.h>

namespace veskon::render
{

/** Draws magnitude responses over a log frequency axis (10 Hz to 20 kHz) and
    a dB axis, with each curve's cutoff marked and a legend. */
juce::Image plotResponses (const std::vector<ResponseCurve>& curves, const juce::String& title);

/** Writes the plot as PNG, through a temporary file. */
Problem writePng (const juce::Image& image, const juce::File& file);

} // namespace veskon::render
