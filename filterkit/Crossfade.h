#pragma once

#include <algorithm>
#include <cmath>

namespace Dsp
{

/** The weight of the incoming signal at `position` (0 to 1) of a crossfade:
    3p^2 - 2p^3. It leaves 0 and reaches 1 with zero slope, so the fade adds
    nothing far above the frequencies of the two signals: no click. Exactly
    0 and 1 at the ends. */
inline double crossfadeWeight (double position) noexcept
{
    return position * position * (3.0 - 2.0 * position);
}

/** (1 - w) a + w b: exactly a at w = 0 and exactly b at w = 1. */
inline double crossfade (double outgoing, double incoming, double weight) noexcept
{
    return (1.0 - weight) * outgoing + weight * incoming;
}

/** A crossfade between two signals that moves one sample at a time towards
    the side last chosen, so that a change of mind half-way fades back from
    where it is, as quickly as it came.

    The position counts samples from 0 (the outgoing signal alone) to the
    length (the incoming signal alone); each sample's weight is
    crossfadeWeight of the position over the length. At rest on either side
    the weight is exactly 0 or 1, so a caller can skip the other signal there.
*/
class Crossfade
{
public:
    explicit Crossfade (int lengthInSamples = 1) noexcept
        : length (std::max (1, lengthInSamples))
    {
    }

    /** A new length. A fade under way keeps the share it has reached. */
    void setLength (int lengthInSamples) noexcept
    {
        const int newLength = std::max (1, lengthInSamples);
        position = (int) std::lround ((double) position * newLength / length);
        target = target == length ? newLength : 0;
        length = newLength;
    }

    int getLength() const noexcept { return length; }

    /** Chooses where the fade goes: true for the incoming signal. */
    void setTarget (bool incoming) noexcept { target = incoming ? length : 0; }

    /** Goes straight to the side chosen, with no fade. */
    void jumpToTarget() noexcept { position = target; }

    bool isMoving() const noexcept { return position != target; }

    /** True where the fade goes, or rests, on the incoming side. */
    bool isHeadingForIncoming() const noexcept { return target == length; }

    /** At rest on the incoming side: the outgoing signal is not heard. */
    bool restsOnIncoming() const noexcept { return position == length && target == length; }

    /** At rest on the outgoing side: the incoming signal is not heard. */
    bool restsOnOutgoing() const noexcept { return position == 0 && target == 0; }

    /** The samples left until the fade is at rest. */
    int getRemainingSamples() const noexcept { return std::abs (target - position); }

    /** Moves on by one sample and returns the incoming signal's weight for it. */
    double next() noexcept
    {
        position += position < target ? 1 : (position > target ? -1 : 0);
        return crossfadeWeight ((double) position / (double) length);
    }

private:
    int length;
    int position = 0, target = 0;
};

} // namespace Dsp
