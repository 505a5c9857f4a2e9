#include "HighPassDesign.h"

#include <cmath>
#include <complex>

namespace Dsp
{

bool designHighPass (const AnalogPrototype& prototype, double sampleRate, double cutoffHz, Cascade& cascade) noexcept
{
    if (! (sampleRate > 0.0) || ! std::isfinite (sampleRate) || ! (cutoffHz > 0.0) || prototype.order < 1)
        return false;

    constexpr double pi = 3.141592653589793238462643383279502884;
    // tan() runs away at Nyquist; hold the cutoff just below it.
    const double cutoff = std::fmin (cutoffHz, 0.49 * sampleRate);
    // Low-pass to high-pass (s -> wc/s) and the bilinear transform in one step:
    // the prototype's s becomes w * (z + 1) / (z - 1), with w the pre-warped cutoff.
    const double w = std::tan (pi * cutoff / sampleRate);
    const double w2 = w * w;

    int stage = 0;

    for (int pair = 0; pair < prototype.numPairs; ++pair)
    {
        const auto pole = prototype.pairPoles[(size_t) pair];
        const double magnitude2 = std::norm (pole);
        const double twoReW = 2.0 * pole.real() * w;

        const double a0 = w2 - twoReW + magnitude2;
        auto& c = cascade.stages[(size_t) stage++];
        c.b0 = magnitude2 / a0;
        c.b1 = -2.0 * magnitude2 / a0;
        c.b2 = magnitude2 / a0;
        c.a1 = (2.0 * w2 - 2.0 * magnitude2) / a0;
        c.a2 = (w2 + twoReW + magnitude2) / a0;
    }

    if (prototype.hasRealPole)
    {
        const double p = prototype.realPole;
        const double a0 = w - p;
        auto& c = cascade.stages[(size_t) stage++];
        c.b0 = -p / a0;
        c.b1 = p / a0;
        c.b2 = 0.0;
        c.a1 = (w + p) / a0;
        c.a2 = 0.0;
    }

    cascade.numStages = stage;
    return true;
}

} // namespace Dsp
