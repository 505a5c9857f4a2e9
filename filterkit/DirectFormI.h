#pragma once

#include "HighPassDesign.h"

#include <cmath>

namespace Dsp
{

/** Direct form I state of one second-order section, in double precision.

    The memory is the section's own last two inputs and outputs, so it stays
    the size of the signal whatever the coefficients: when they move from one
    sample to the next, the next output is the new design applied to the same
    recent signal. (Direct form II keeps the input divided by the denominator,
    about 10^5 times the signal at 12 Hz, which only the old coefficients
    cancel: a glide turns that into a jump at the output.)
*/
class DirectFormI
{
public:
    void reset() noexcept { x1 = x2 = y1 = y2 = 0.0; }

    bool isFinite() const noexcept { return std::isfinite (x1) && std::isfinite (x2) && std::isfinite (y1) && std::isfinite (y2); }

    /** The last two inputs and outputs, newest first. */
    double getInput (int age) const noexcept { return age == 0 ? x1 : x2; }
    double getOutput (int age) const noexcept { return age == 0 ? y1 : y2; }

    /** Takes the given recent inputs and outputs, newest first, as if the
        section had produced them. */
    void setHistory (double newestInput, double olderInput, double newestOutput, double olderOutput) noexcept
    {
        x1 = newestInput;
        x2 = olderInput;
        y1 = newestOutput;
        y2 = olderOutput;
    }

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

private:
    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
};

} // namespace Dsp
