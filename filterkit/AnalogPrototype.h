#pragma once

#include <array>
#include <complex>

namespace Dsp
{

inline constexpr double pi = 3.141592653589793238462643383279502884;

/** The poles of a normalised analogue low-pass prototype of order 2 or 4
    (unity gain at DC), stored as the upper pole of each conjugate pair. */
struct AnalogPrototype
{
    static constexpr int maxOrder = 4;

    int order = 0;
    int numPairs = 0;
    std::array<std::complex<double>, maxOrder / 2> pairPoles {};
};

/** The two characters of a design. */
enum class Character
{
    butterworth,
    bessel
};

/** The prototype of that character and order (2 or 4; any other order gives
    order 2). Butterworth poles lie on the unit circle; Bessel poles are the
    roots of the reverse Bessel polynomial, not rescaled. The tables are
    worked out once, as the program loads, before any audio thread runs. */
const AnalogPrototype& prototypeOf (Character character, int order) noexcept;

} // namespace Dsp
