#pragma once

#include "HighPassDesign.h"
#include "Params.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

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

/** A filter design whose parameter changes glide.

    The first set takes effect at once. Every later set moves sample rate,
    order and cutoff linearly from the values in effect to the new ones over
    the next `transitionSamples` processed samples, redesigning at every
    sample; a set during a glide starts a fresh glide from the values reached.
    The filter memory is never cleared by a set. While the normalised cutoff
    falls, the sections run in direct form II, otherwise in direct form I
    (StateType says why), each move between the two keeping the response.

    An order is not glided through the orders between: the cascades of the old
    and the new order both run, each redesigned at every sample with the
    glided rate and cutoff, and the output crossfades from one to the other as
    the order value moves (crossfadeWeight of the distance covered). The new
    cascade starts from silence: its onset, small while its share is, rings
    less than a memory taken from the other order's sections (measured on a
    bass-heavy side at 12 Hz: up to 0.5 dB over the input, against up to
    1.7). A set that turns back mid-fade fades back from where it is; a set to
    a third order keeps the louder of the two and fades from it. At the end of
    the fade only the new cascade runs, exactly as if it had always been the
    design.

    Nothing here allocates; the prototype poles are derived once per order.
*/
template <class DesignClass, int Channels, class StateType>
class SmoothedFilterDesign
{
public:
    explicit SmoothedFilterDesign (int transitionSamplesToUse) noexcept
        : transitionSamples (transitionSamplesToUse),
          inverseTransitionSamples (transitionSamplesToUse > 0 ? 1.0 / (double) transitionSamplesToUse : 0.0)
    {
        // Derives the prototype tables here, off the audio thread.
        DesignClass::prototype (1);
    }

    void setParams (const Params& newParams) noexcept
    {
        targetParams = newParams;
        const int newOrder = orderOf (newParams[1]);

        if (! hasParams || transitionSamples <= 0)
        {
            hasParams = true;
            currentParams = newParams;
            remainingSamples = 0;
            incomingOrder = 0;
            mix = 0.0;
            if (newOrder != 0)
                order = newOrder;
            design (order, cascade);
            return;
        }

        glideStartParams = currentParams;
        remainingSamples = transitionSamples;
        cutoffFalls = normalisedCutoff (newParams) < normalisedCutoff (currentParams);
        aimCrossfadeAt (newOrder);
    }

    /** The values in effect, part-way through a glide or at its end. */
    const Params& getParams() const noexcept { return currentParams; }
    bool isGliding() const noexcept { return remainingSamples > 0; }
    /** True while the cascades of two orders both run. */
    bool isCrossfading() const noexcept { return incomingOrder != 0; }
    /** The stages of the cascade in effect; during a crossfade, of the one it started from. */
    int getNumStages() const noexcept { return cascade.numStages; }

    /** The filter memory of one channel's stage, of the cascade in effect; read by the tests. */
    const StateType& getState (int channel, int stage) const noexcept { return state[(size_t) channel][(size_t) stage]; }

    /** Filters `numSamples` of each of the `Channels` arrays in place. Before
        the first set, the audio passes unchanged. */
    template <typename Sample>
    void process (int numSamples, Sample* const* channels) noexcept
    {
        int sample = 0;

        if (remainingSamples > 0)
            runGlideInForm (cutoffFalls);

        // While gliding, the designs of a run of samples come first, then the
        // filter runs through them: the redesigns do not depend on each other,
        // so the processor overlaps them instead of waiting for each in turn
        // inside the filter's loop. The result is the same as one sample at a time.
        while (sample < numSamples && remainingSamples > 0)
        {
            const int count = std::min ({ glideRunLength, numSamples - sample, remainingSamples });

            designGlideRun (count);

            for (int channel = 0; channel < Channels; ++channel)
                processGlideRun (channels[channel] + sample, count, (size_t) channel);

            sample += count;

            if (remainingSamples == 0)
            {
                runGlideInForm (false);
                finishCrossfade();
            }
        }

        if (sample < numSamples)
            for (int channel = 0; channel < Channels; ++channel)
                processSteady<Cascade::maxStages> (channels[channel] + sample, numSamples - sample, state[(size_t) channel]);

        clearNonFiniteMemory();
    }

private:
    static constexpr int glideRunLength = 32;
    using RunValues = std::array<double, glideRunLength>;
    using StageStates = std::array<StateType, Cascade::maxStages>;

