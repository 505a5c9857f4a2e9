#pragma once

#include "AnalogPrototype.h"

#include <array>

namespace Dsp
{

/** One section's coefficients, normalised so that a0 = 1. */
struct BiquadCoefficients
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0;
    double a1 = 0.0, a2 = 0.0;
};

/** A digital cascade of up to two second-order sections. */
struct Cascade
{
    static constexpr int maxStages = (AnalogPrototype::maxOrder + 1) / 2;

    std::array<BiquadCoefficients, maxStages> stages {};
    int numStages = 0;
};

/** Designs the high-pass of `prototype` at `cutoffHz` by the bilinear transform
    with the cutoff pre-warped, so the analogue response at the cutoff lands on
    the digital cutoff. Conjugate pairs come first, the real pole last; the gain
    at Nyquist is 1. Returns false, leaving `cascade` alone, when the rate or
    cutoff cannot make a filter. A cutoff at or above Nyquist is held just below it. */
bool designHighPass (const AnalogPrototype& prototype, double sampleRate, double cutoffHz, Cascade& cascade) noexcept;

namespace Butterworth::Design
{
/** Butterworth high-pass of orders 1 to MaxOrder. */
template <int MaxOrder>
struct HighPass
{
    static_assert (MaxOrder >= 1 && MaxOrder <= AnalogPrototype::maxOrder);
    static constexpr int maxOrder = MaxOrder;
    static const AnalogPrototype& prototype (int order) noexcept { return Butterworth::prototype (order); }
};
}

namespace Bessel::Design
{
/** Bessel high-pass of orders 1 to MaxOrder. */
template <int MaxOrder>
struct HighPass
{
    static_assert (MaxOrder >= 1 && MaxOrder <= AnalogPrototype::maxOrder);
    static constexpr int maxOrder = MaxOrder;
    static const AnalogPrototype& prototype (int order) noexcept { return Bessel::prototype (order); }
};
}

} // namespace Dsp
