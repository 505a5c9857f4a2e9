#pragma once

#include <array>
#include <complex>

namespace Dsp
{

inline constexpr double pi = 3.141592653589793238462643383279502884;

/** The poles of a normalised analogue low-pass prototype (unity gain at DC),
    stored as one pole of each conjugate pair plus the real pole of an odd order. */
struct AnalogPrototype
{
    static constexpr int maxOrder = 4;

    int order = 0;
    int numPairs = 0;
    bool hasRealPole = false;
    /** Upper-half-plane pole of each conjugate pair. */
    std::array<std::complex<double>, maxOrder / 2> pairPoles {};
    double realPole = 0.0;
};

namespace Butterworth
{
/** Poles on the unit circle; order 1 to AnalogPrototype::maxOrder. */
const AnalogPrototype& prototype (int order) noexcept;
}

namespace Bessel
{
/** Roots of the reverse Bessel polynomial of that order, not rescaled;
    order 1 to AnalogPrototype::maxOrder. */
const AnalogPrototype& prototype (int order) noexcept;
}

} // namespace Dsp