    /** The designs of a glide run, one entry per sample, kept by coefficient
        so that loops can work them out and read them side by side. */
    struct RunDesigns
    {
        using Column = std::array<double, glideRunLength>;
        std::array<Column, Cascade::maxStages> b0 {}, b1 {}, b2 {}, a1 {}, a2 {};
        std::array<int, glideRunLength> numStages {};

        void set (int stage, size_t i, const BiquadCoefficients& c) noexcept
        {
            b0[(size_t) stage][i] = c.b0;
            b1[(size_t) stage][i] = c.b1;
            b2[(size_t) stage][i] = c.b2;
            a1[(size_t) stage][i] = c.a1;
            a2[(size_t) stage][i] = c.a2;
        }

        BiquadCoefficients get (int stage, size_t i) const noexcept
        {
            return { b0[(size_t) stage][i], b1[(size_t) stage][i], b2[(size_t) stage][i], a1[(size_t) stage][i], a2[(size_t) stage][i] };
        }

        void set (int i, const Cascade& design) noexcept
        {
            for (int stage = 0; stage < design.numStages; ++stage)
                set (stage, (size_t) i, design.stages[(size_t) stage]);
            numStages[(size_t) i] = design.numStages;
        }

        Cascade get (int i) const noexcept
        {
            Cascade design;
            design.numStages = numStages[(size_t) i];
            for (int stage = 0; stage < design.numStages; ++stage)
                design.stages[(size_t) stage] = get (stage, (size_t) i);
            return design;
        }
    };

    /** The order that a glided order value selects, or 0 where it selects none. */
    static int orderOf (double value) noexcept
    {
        return value >= 1.0 && value < (double) (DesignClass::maxOrder + 1) ? (int) value : 0;
    }

    /** The cutoff over the rate, held below Nyquist as designHighPass holds it. */
    static double normalisedCutoff (const Params& params) noexcept
    {
        const double rate = params[0], cutoff = params[2];
        return rate > 0.0 ? std::min (cutoff, 0.49 * rate) / rate : 0.0;
    }

    /** Puts the memories of the cascades in direct form II (`polesFirstWanted`)
        or I, for the designs of the last sample processed. */
    void runGlideInForm (bool polesFirstWanted) noexcept
    {
        switchForm (state, cascade, polesFirst, polesFirstWanted);
        if (isCrossfading())
            switchForm (incomingState, incomingCascade, incomingPolesFirst, polesFirstWanted);
    }

    static void switchForm (std::array<StageStates, Channels>& memory, const Cascade& design, bool& inPolesFirst, bool polesFirstWanted) noexcept
    {
        if (inPolesFirst == polesFirstWanted)
            return;

        if (! polesFirstWanted)
        {
            for (auto& channelState : memory)
                for (int stage = 0; stage < design.numStages; ++stage)
                    channelState[(size_t) stage].leavePolesFirst (design.stages[(size_t) stage]);
            inPolesFirst = false;
            return;
        }

        bool entered = true;
        for (auto& channelState : memory)
            for (int stage = 0; stage < design.numStages; ++stage)
                entered = entered && channelState[(size_t) stage].enterPolesFirst (design.stages[(size_t) stage]);

        // All or none: a section that cannot, keeps the whole cascade in form I.
        inPolesFirst = entered;
    }

