#pragma once

#include "HighPassDesign.h"
#include "Params.h"

#include <array>

namespace Dsp
{

/** A filter design whose parameter changes glide.

    The first set takes effect at once. Every later set moves sample rate,
    order and cutoff linearly from the values in effect to the new ones over
    the next `transitionSamples` processed samples, redesigning at every
    sample; a set during a glide starts a fresh glide from the values reached.
    The order in effect is the glided value truncated, so going from 2 to 4
    passes through 3. The filter memory is never cleared by a set.

    Nothing here allocates; the prototype poles are derived once per order.
*/
template <class DesignClass, int Channels, class StateType>
class SmoothedFilterDesign
{
public:
    explicit SmoothedFilterDesign (int transitionSamplesToUse) noexcept
        : transitionSamples (transitionSamplesToUse)
    {
        // Derives the prototype tables here, off the audio thread.
        DesignClass::prototype (1);
    }

    void setParams (const Params& newParams) noexcept
    {
        targetParams = newParams;

        if (! hasParams || transitionSamples <= 0)
        {
            hasParams = true;
            currentParams = newParams;
            remainingSamples = 0;
            redesign();
            return;
        }

        glideStartParams = currentParams;
        remainingSamples = transitionSamples;
    }

    /** The values in effect, part-way through a glide or at its end. */
    const Params& getParams() const noexcept { return currentParams; }
    bool isGliding() const noexcept { return remainingSamples > 0; }
    int getNumStages() const noexcept { return cascade.numStages; }

    /** The filter memory of one channel's stage; read by the tests. */
    const StateType& getState (int channel, int stage) const noexcept { return state[(size_t) channel][(size_t) stage]; }

    /** Filters `numSamples` of each of the `Channels` arrays in place. Before
        the first set, the audio passes unchanged. */
    template <typename Sample>
    void process (int numSamples, Sample* const* channels) noexcept
    {
        int sample = 0;

        for (; sample < numSamples && remainingSamples > 0; ++sample)
        {
            advanceGlide();

            for (int channel = 0; channel < Channels; ++channel)
                channels[channel][sample] = (Sample) processOne (channel, (double) channels[channel][sample]);
        }

        for (int channel = 0; channel < Channels; ++channel)
            for (int i = sample; i < numSamples; ++i)
                channels[channel][i] = (Sample) processOne (channel, (double) channels[channel][i]);

        clearNonFiniteMemory();
    }

private:
    static constexpr int numGlidedParams = 3;

    void advanceGlide() noexcept
    {
        --remainingSamples;

        if (remainingSamples == 0)
        {
            currentParams = targetParams;
        }
        else
        {
            const double position = (double) (transitionSamples - remainingSamples) / (double) transitionSamples;

            for (int i = 0; i < numGlidedParams; ++i)
                currentParams[i] = glideStartParams[i] + position * (targetParams[i] - glideStartParams[i]);
        }

        redesign();
    }

    void redesign() noexcept
    {
        const int order = (int) currentParams[1];

        if (order < 1 || order > DesignClass::maxOrder)
            return;

        designHighPass (DesignClass::prototype (order), currentParams[0], currentParams[2], cascade);
    }

    /** A NaN or infinity that reached the filter memory would recirculate for
        ever; once the block is done, such memory starts again from silence. */
    void clearNonFiniteMemory() noexcept
    {
        for (auto& channelState : state)
            for (auto& stageState : channelState)
                if (! stageState.isFinite())
                    stageState.reset();
    }

    double processOne (int channel, double input) noexcept
    {
        double value = input;

        for (int stage = 0; stage < cascade.numStages; ++stage)
            value = state[(size_t) channel][(size_t) stage].process (value, cascade.stages[(size_t) stage]);

        return value;
    }

    const int transitionSamples;
    int remainingSamples = 0;
    bool hasParams = false;
    Params currentParams, targetParams, glideStartParams;
    Cascade cascade;
    std::array<std::array<StateType, Cascade::maxStages>, Channels> state {};
};

} // namespace Dsp
