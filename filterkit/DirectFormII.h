#pragma once

#include "HighPassDesign.h"

#include <cmath>

namespace Dsp
{

/** Direct form II state of one second-order section, in double precision. */
class DirectFormII
{
public:
    void reset() noexcept { v1 = v2 = 0.0; }

    bool isFinite() const noexcept { return std::isfinite (v1) && std::isfinite (v2); }

    /** The two delayed values, newest first; read by the tests. */
    double getFirstDelay() const noexcept { return v1; }
    double getSecondDelay() const noexcept { return v2; }

    double process (double input, const BiquadCoefficients& c) noexcept
    {
        const double w = input - c.a1 * v1 - c.a2 * v2;
        const double output = c.b0 * w + c.b1 * v1 + c.b2 * v2;
        v2 = v1;
        v1 = w;
        return output;
    }

private:
    double v1 = 0.0, v2 = 0.0;
};

} // namespace Dsp
