#include "HighPassDesign.h"

#include <cmath>
#include <complex>

namespace Dsp
{

PrewarpRatio prewarpRatio (double angle) noexcept
{
    if (! (std::abs (angle) <= 0.25 * pi))
        return { std::tan (angle), 1.0 };

    return prewarpRatioInRange (angle);
}

double prewarp (double angle) noexcept
{
    const auto ratio = prewarpRatio (angle);
    return ratio.numerator / ratio.denominator;
}

bool designHighPass (const AnalogPrototype& prototype, double sampleRate, double cutoffHz, Cascade& cascade) noexcept
{
    if (! (sampleRate > 0.0) || ! std::isfinite (sampleRate) || ! (cutoffHz > 0.0) || prototype.order < 1)
        return false;

    // tan() runs away at Nyquist; hold the cutoff just below it.
    const double cutoff = cutoffHz < 0.49 * sampleRate ? cutoffHz : 0.49 * sampleRate;
    // Low-pass to high-pass (s -> wc/s) and the bilinear transform in one step:
    // the prototype's s becomes w * (z + 1) / (z - 1), with w the pre-warped cutoff.
    // w = u / v; the sections need one division each and none for w itself.
    const auto [u, v] = prewarpRatio (pi * cutoff / sampleRate);
    int stage = 0;

    for (int pair = 0; pair < prototype.numPairs; ++pair)
    {
        const auto pole = prototype.pairPoles[(size_t) pair];
        // Not std::norm: for doubles it squares std::abs, a hypot call.
        const double magnitude2 = pole.real() * pole.real() + pole.imag() * pole.imag();
        cascade.stages[(size_t) stage++] = sectionForPair (u, v, magnitude2, 2.0 * pole.real());
    }

    cascade.numStages = stage;
    return true;
}

} // namespace Dsp
