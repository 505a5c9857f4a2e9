#pragma once

#include "GlideSection.h"
#include "HighPassDesign.h"

#include <array>
#include <cmath>

namespace Dsp
{

/** The designs of a run of samples, one per sample, kept by coefficient so
    that loops can work them out and read them side by side. */
struct CascadeRun
{
    static constexpr int length = 32;
    using Column = std::array<double, length>;

    std::array<Column, Cascade::maxStages> b0 {}, b1 {}, b2 {}, a1 {}, a2 {};
    int numStages = 0;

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

    Cascade get (int i) const noexcept
    {
        Cascade design;
        design.numStages = numStages;
        for (int stage = 0; stage < numStages; ++stage)
            design.stages[(size_t) stage] = get (stage, (size_t) i);
        return design;
    }
};

/** Second-order sections in series, with their memory and its form.

    In steady state the sections run in direct form I; while a glide lowers
    the cutoff over the rate, in direct form II (GlideSection says why). A
    move between the forms keeps the cascade's response to any further input
    exactly as it was. The design in effect is the last one the cascade ran
    with, or the one set.
*/
class SectionCascade
{
public:
    using RunValues = std::array<double, CascadeRun::length>;

    /** Silence, in direct form I. */
    void reset() noexcept
    {
        for (auto& section : sections)
            section.reset();
        polesFirst = false;
    }

    void setDesign (const Cascade& newDesign) noexcept { design = newDesign; }
    const Cascade& getDesign() const noexcept { return design; }

    /** Puts the memory in direct form II (`polesFirstWanted`) or I for the
        design in effect. All sections or none: where one cannot (a zero on
        a pole), the cascade stays in form I. */
    void useForm (bool polesFirstWanted) noexcept
    {
        if (polesFirst == polesFirstWanted)
            return;

        if (! polesFirstWanted)
        {
            for (int stage = 0; stage < design.numStages; ++stage)
                sections[(size_t) stage].leavePolesFirst (design.stages[(size_t) stage]);
            polesFirst = false;
            return;
        }

        bool entered = true;
        for (int stage = 0; stage < design.numStages; ++stage)
            entered = entered && sections[(size_t) stage].enterPolesFirst (design.stages[(size_t) stage]);
        polesFirst = entered;
    }

    /** Filters in place with the design in effect. */
    template <typename Sample>
    void process (Sample* samples, int numSamples) noexcept
    {
        processWithStages<Cascade::maxStages> (samples, numSamples);
    }

    /** Each sample of the run through its own design; the last one stays in effect. */
    void processRun (const RunValues& input, RunValues& output, int count, const CascadeRun& designs) noexcept
    {
        if (polesFirst)
            processRunInForm<true> (input, output, count, designs);
        else
            processRunInForm<false> (input, output, count, designs);

        design = designs.get (count - 1);
    }

    template <typename Visit>
    void visitMemory (Visit&& visit) const
    {
        for (const auto& section : sections)
            section.visitMemory (visit, polesFirst);
    }

    /** A NaN or infinity that reached the memory would recirculate for ever:
        such memory starts again from silence. */
    void clearIfNotFinite() noexcept
    {
        for (auto& section : sections)
            if (! section.isFinite())
                section.reset();
    }

private:
    /** One design throughout, so the sections run on copies in locals, which
        the compiler can keep in registers (it cannot tell that the samples do
        not alias the members). */
    template <int NumStages, typename Sample>
    void processWithStages (Sample* samples, int numSamples) noexcept
    {
        if constexpr (NumStages > 0)
        {
            if (design.numStages < NumStages)
                return processWithStages<NumStages - 1> (samples, numSamples);

            std::array<GlideSection, NumStages> states;
            std::array<BiquadCoefficients, NumStages> coefficients;

            for (size_t stage = 0; stage < (size_t) NumStages; ++stage)
            {
                states[stage] = sections[stage];
                coefficients[stage] = design.stages[stage];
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
                sections[stage] = states[stage];
        }
    }

    /** The memory in locals for the run, as in processWithStages. */
    template <bool PolesFirst>
    void processRunInForm (const RunValues& input, RunValues& output, int count, const CascadeRun& designs) noexcept
    {
        auto states = sections;

        for (int i = 0; i < count; ++i)
        {
            double value = input[(size_t) i];

#pragma GCC unroll 4
            for (int stage = 0; stage < Cascade::maxStages; ++stage)
            {
                if (stage < designs.numStages)
                {
                    if constexpr (PolesFirst)
                        value = states[(size_t) stage].processPolesFirst (value, designs.get (stage, (size_t) i));
                    else
                        value = states[(size_t) stage].process (value, designs.get (stage, (size_t) i));
                }
            }

            output[(size_t) i] = value;
        }

        sections = states;
    }

    std::array<GlideSection, Cascade::maxStages> sections {};
    Cascade design;
    bool polesFirst = false;
};

} // namespace Dsp