    /** Where the glide that a set just started takes the crossfade. */
    void aimCrossfadeAt (int newOrder) noexcept
    {
        mixStart = mix;

        if (newOrder == 0)
            return; // no order to go to: a fade under way goes on to its end

        if (! isCrossfading())
        {
            mixTarget = 0.0;
            if (newOrder != order)
                beginCrossfade (newOrder);
        }
        else if (newOrder == incomingOrder || newOrder == order)
        {
            mixTarget = newOrder == incomingOrder ? 1.0 : 0.0;
        }
        else
        {
            if (mix >= 0.5)
                promoteIncoming();
            beginCrossfade (newOrder);
        }
    }

    void beginCrossfade (int newOrder) noexcept
    {
        incomingOrder = newOrder;
        mix = mixStart = 0.0;
        mixTarget = 1.0;
        design (incomingOrder, incomingCascade);

        for (auto& channelState : incomingState)
            for (auto& stageState : channelState)
                stageState.reset();
        incomingPolesFirst = false;
    }

    void promoteIncoming() noexcept
    {
        polesFirst = incomingPolesFirst;
        order = incomingOrder;
        cascade = incomingCascade;
        state = incomingState;
        incomingOrder = 0;
        mix = 0.0;
    }

    /** At the end of a glide: the cascade that the fade went to is the one that runs on. */
    void finishCrossfade() noexcept
    {
        if (! isCrossfading())
            return;

        if (mixTarget == 1.0)
            promoteIncoming();

        incomingOrder = 0;
        mix = 0.0;
    }

    void design (int orderToDesign, Cascade& designed) const noexcept
    {
        if (orderToDesign != 0)
            designHighPass (DesignClass::prototype (orderToDesign), currentParams[0], currentParams[2], designed);
    }

    /** Advances the glide by `count` samples and keeps each sample's design in
        glideDesigns (and incomingDesigns while crossfading). Where every
        pre-warp angle of the run is small, the designs are worked out side by
        side, in loops without branches or calls that the compiler can
        vectorise; otherwise one by one. Both give the designs designHighPass gives. */
    void designGlideRun (int count) noexcept
    {
        glideParamsOfRun (count);

        const bool sideBySide = warpRunSideBySide (count);
        designRun (order, count, sideBySide, glideDesigns, cascade);

        if (isCrossfading())
            designRun (incomingOrder, count, sideBySide, incomingDesigns, incomingCascade);
    }

    void designRun (int orderToDesign, int count, bool sideBySide, RunDesigns& designs, Cascade& last) const noexcept
    {
        if (orderToDesign != 0 && sideBySide)
        {
            designRunSideBySide (DesignClass::prototype (orderToDesign), designs);
            last = designs.get (count - 1);
            return;
        }

        for (int i = 0; i < count; ++i)
        {
            if (orderToDesign != 0)
                designHighPass (DesignClass::prototype (orderToDesign), runRate[(size_t) i], runCutoff[(size_t) i], last);
            designs.set (i, last);
        }
    }

    /** The pre-warp of every sample of the run, for designRunSideBySide;
        false where a sample is outside its range. */
    bool warpRunSideBySide (int count) noexcept
    {
        // The loops over every entry have a fixed count that the compiler
        // vectorises; entries past `count` are worked out and never read.
        for (size_t i = 0; i < glideRunLength; ++i)
        {
            const double rate = runRate[i], cutoff = runCutoff[i];
            const double held = cutoff < 0.49 * rate ? cutoff : 0.49 * rate;
            runAngle[i] = pi * held / rate;
        }

        // The conditions of designHighPass, and the range of the fast pre-warp,
        // tested as prewarpRatio tests them.
        for (size_t i = 0; i < (size_t) count; ++i)
            if (! (runRate[i] > 0.0 && runRate[i] < std::numeric_limits<double>::infinity() && runCutoff[i] > 0.0 && std::abs (runAngle[i]) <= 0.25 * pi))
                return false;

        for (size_t i = 0; i < glideRunLength; ++i)
        {
            const auto [u, v] = prewarpRatioInRange (runAngle[i]);
            runU[i] = u;
            runV[i] = v;
        }

        return true;
    }

