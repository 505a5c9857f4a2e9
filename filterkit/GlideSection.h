#pragma once

#include "HighPassDesign.h"

#include <cmath>

namespace Dsp
{

/** The memory of one second-order section of a glided design, in double
    precision: direct form I, and direct form II while the cutoff falls.

    Direct form I keeps the section's last two inputs and outputs, the size of
    the signal whatever the design: when the coefficients move, the next output
    is the new design applied to the same recent signal. Direct form II keeps
    the input through the poles alone, about 10^5 times the signal at 12 Hz;
    the zeros take it back down only as long as they match the poles that made
    it. So a rising cutoff runs in form I (form II would jump by the mismatch).
    A falling cutoff lets through low content that the section had been
    removing: form II holds that content in its memory and the output grows
    into it, where form I starts from outputs without it and rings at the new
    cutoff (several dB over the input for a jump down to 12 Hz). The moves
    between the forms keep the section's response to any further input
    exactly as it was, so in steady state both give the same output.
*/
class GlideSection
{
public:
    void reset() noexcept { x1 = x2 = y1 = y2 = w1 = w2 = 0.0; }

    /** Hands every memory value in use to `visit` (form II's only `inPolesFirst`):
        for checks of what the memory holds. */
    template <typename Visit>
    void visitMemory (Visit&& visit, bool inPolesFirst) const
    {
        for (double value : { x1, x2, y1, y2 })
            visit (value);
        if (inPolesFirst)
            for (double value : { w1, w2 })
                visit (value);
    }

    bool isFinite() const noexcept
    {
        return std::isfinite (x1) && std::isfinite (x2) && std::isfinite (y1) && std::isfinite (y2) && std::isfinite (w1) && std::isfinite (w2);
    }

    /** Direct form I. */
    double process (double input, const BiquadCoefficients& c) noexcept
    {
        // The terms of the older samples first: only the last two wait for
        // the newest output and input.
        const double output = (c.b1 * x1 + c.b2 * x2 - c.a2 * y2) - c.a1 * y1 + c.b0 * input;
        x2 = x1;
        x1 = input;
        y2 = y1;
        y1 = output;
        return output;
    }

    /** Direct form II; keeps the inputs and outputs too, for the move back. */
    double processPolesFirst (double input, const BiquadCoefficients& c) noexcept
    {
        const double w = input - c.a1 * w1 - c.a2 * w2;
        const double output = c.b0 * w + c.b1 * w1 + c.b2 * w2;
        w2 = w1;
        w1 = w;
        x2 = x1;
        x1 = input;
        y2 = y1;
        y1 = output;
        return output;
    }

    /** From form I to form II for the design `c`. Returns false, staying in
        form I, where `c` leaves no form II memory to match (a zero on a pole). */
    bool enterPolesFirst (const BiquadCoefficients& c) noexcept
    {
        // The response to no further input, its first two samples: they fix
        // the rest, as both forms then follow the same recursion.
        const double first = c.b1 * x1 + c.b2 * x2 - c.a1 * y1 - c.a2 * y2;
        const double second = c.b2 * x1 - c.a1 * first - c.a2 * y1;
        // Form II gives first = c1 w1 + c2 w2 and second = (c2 - a1 c1) w1 - a2 c1 w2.
        const double c1 = c.b1 - c.b0 * c.a1, c2 = c.b2 - c.b0 * c.a2;
        const double determinant = -c.a2 * c1 * c1 - c2 * (c2 - c.a1 * c1);
        const double newW1 = (-c.a2 * c1 * first - c2 * second) / determinant;
        const double newW2 = (c1 * second - (c2 - c.a1 * c1) * first) / determinant;

        if (! (std::isfinite (newW1) && std::isfinite (newW2)))
            return false;

        w1 = newW1;
        w2 = newW2;
        return true;
    }

    /** From form II back to form I for the design `c`: the inputs are the
        real ones, the outputs those that give the same response from here. */
    void leavePolesFirst (const BiquadCoefficients& c) noexcept
    {
        const double c1 = c.b1 - c.b0 * c.a1, c2 = c.b2 - c.b0 * c.a2;
        const double first = c1 * w1 + c2 * w2;
        const double second = (c2 - c.a1 * c1) * w1 - c.a2 * c1 * w2;

        // a2 is the product of the poles' radii: 0 only for a pole at the origin,
        // which no high-pass of ours has.
        if (c.a2 != 0.0)
        {
            y1 = (c.b2 * x1 - c.a1 * first - second) / c.a2;
            y2 = (c.b1 * x1 + c.b2 * x2 - c.a1 * y1 - first) / c.a2;
        }
    }

private:
    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
    double w1 = 0.0, w2 = 0.0;
};

} // namespace Dsp
