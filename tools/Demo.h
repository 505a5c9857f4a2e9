#pragma once

#include "Problem.h"

namespace veskon::render
{

/** Renders a stereo mix generated here (a centred bass line, wide low rumble
    and broadband content) through both products at a few settings, and
    writes into `folder`: the mix, each rendering, response plots with their
    tables, and a summary of the measured attenuation ("summary.txt"). */
Problem runDemo (const juce::File& folder, bool replaceExisting, bool showProgress);

} // namespace veskon::render
