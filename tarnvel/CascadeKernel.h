#pragma once

// The block path of Tarnvel's cascade, written once and compiled once per
// instruction set (the CascadeKernel*.cpp files, each with its own compiler
// flags). Only those files include this header; everything in it has internal
// linkage, so no copy built for a wider instruction set can stand in for
// another file's.
//
// Every section of every channel is one lane of a vector of doubles. A
// section's states form a loop-carried chain of seven dependent operations
// per sample; in the plain form the sections of a sample wait for each other, so
// the chains run one after another. Here section j works on sample t - skew·j
// while section 0 works on sample t: all chains of a block run side by side,
// and each lane still computes exactly what the per-sample form computes, in
// the same order, on the same values. Two kernels place the sections in the
// lanes: `CascadeKernel` in order, each section's output moving up the lanes
// to the next, and `PairedCascadeKernel` for stereo with three or four
// sections on four-lane vectors, where that move would cross the vectors'
// halves at every step.

#include "CascadeLanes.h"
#include "HighPassRecurrence.h"

#include <cstddef>
#include <type_traits>
#include <utility>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace veskon
{
namespace
{

typedef double DoubleLanes2 __attribute__ ((vector_size (16)));
typedef double DoubleLanes4 __attribute__ ((vector_size (32)));

template <int Width>
using DoubleLanes = std::conditional_t<Width == 2, DoubleLanes2, DoubleLanes4>;

/** Each lane rounded to single precision and widened again: the sample as the
    float buffer between two sections holds it. */
template <typename Value>
inline Value roundToSingle (Value value) noexcept
{
    for (int lane = 0; lane < (int) (sizeof (Value) / sizeof (double)); ++lane)
        value[lane] = (double) (float) value[lane];
    return value;
}

#if defined(__SSE2__)
inline DoubleLanes2 roundToSingle (DoubleLanes2 value) noexcept
{
    return (DoubleLanes2) _mm_cvtps_pd (_mm_cvtpd_ps ((__m128d) value));
}
#endif

#if defined(__AVX__)
inline DoubleLanes4 roundToSingle (DoubleLanes4 value) noexcept
{
    return (DoubleLanes4) _mm256_cvtps_pd (_mm256_cvtpd_ps ((__m256d) value));
}
#endif

template <typename Value, typename Mask>
inline Value select (Mask condition, Value whenTrue, Value whenFalse) noexcept
{
    return (Value) (((Mask) whenTrue & condition) | ((Mask) whenFalse & ~condition));
}

/** The lanes of `current` moved up by `Channels`, the top `Channels` lanes of
    `previous` filling the bottom: each section takes over the output of the
    section before it. */
template <int Width, int Channels, typename Value, std::size_t... Lane>
inline Value shiftIn (Value previous, Value current, std::index_sequence<Lane...>) noexcept
{
    return __builtin_shufflevector (previous, current, ((int) Lane < Channels ? Width - Channels + (int) Lane : Width + (int) Lane - Channels)...);
}

/** Section `section`'s coefficients and states into lane `lane`. */
template <typename Value>
inline void loadLane (const CascadeLanes& lanes, int section, int lane, HighPassStepCoefficients<Value>& coefficients, Value& ic1eq, Value& ic2eq) noexcept
{
    coefficients.a1[lane] = lanes.a1[section];
    coefficients.a2[lane] = lanes.a2[section];
    coefficients.a3[lane] = lanes.a3[section];
    coefficients.m0[lane] = lanes.m0[section];
    coefficients.m1[lane] = lanes.m1[section];
    coefficients.m2[lane] = lanes.m2[section];
    ic1eq[lane] = lanes.ic1eq[section];
    ic2eq[lane] = lanes.ic2eq[section];
}

/** One step of a vector of sections; returns its output. At a block's edges
    only the lanes whose section has a sample (sample t - offset within the
    block) take the new states. */
template <bool AtEdge, bool PlainMix, typename Value>
inline Value stepLanes (Value input, Value& ic1eq, Value& ic2eq, const HighPassStepCoefficients<Value>& coefficients, Value two, Value sampleOffset, int t, int numSamples) noexcept
{
    Value newIc1eq = ic1eq, newIc2eq = ic2eq;
    const Value output = highPassStep<PlainMix> (input, newIc1eq, newIc2eq, coefficients, two);

    if constexpr (AtEdge)
    {
        const Value sample = (double) t - sampleOffset;
        const auto running = (sample >= 0.0) & (sample < (double) numSamples);
        ic1eq = select (running, newIc1eq, ic1eq);
        ic2eq = select (running, newIc2eq, ic2eq);
    }
    else
    {
        ic1eq = newIc1eq;
        ic2eq = newIc2eq;
    }

    return output;
}

/** Runs `ActiveSections` sections per channel over one block, `Width` lanes
    per vector. Lane i holds section i / Channels of channel i % Channels.
    `PlainMix`: every section's output mix is m0 = 1, m2 = -1. */
template <int Width, int Channels, int ActiveSections, bool PlainMix>
class CascadeKernel
{
    using Value = DoubleLanes<Width>;

    static constexpr int sectionsPerChannel = CascadeLanes::numSections / 2;
    static constexpr int activeLanes = ActiveSections * Channels;
    static constexpr int numVectors = (activeLanes + Width - 1) / Width;

    // Samples between a section and the next: the hand-over (output, rounding,
    // moving up a lane) takes longer than one step of a section's chain.
    static constexpr int skew = 2;
    static constexpr int latency = skew * (ActiveSections - 1);

    // With several vectors a step is bound by the adders, not by the length
    // of a section's chain (one vector): then the two doublings of each step
    // go to the multipliers, which have room, at a cycle more of latency.
    static constexpr bool doubleOnMultipliers = numVectors > 1;

    static constexpr int outputVector = (activeLanes - Channels) / Width;
    static constexpr int outputLane = (activeLanes - Channels) % Width;

    static constexpr int sectionOf (int lane) { return (lane % Channels) * sectionsPerChannel + lane / Channels; }

public:
    explicit CascadeKernel (const CascadeLanes& lanes) noexcept
    {
        for (int v = 0; v < numVectors; ++v)
        {
            for (int l = 0; l < Width; ++l)
            {
                const int lane = v * Width + l;
                loadLane (lanes, sectionOf (lane), l, coefficients[v], ic1eq[v], ic2eq[v]);
                sampleOffset[v][l] = (double) (skew * (lane / Channels));
            }
        }

        two = Value {} + 2.0;
#if defined(__SSE2__)
        // Hidden from the compiler, so that it keeps the doublings as products.
        if constexpr (doubleOnMultipliers)
            asm(""
                : "+x"(two));
#endif
    }

    /** Only the sections that ran hand back their states. */
    void storeStates (CascadeLanes& lanes) const noexcept
    {
        for (int lane = 0; lane < activeLanes; ++lane)
        {
            lanes.ic1eq[sectionOf (lane)] = ic1eq[lane / Width][lane % Width];
            lanes.ic2eq[sectionOf (lane)] = ic2eq[lane / Width][lane % Width];
        }
    }

    void process (float* left, float* right, int numSamples) noexcept
    {
        const int numSteps = numSamples + latency;
        const int firstFullStep = latency < numSteps ? latency : numSteps;
        int t = 0;

        // While the later sections wait for their first sample, and while the
        // earlier ones have run out of samples, a lane runs only when it has one.
        for (; t < firstFullStep; ++t)
            step<true> (t, left, right, numSamples);

        for (; t < numSamples; ++t)
            step<false> (t, left, right, numSamples);

        for (; t < numSteps; ++t)
            step<true> (t, left, right, numSamples);
    }

private:
    template <bool AtEdge>
    inline void step (int t, float* left, float* right, int numSamples) noexcept
    {
        Value fresh {};

        if (! AtEdge || t < numSamples)
        {
            fresh[Width - Channels] = (double) left[t];
            if constexpr (Channels == 2)
                fresh[Width - 1] = (double) right[t];
        }

        Value output[numVectors];

#pragma GCC unroll 8
        for (int v = 0; v < numVectors; ++v)
        {
            const Value input = shiftIn<Width, Channels> (v == 0 ? fresh : twoStepsAgo[v - 1], twoStepsAgo[v], std::make_index_sequence<Width>());
            output[v] = roundToSingle (stepLanes<AtEdge, PlainMix> (input, ic1eq[v], ic2eq[v], coefficients[v], two, sampleOffset[v], t, numSamples));
        }

        const int done = t - latency;

        if (! AtEdge || (done >= 0 && done < numSamples))
        {
            left[done] = (float) output[outputVector][outputLane];
            if constexpr (Channels == 2)
                right[done] = (float) output[outputVector][outputLane + 1];
        }

#pragma GCC unroll 8
        for (int v = 0; v < numVectors; ++v)
        {
            twoStepsAgo[v] = oneStepAgo[v];
            oneStepAgo[v] = output[v];
        }
    }

    HighPassStepCoefficients<Value> coefficients[numVectors];
    Value ic1eq[numVectors], ic2eq[numVectors];
    Value sampleOffset[numVectors];
    Value two;
    Value oneStepAgo[numVectors] {}, twoStepsAgo[numVectors] {};
};

#if defined(__AVX__)
typedef float FloatLanes4 __attribute__ ((vector_size (16)));

/** Stereo with three or four sections on four-lane vectors, the case where the
    hand-over between sections costs most. Vector 0 holds sections 0 and 2,
    vector 1 sections 3 and 1 (left and right side by side in each half), so
    that no sample crosses a vector's halves: section 1 takes section 0's
    output and section 3 takes section 2's through one in-lane swap of the
    rounded outputs, and section 2 takes section 1's in the same half, blended
    with the fresh input of section 0. The hand-over runs in single precision,
    where the samples between sections live anyway: one conversion back per
    vector and step. */
template <int ActiveSections, bool PlainMix>
class PairedCascadeKernel
{
    using Value = DoubleLanes4;
    using Floats = FloatLanes4;

    static_assert (ActiveSections == 3 || ActiveSections == 4);

    // Samples between a section and the next. Longer than in the other
    // kernels: each vector's input depends on the other's output, and with
    // three samples that loop no longer bounds a step.
    static constexpr int skew = 3;
    static constexpr int latency = skew * (ActiveSections - 1);

    /** The section in half `half` of vector `v`. */
    static constexpr int sectionAt (int v, int half) { return v == 0 ? 2 * half : 3 - 2 * half; }
    static constexpr bool isActive (int v, int half) { return sectionAt (v, half) < ActiveSections; }
    static constexpr int sectionIndex (int v, int lane) { return (lane % 2) * (CascadeLanes::numSections / 2) + sectionAt (v, lane / 2); }

public:
    explicit PairedCascadeKernel (const CascadeLanes& lanes) noexcept
    {
        for (int v = 0; v < 2; ++v)
        {
            for (int lane = 0; lane < 4; ++lane)
            {
                // A lane without a section of this slope runs on zeros and is never read.
                if (! isActive (v, lane / 2))
                    continue;

                loadLane (lanes, sectionIndex (v, lane), lane, coefficients[v], ic1eq[v], ic2eq[v]);
                sampleOffset[v][lane] = (double) (skew * sectionAt (v, lane / 2));
            }
        }

        // Two vectors per step are bound by the adders: the doublings go to
        // the multipliers, hidden from the compiler so that it keeps them.
        asm(""
            : "+v"(two));
    }

    void storeStates (CascadeLanes& lanes) const noexcept
    {
        for (int v = 0; v < 2; ++v)
        {
            for (int lane = 0; lane < 4; ++lane)
            {
                if (isActive (v, lane / 2))
                {
                    lanes.ic1eq[sectionIndex (v, lane)] = ic1eq[v][lane];
                    lanes.ic2eq[sectionIndex (v, lane)] = ic2eq[v][lane];
                }
            }
        }
    }

    void process (float* left, float* right, int numSamples) noexcept
    {
        // Steps go in groups of `skew`, so that the rounded outputs a step
        // hands on sit in registers named by the step's place in its group.
        // The pipeline's latency is whole groups, so only the groups at the
        // block's two ends mask their lanes.
        const int numSteps = numSamples + latency;

        for (int first = 0; first < numSteps; first += skew)
        {
            if (first >= latency && first + skew <= numSamples)
                group<false> (first, left, right, numSamples, numSteps);
            else
                group<true> (first, left, right, numSamples, numSteps);
        }
    }

private:
    // Written out: the compiler widens a vector that it did not just narrow in
    // two halves through memory.
    static Value widen (Floats value) noexcept
    {
        __m256d wide;
        asm("vcvtps2pd %1, %0"
            : "=v"(wide)
            : "v"(value));
        return (Value) wide;
    }
    static Floats narrow (Value value) noexcept { return (Floats) _mm256_cvtpd_ps ((__m256d) value); }

    template <bool AtEdge>
    inline void group (int first, float* left, float* right, int numSamples, int numSteps) noexcept
    {
#pragma GCC unroll 4
        for (int k = 0; k < skew; ++k)
        {
            if (AtEdge && first + k >= numSteps)
                return;
            step<AtEdge> (first + k, rounded[0][k], rounded[1][k], left, right, numSamples);
        }
    }

    /** `out0` and `out1` hold the rounded outputs of `skew` steps ago and
        take this step's. */
    template <bool AtEdge>
    inline void step (int t, Floats& out0, Floats& out1, float* left, float* right, int numSamples) noexcept
    {
        Floats fresh {};

        if (! AtEdge || t < numSamples)
        {
            fresh[0] = left[t];
            fresh[1] = right[t];
        }

        const Floats input0 = __builtin_shufflevector (fresh, out1, 0, 1, 6, 7);
        const Floats input1 = __builtin_shufflevector (out0, out0, 2, 3, 0, 1);
        out0 = narrow (stepLanes<AtEdge, PlainMix> (widen (input0), ic1eq[0], ic2eq[0], coefficients[0], two, sampleOffset[0], t, numSamples));
        out1 = narrow (stepLanes<AtEdge, PlainMix> (widen (input1), ic1eq[1], ic2eq[1], coefficients[1], two, sampleOffset[1], t, numSamples));

        const int done = t - latency;

        if (! AtEdge || (done >= 0 && done < numSamples))
        {
            // The last section: section 3 in vector 1's low half, or section 2 in vector 0's high half.
            const Floats& last = ActiveSections == 4 ? out1 : out0;
            constexpr int lane = ActiveSections == 4 ? 0 : 2;
            left[done] = last[lane];
            right[done] = last[lane + 1];
        }
    }

    HighPassStepCoefficients<Value> coefficients[2] {};
    Value ic1eq[2] {}, ic2eq[2] {};
    Value sampleOffset[2] {};
    Floats rounded[2][skew] {};
    Value two = Value {} + 2.0;
};
#endif

/** True when every section has the mix that all tuned sections have. */
inline bool hasPlainMix (const CascadeLanes& lanes) noexcept
{
    for (int s = 0; s < CascadeLanes::numSections; ++s)
        if (lanes.m0[s] != 1.0 || lanes.m2[s] != -1.0)
            return false;
    return true;
}

/** Runs one block through a kernel and hands the states back. */
template <typename Kernel>
inline void runKernel (CascadeLanes& lanes, float* left, float* right, int numSamples) noexcept
{
    if (numSamples <= 0)
        return;

    Kernel kernel (lanes);
    kernel.process (left, right, numSamples);
    kernel.storeStates (lanes);
}

/** The kernel for one configuration: stereo on four lanes with three or four
    sections pairs its sections across two vectors, everything else shifts
    each section's output up the lanes. */
template <int Width, int Channels, int ActiveSections, bool PlainMix>
inline void runSections (CascadeLanes& lanes, float* left, float* right, int numSamples) noexcept
{
#if defined(__AVX__)
    if constexpr (Width == 4 && Channels == 2 && ActiveSections >= 3)
        runKernel<PairedCascadeKernel<ActiveSections, PlainMix>> (lanes, left, right, numSamples);
    else
#endif
        runKernel<CascadeKernel<Width, Channels, ActiveSections, PlainMix>> (lanes, left, right, numSamples);
}

/** Runs the kernel for the section count: one compiled loop per count. */
template <int Width, int Channels, bool PlainMix>
inline void runCascadeKernel (CascadeLanes& lanes, int activeSections, float* left, float* right, int numSamples) noexcept
{
    switch (activeSections)
    {
        case 1: runSections<Width, Channels, 1, PlainMix> (lanes, left, right, numSamples); break;
        case 2: runSections<Width, Channels, 2, PlainMix> (lanes, left, right, numSamples); break;
        case 3: runSections<Width, Channels, 3, PlainMix> (lanes, left, right, numSamples); break;
        case 4: runSections<Width, Channels, 4, PlainMix> (lanes, left, right, numSamples); break;
        default: break;
    }
}

template <int Width, int Channels>
inline void runCascadeKernel (CascadeLanes& lanes, int activeSections, float* left, float* right, int numSamples) noexcept
{
    // Only a section that was never tuned (no prepare yet) has another mix.
    if (hasPlainMix (lanes))
        runCascadeKernel<Width, Channels, true> (lanes, activeSections, left, right, numSamples);
    else
        runCascadeKernel<Width, Channels, false> (lanes, activeSections, left, right, numSamples);
}

/** An instruction set's block path: stereo and mono at its vector width. */
template <int Width>
inline void runCascadeAtWidth (CascadeLanes& lanes, int activeSections, float* left, float* right, int numSamples) noexcept
{
    if (right != nullptr)
        runCascadeKernel<Width, 2> (lanes, activeSections, left, right, numSamples);
    else
        runCascadeKernel<Width, 1> (lanes, activeSections, left, nullptr, numSamples);
}

} // namespace
} // namespace veskon
