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

/** A digital cascade of up to two second-order sections: one per pole pair. */
struct Cascade
{
    static constexpr int maxStages = AnalogPrototype::maxOrder / 2;

    std::array<BiquadCoefficients, maxStages> stages {};
    int numStages = 0;
};

/** Designs the high-pass of `prototype` at `cutoffHz` by the bilinear transform
    with the cutoff pre-warped, so the analogue response at the cutoff lands on
    the digital cutoff; one section per pole pair, the gain at Nyquist 1. Returns false, leaving `cascade` alone, when the rate or
    cutoff cannot make a filter. A cutoff at or above Nyquist is held just below it. */
bool designHighPass (const AnalogPrototype& prototype, double sampleRate, double cutoffHz, Cascade& cascade) noexcept;

/** tan (angle), the pre-warp of the bilinear transform, as a ratio. Up to
    pi / 4, where every cutoff of ours lands at any rate from 4 kHz up, it is
    a ratio of two polynomials within 1e-15 of tan, several times cheaper than
    the library's: a glide redesigns at every sample. */
struct PrewarpRatio
{
    double numerator, denominator;
};

PrewarpRatio prewarpRatio (double angle) noexcept;

namespace detail
{
/** tan x = x / (1 - z / (3 - z / (5 - ...))) with z = x * x (Lambert's
    continued fraction), cut after nine terms and multiplied out into
    x * P(z) / Q(z). The numerators and denominators follow A(k) = (2k - 1) A(k - 1)
    - z A(k - 2); their coefficients are whole numbers, exact in doubles. For
    |x| <= pi / 4 the ratio is within 1e-15 of tan x. */
struct TanRatio
{
    static constexpr int numTerms = 9;
    static constexpr int degree = 4;
    double numerator[degree + 1] {}; // lowest power of z first
    double denominator[degree + 1] {};
};

constexpr TanRatio makeTanRatio()
{
    // A(0) / x = 0, A(1) / x = 1; B(0) = 1, B(1) = 1.
    double previousA[TanRatio::degree + 1] {}, a[TanRatio::degree + 1] { 1.0 };
    double previousB[TanRatio::degree + 1] { 1.0 }, b[TanRatio::degree + 1] { 1.0 };

    for (int k = 2; k <= TanRatio::numTerms; ++k)
    {
        double nextA[TanRatio::degree + 1] {}, nextB[TanRatio::degree + 1] {};

        for (int power = 0; power <= TanRatio::degree; ++power)
        {
            nextA[power] = (2.0 * k - 1.0) * a[power] - (power > 0 ? previousA[power - 1] : 0.0);
            nextB[power] = (2.0 * k - 1.0) * b[power] - (power > 0 ? previousB[power - 1] : 0.0);
        }

        for (int power = 0; power <= TanRatio::degree; ++power)
        {
            previousA[power] = a[power];
            a[power] = nextA[power];
            previousB[power] = b[power];
            b[power] = nextB[power];
        }
    }

    TanRatio ratio;
    for (int power = 0; power <= TanRatio::degree; ++power)
    {
        ratio.numerator[power] = a[power];
        ratio.denominator[power] = b[power];
    }
    return ratio;
}

inline constexpr TanRatio tanRatio = makeTanRatio();

inline double polynomial (const double (&coefficients)[TanRatio::degree + 1], double z) noexcept
{
    double sum = coefficients[TanRatio::degree];
#pragma GCC unroll 8
    for (int power = TanRatio::degree - 1; power >= 0; --power)
        sum = sum * z + coefficients[power];
    return sum;
}
} // namespace detail

/** prewarpRatio for |angle| <= pi / 4 only: no branch and no call, for loops
    that the compiler vectorises. */
inline PrewarpRatio prewarpRatioInRange (double angle) noexcept
{
    const double z = angle * angle;
    return { angle * detail::polynomial (detail::tanRatio.numerator, z), detail::polynomial (detail::tanRatio.denominator, z) };
}

/** tan (angle) from prewarpRatio. */
double prewarp (double angle) noexcept;

/** The section of a conjugate pole pair with |p|^2 = `magnitude2` and
    2 Re p = `twoRe`, at the pre-warped cutoff w = u / v: the ratios in w
    multiplied through by v^2, so one division is enough. */
inline BiquadCoefficients sectionForPair (double u, double v, double magnitude2, double twoRe) noexcept
{
    const double u2 = u * u;
    const double magnitude2V2 = magnitude2 * (v * v);
    const double twoReUV = twoRe * (u * v);
    const double inverseA0 = 1.0 / (u2 - twoReUV + magnitude2V2);

    BiquadCoefficients c;
    c.b0 = magnitude2V2 * inverseA0;
    c.b1 = -2.0 * c.b0;
    c.b2 = c.b0;
    c.a1 = (2.0 * u2 - 2.0 * magnitude2V2) * inverseA0;
    c.a2 = (u2 + twoReUV + magnitude2V2) * inverseA0;
    return c;
}

} // namespace Dsp
