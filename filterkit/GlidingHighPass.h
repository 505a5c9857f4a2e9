#pragma once

#include "AnalogPrototype.h"
#include "Crossfade.h"
#include "ParameterRamp.h"
#include "SectionCascade.h"

#include <array>

namespace Dsp
{

/** What a high-pass design is set to. */
struct HighPassSettings
{
    double sampleRate = 0.0;
    /** 2 or 4. */
    int order = 2;
    double cutoffHz = 0.0;
};

/** A Butterworth or Bessel high-pass of order 2 or 4, on one channel, whose
    changes of settings glide.

    The first settings take effect at once. After that, a change of sample
    rate or cutoff moves both linearly from the values reached to the new ones
    over the next `transitionSamples` processed samples, redesigning at every
    sample; a change during a glide starts a fresh glide from the values
    reached. While the cutoff over the rate falls, the sections run in direct
    form II, otherwise in direct form I (GlideSection says why).

    A change of order is not glided through order 3: the cascades of both
    orders run, each with the glided rate and cutoff, and the output
    crossfades from one to the other over `transitionSamples`. The incoming
    cascade starts from silence: its onset, small while its share is, rings
    less than a memory taken from the other order's sections would (measured
    on a bass-heavy side at 12 Hz: up to 0.5 dB over the input, against up to
    1.7). Turned back half-way, the fade returns from where it is. The filter
    memory is never cleared by a change.

    Nothing here allocates.
*/
class GlidingHighPass
{
public:
    GlidingHighPass (Character characterToUse, int transitionSamples) noexcept;

    void setSettings (const HighPassSettings& settings) noexcept;

    /** Filters one channel in place. Before the first settings the audio
        passes unchanged. */
    void process (float* samples, int numSamples) noexcept;

    /** Hands every value of the filter memory that runs to `visit`: for
        checks of what it holds. (An idle cascade starts from silence when
        it runs again.) */
    template <typename Visit>
    void visitMemory (Visit&& visit) const
    {
        forEachRunningCascade ([this, &visit] (size_t index)
                               { cascades[index].visitMemory (visit); });
    }

private:
    using RunValues = SectionCascade::RunValues;

    bool isGliding() const noexcept { return cutoff.isRamping(); }
    /** The cascade heard at rest: 1 for order 4, 0 for order 2. */
    size_t cascadeInEffect() const noexcept { return orderFade.restsOnIncoming() ? 1 : 0; }
    Cascade designAt (size_t cascadeIndex, double rate, double cutoffHz) const noexcept;
    /** Calls `fn` with the index of each cascade that runs: both while the
        order fades, else the one in effect. */
    template <typename Fn>
    void forEachRunningCascade (Fn&& fn) const
    {
        for (size_t index = 0; index < cascades.size(); ++index)
            if (orderFade.isMoving() || index == cascadeInEffect())
                fn (index);
    }

    void useForm (bool polesFirst) noexcept;
    void runCascade (size_t index, const RunValues& input, RunValues& output, int count, bool gliding) noexcept;
    void designRun (int count) noexcept;
    bool warpRunSideBySide (int count) noexcept;
    void designRunFor (size_t cascadeIndex, int count, bool sideBySide) noexcept;

    const Character character;
    bool hasSettings = false;
    /** The glide under way lowers the cutoff over the rate. */
    bool cutoffFalls = false;
    ParameterRamp rate, cutoff;
    /** From the order-2 cascade (outgoing) to the order-4 one (incoming). */
    Crossfade orderFade;
    std::array<SectionCascade, 2> cascades;
    std::array<CascadeRun, 2> runs;

    // Filled with a valid design's values, so that entries past a short run compute harmlessly.
    RunValues runRate = filled (48000.0), runCutoff = filled (1000.0), runAngle {}, runU {}, runV {};

    static RunValues filled (double value) noexcept
    {
        RunValues values;
        values.fill (value);
        return values;
    }
};

} // namespace Dsp
