#pragma once

#include "HighPassDesign.h"
#include "Params.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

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
        : transitionSamples (transitionSamplesToUse),
          inverseTransitionSamples (transitionSamplesToUse > 0 ? 1.0 / (double) transitionSamplesToUse : 0.0)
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

        // While gliding, the designs of a run of samples come first, then the
        // filter runs through them: the redesigns do not depend on each other,
        // so the processor overlaps them instead of waiting for each in turn
        // inside the filter's loop. The result is the same as one sample at a time.
        while (sample < numSamples && remainingSamples > 0)
        {
            const int count = std::min ({ glideRunLength, numSamples - sample, remainingSamples });

            designGlideRun (count);

            for (int channel = 0; channel < Channels; ++channel)
                processGlideRun (channels[channel] + sample, count, state[(size_t) channel]);

            sample += count;
        }

        if (sample < numSamples)
            for (int channel = 0; channel < Channels; ++channel)
                processSteady<Cascade::maxStages> (channels[channel] + sample, numSamples - sample, state[(size_t) channel]);

        clearNonFiniteMemory();
    }

private:
    static constexpr int numGlidedParams = 3;
    static constexpr int glideRunLength = 32;

    /** Advances the glide by `count` samples and keeps each sample's design in
        glideDesigns. Where the run keeps one order and every pre-warp angle
        is small, the designs are worked out side by side, in loops without
        branches or calls that the compiler can vectorise; otherwise one by
        one. Both give the designs designHighPass gives. */
    void designGlideRun (int count) noexcept
    {
        glideParamsOfRun (count);

        const int order = (int) runOrder[0];

        if (order == (int) runOrder[(size_t) count - 1] && order >= 1 && order <= DesignClass::maxOrder
            && designRunSideBySide (DesignClass::prototype (order), count))
        {
            cascade = glideDesigns.get (count - 1);
            return;
        }

        for (int i = 0; i < count; ++i)
        {
            currentParams[0] = runRate[(size_t) i];
            currentParams[1] = runOrder[(size_t) i];
            currentParams[2] = runCutoff[(size_t) i];
            redesign();
            glideDesigns.set (i, cascade);
        }
    }

    bool designRunSideBySide (const AnalogPrototype& prototype, int count) noexcept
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

        int stage = 0;

        for (int pair = 0; pair < prototype.numPairs; ++pair, ++stage)
        {
            const auto pole = prototype.pairPoles[(size_t) pair];
            const double magnitude2 = pole.real() * pole.real() + pole.imag() * pole.imag();
            const double twoRe = 2.0 * pole.real();

            for (size_t i = 0; i < glideRunLength; ++i)
                glideDesigns.set (stage, i, sectionForPair (runU[i], runV[i], magnitude2, twoRe));
        }

        if (prototype.hasRealPole)
        {
            for (size_t i = 0; i < glideRunLength; ++i)
                glideDesigns.set (stage, i, sectionForRealPole (runU[i], runV[i], prototype.realPole));
            ++stage;
        }

        glideDesigns.numStages.fill (stage);
        return true;
    }

    /** The glided values of the next `count` samples (count <= remainingSamples):
        each a linear step from the start values, the last sample of the glide
        exactly the target. The samples do not depend on each other, so the
        loops vectorise; the glide then stands after them. */
    void glideParamsOfRun (int count) noexcept
    {
        std::array<double, glideRunLength>* const run[numGlidedParams] = { &runRate, &runOrder, &runCutoff };
        // Locals, so that the stores below cannot be taken to change them.
        const int firstDone = transitionSamples - remainingSamples + 1;
        const double inverse = inverseTransitionSamples;

        remainingSamples -= count;

        for (int param = 0; param < numGlidedParams; ++param)
        {
            const double start = glideStartParams[param], target = targetParams[param];
            double* const values = run[param]->data();

            // A fixed count, which the compiler vectorises; entries past `count`
            // then repeat the last one, a valid design for the loops after.
            for (int i = 0; i < glideRunLength; ++i)
                values[i] = start + ((double) (firstDone + i) * inverse) * (target - start);

            // The glide's last sample lands on the target exactly.
            if (remainingSamples == 0)
                values[count - 1] = target;

            for (int i = count; i < glideRunLength; ++i)
                values[i] = values[count - 1];
        }

        if (remainingSamples == 0)
        {
            currentParams = targetParams;
        }
        else
        {
            for (int param = 0; param < numGlidedParams; ++param)
                currentParams[param] = (*run[param])[(size_t) count - 1];
        }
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

    /** The rest of a block after the glide: one design throughout, so the
        stages run on copies in locals, which the compiler can keep in
        registers (it cannot tell that the samples do not alias the members). */
    template <int NumStages, typename Sample>
    void processSteady (Sample* samples, int numSamples, std::array<StateType, Cascade::maxStages>& stageStates) noexcept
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

    /** One channel through a glide run, each sample with its own design; the
        states in locals for the run, as in processSteady. */
    template <typename Sample>
    void processGlideRun (Sample* samples, int count, std::array<StateType, Cascade::maxStages>& stageStates) noexcept
    {
        auto states = stageStates;

        for (int i = 0; i < count; ++i)
        {
            double value = (double) samples[i];

#pragma GCC unroll 4
            for (int stage = 0; stage < Cascade::maxStages; ++stage)
                if (stage < glideDesigns.numStages[(size_t) i])
                    value = states[(size_t) stage].process (value, glideDesigns.get (stage, (size_t) i));

            samples[i] = (Sample) value;
        }

        stageStates = states;
    }

    const int transitionSamples;
    const double inverseTransitionSamples;
    int remainingSamples = 0;
    bool hasParams = false;
    Params currentParams, targetParams, glideStartParams;
    Cascade cascade;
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

    RunDesigns glideDesigns;
    // Filled with a valid design's values, so that entries past a short run compute harmlessly.
    std::array<double, glideRunLength> runRate = filled (48000.0), runOrder {}, runCutoff = filled (1000.0), runAngle {}, runU {}, runV {};

    static std::array<double, glideRunLength> filled (double value) noexcept
    {
        std::array<double, glideRunLength> values;
        values.fill (value);
        return values;
    }
    std::array<std::array<StateType, Cascade::maxStages>, Channels> state {};
};

} // namespace Dsp
