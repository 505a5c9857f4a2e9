#pragma once

#include <array>
#include <cstddef>

namespace Dsp
{

/** A value that moves linearly to each new target over a fixed number of
    processed samples.

    The value after the k-th sample of a ramp is start + k / length of the way,
    and the last sample lands on the target exactly. A new target during a
    ramp starts a fresh ramp from the value reached.
*/
class ParameterRamp
{
public:
    explicit ParameterRamp (int lengthInSamples) noexcept
        : length (lengthInSamples),
          inverseLength (lengthInSamples > 0 ? 1.0 / (double) lengthInSamples : 0.0)
    {
    }

    /** Takes `value` at once, ending any ramp. */
    void jumpTo (double value) noexcept
    {
        current = start = target = value;
        remaining = 0;
    }

    /** Starts a ramp from the value reached to `newTarget`. */
    void rampTo (double newTarget) noexcept
    {
        if (length <= 0)
            return jumpTo (newTarget);

        start = current;
        target = newTarget;
        remaining = length;
    }

    bool isRamping() const noexcept { return remaining > 0; }
    int getRemainingSamples() const noexcept { return remaining; }
    double getCurrent() const noexcept { return current; }
    double getTarget() const noexcept { return target; }

    /** The values of the next `count` samples (at most the samples remaining,
        where a ramp is under way) into the first `count` entries; the entries
        after them repeat the last one. The samples do not depend on each
        other, so the loops vectorise. */
    template <size_t RunLength>
    void advance (std::array<double, RunLength>& values, int count) noexcept
    {
        if (remaining <= 0)
        {
            values.fill (current);
            return;
        }

        // Locals, so that the stores below cannot be taken to change them.
        const int firstDone = length - remaining + 1;
        const double from = start, to = target, inverse = inverseLength;

        for (size_t i = 0; i < RunLength; ++i)
            values[i] = from + ((double) (firstDone + (int) i) * inverse) * (to - from);

        remaining -= count;

        if (remaining == 0)
            values[(size_t) count - 1] = to;

        for (size_t i = (size_t) count; i < RunLength; ++i)
            values[i] = values[(size_t) count - 1];

        current = values[(size_t) count - 1];
    }

private:
    int length;
    double inverseLength;
    int remaining = 0;
    double current = 0.0, start = 0.0, target = 0.0;
};

} // namespace Dsp