    void designRunSideBySide (const AnalogPrototype& prototype, RunDesigns& designs) const noexcept
    {
        int stage = 0;

        for (int pair = 0; pair < prototype.numPairs; ++pair, ++stage)
        {
            const auto pole = prototype.pairPoles[(size_t) pair];
            const double magnitude2 = pole.real() * pole.real() + pole.imag() * pole.imag();
            const double twoRe = 2.0 * pole.real();

            for (size_t i = 0; i < glideRunLength; ++i)
                designs.set (stage, i, sectionForPair (runU[i], runV[i], magnitude2, twoRe));
        }

        if (prototype.hasRealPole)
        {
            for (size_t i = 0; i < glideRunLength; ++i)
                designs.set (stage, i, sectionForRealPole (runU[i], runV[i], prototype.realPole));
            ++stage;
        }

        designs.numStages.fill (stage);
    }

    /** The glided values of the next `count` samples (count <= remainingSamples):
        each a linear step from the start values, the last sample of the glide
        exactly the target. The samples do not depend on each other, so the
        loops vectorise; the glide then stands after them. */
    void glideParamsOfRun (int count) noexcept
    {
        // Locals, so that the stores below cannot be taken to change them.
        const int firstDone = transitionSamples - remainingSamples + 1;
        const double inverse = inverseTransitionSamples;

        remainingSamples -= count;
        const bool lands = remainingSamples == 0;

        const auto glide = [firstDone, inverse, count, lands] (double start, double target, RunValues& values)
        {
            // A fixed count, which the compiler vectorises; entries past `count`
            // then repeat the last one, a valid design for the loops after.
            for (int i = 0; i < glideRunLength; ++i)
                values[(size_t) i] = start + ((double) (firstDone + i) * inverse) * (target - start);

            // The glide's last sample lands on the target exactly.
            if (lands)
                values[(size_t) count - 1] = target;

            for (int i = count; i < glideRunLength; ++i)
                values[(size_t) i] = values[(size_t) count - 1];
        };

        glide (glideStartParams[0], targetParams[0], runRate);
        glide (glideStartParams[1], targetParams[1], runOrder);
        glide (glideStartParams[2], targetParams[2], runCutoff);

        if (isCrossfading())
        {
            glide (mixStart, mixTarget, runMix);
            mix = runMix[(size_t) count - 1];
        }

        if (lands)
        {
            currentParams = targetParams;
        }
        else
        {
            currentParams[0] = runRate[(size_t) count - 1];
            currentParams[1] = runOrder[(size_t) count - 1];
            currentParams[2] = runCutoff[(size_t) count - 1];
        }
    }

    /** A NaN or infinity that reached the filter memory would recirculate for
        ever; once the block is done, such memory starts again from silence. */
    void clearNonFiniteMemory() noexcept
    {
        for (auto* memory : { &state, &incomingState })
            for (auto& channelState : *memory)
                for (auto& stageState : channelState)
                    if (! stageState.isFinite())
                        stageState.reset();
    }

    /** The rest of a block after the glide: one design throughout, so the
        stages run on copies in locals, which the compiler can keep in
        registers (it cannot tell that the samples do not alias the members). */
    template <int NumStages, typename Sample>
    void processSteady (Sample* samples, int numSamples, StageStates& stageStates) noexcept
    {
        if constexpr (NumStages > 0)
        {
            if (cascade.numStages < NumStages)
                return processSteady<NumStages - 1> (samples, numSamples, stageStates);

            std::array<StateType, NumStages> states;
            std::array<BiquadCoefficients, NumStages> coefficients;

            for (size_t stage = 0; stage < (size_t) NumStages; ++stage)
            {
                states[stage] = stageStates[stage];
                coefficients[stage] = cascade.stages[stage];
            }

            for (int i = 0; i < numSamples; ++i)
            {
                double value = (double) samples[i];
#pragma GCC unroll 4
                for (size_t stage = 0; stage < (size_t) NumStages; ++stage)
                    value = states[stage].process (value, coefficients[stage]);
                samples[i] = (Sample) value;
            }

            for (size_t stage = 0; stage < (size_t) NumStages; ++stage)
                stageStates[stage] = states[stage];
        }
    }

    /** One channel through a glide run, each sample with its own design;
        while crossfading, through both cascades. */
    template <typename Sample>
    void processGlideRun (Sample* samples, int count, size_t channel) noexcept
    {
        RunValues input, output;

        for (int i = 0; i < count; ++i)
            input[(size_t) i] = (double) samples[i];

        runCascade (input, output, count, state[channel], glideDesigns, polesFirst);

        if (! isCrossfading())
        {
            for (int i = 0; i < count; ++i)
                samples[i] = (Sample) output[(size_t) i];
            return;
        }

        RunValues incoming;
        runCascade (input, incoming, count, incomingState[channel], incomingDesigns, incomingPolesFirst);

        for (int i = 0; i < count; ++i)
            samples[i] = (Sample) crossfade (output[(size_t) i], incoming[(size_t) i], crossfadeWeight (runMix[(size_t) i]));
    }

    static void runCascade (const RunValues& input, RunValues& output, int count, StageStates& stageStates, const RunDesigns& designs, bool inPolesFirst) noexcept
    {
        if (inPolesFirst)
            runCascadeInForm<true> (input, output, count, stageStates, designs);
        else
            runCascadeInForm<false> (input, output, count, stageStates, designs);
    }

    /** The states in locals for the run, as in processSteady. */
    template <bool PolesFirst>
    static void runCascadeInForm (const RunValues& input, RunValues& output, int count, StageStates& stageStates, const RunDesigns& designs) noexcept
    {
        auto states = stageStates;

        for (int i = 0; i < count; ++i)
        {
            double value = input[(size_t) i];

#pragma GCC unroll 4
            for (int stage = 0; stage < Cascade::maxStages; ++stage)
            {
                if (stage < designs.numStages[(size_t) i])
                {
                    if constexpr (PolesFirst)
                        value = states[(size_t) stage].processPolesFirst (value, designs.get (stage, (size_t) i));
                    else
                        value = states[(size_t) stage].process (value, designs.get (stage, (size_t) i));
                }
            }

            output[(size_t) i] = value;
        }

        stageStates = states;
    }

    static RunValues filled (double value) noexcept
    {
        RunValues values;
        values.fill (value);
        return values;
    }

    const int transitionSamples;
    const double inverseTransitionSamples;
    int remainingSamples = 0;
    bool hasParams = false;
    /** The glide under way lowers the normalised cutoff: its sections run in direct form II. */
    bool cutoffFalls = false;
    Params currentParams, targetParams, glideStartParams;

    /** The cascade in effect, of `order` (0 before any valid set: the audio passes). */
    int order = 0;
    Cascade cascade;
    RunDesigns glideDesigns;
    std::array<StageStates, Channels> state {};
    /** Whether `state` (and `incomingState`) is in direct form II. */
    bool polesFirst = false, incomingPolesFirst = false;

    /** While crossfading: the cascade faded to, and the share of its output
        (glided from mixStart to mixTarget, before crossfadeWeight). */
    int incomingOrder = 0;
    double mix = 0.0, mixStart = 0.0, mixTarget = 0.0;
    Cascade incomingCascade;
    RunDesigns incomingDesigns;
    std::array<StageStates, Channels> incomingState {};

    // Filled with a valid design's values, so that entries past a short run compute harmlessly.
    RunValues runRate = filled (48000.0), runOrder {}, runCutoff = filled (1000.0), runMix {}, runAngle {}, runU {}, runV {};
};

} // namespace Dsp
