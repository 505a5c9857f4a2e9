#pragma once

// The block path of Tarnvel's cascade, written once and compiled once per
// instruction set (the CascadeKernel*.cpp files, each with its own compiler
// flags). Only those files include this header; everything in it has internal
// linkage, so no copy built for a wider instruction set can stand in for
// another file's.
//
// Every section of every channel is one lane of a vector of doubles. A
// section's states form a loop-carried chain of about thirty cycles per
// sample; in the plain form the sections of a sample wait for each other, so
// the chains run one after another. Here section j works on sample t - skew·j
// while section 0 works on sample t: all chains of a block run side by side,
// and each lane still computes exactly what the per-sample form computes, in
// the same order, on the same values.

#include "CascadeLanes.h"
#include "HighPassRecurrence.h"

#include <cstddef>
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
typedef long long MaskLanes2 __attribute__ ((vector_size (16)));
typedef long long MaskLanes4 __attribute__ ((vector_size (32)));

template <int Width>
struct LaneTypes;

template <>
struct LaneTypes<2>
{
    using Value = DoubleLanes2;
    using Mask = MaskLanes2;
};

template <>
struct LaneTypes<4>
{
    using Value = DoubleLanes4;
    using Mask = MaskLanes4;
};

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

/** Runs `ActiveSections` sections per channel over one block, `Width` lanes
    per vector. Lane i holds section i / Channels of channel i % Channels.
    `PlainMix`: every section's output mix is m0 = 1, m2 = -1. */
template <int Width, int Channels, int ActiveSections, bool PlainMix>
class CascadeKernel
{
public:
    static void run (CascadeLanes& lanes, float* left, float* right, int numSamples) noexcept
    {
        if (numSamples <= 0)
            return;

        CascadeKernel kernel (lanes);
        kernel.process (left, right, numSamples);
        kernel.storeStates (lanes);
    }

private:
    using Value = typename LaneTypes<Width>::Value;
    using Mask = typename LaneTypes<Width>::Mask;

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

    explicit CascadeKernel (const CascadeLanes& lanes) noexcept
    {
        for (int v = 0; v < numVectors; ++v)
        {
            for (int l = 0; l < Width; ++l)
            {
                const int lane = v * Width + l;
                const int section = sectionOf (lane);
                coefficients[v].a1[l] = lanes.a1[section];
                coefficients[v].a2[l] = lanes.a2[section];
                coefficients[v].a3[l] = lanes.a3[section];
                coefficients[v].m0[l] = lanes.m0[section];
                coefficients[v].m1[l] = lanes.m1[section];
                coefficients[v].m2[l] = lanes.m2[section];
                ic1eq[v][l] = lanes.ic1eq[section];
                ic2eq[v][l] = lanes.ic2eq[section];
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
            Value newIc1eq = ic1eq[v], newIc2eq = ic2eq[v];
            output[v] = roundToSingle (highPassStep<PlainMix> (input, newIc1eq, newIc2eq, coefficients[v], two));

            if constexpr (AtEdge)
            {
                const Value sample = (double) t - sampleOffset[v];
                const Mask running = (sample >= 0.0) & (sample < (double) numSamples);
                ic1eq[v] = select (running, newIc1eq, ic1eq[v]);
                ic2eq[v] = select (running, newIc2eq, ic2eq[v]);
            }
            else
            {
                ic1eq[v] = newIc1eq;
                ic2eq[v] = newIc2eq;
            }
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

/** True when every section has the mix that all tuned sections have. */
inline bool hasPlainMix (const CascadeLanes& lanes) noexcept
{
    for (int s = 0; s < CascadeLanes::numSections; ++s)
        if (lanes.m0[s] != 1.0 || lanes.m2[s] != -1.0)
            return false;
    return true;
}

/** Runs the kernel for the section count: one compiled loop per count. */
template <int Width, int Channels, bool PlainMix>
inline void runCascadeKernel (CascadeLanes& lanes, int activeSections, float* left, float* right, int numSamples) noexcept
{
    switch (activeSections)
    {
        case 1: CascadeKernel<Width, Channels, 1, PlainMix>::run (lanes, left, right, numSamples); break;
        case 2: CascadeKernel<Width, Channels, 2, PlainMix>::run (lanes, left, right, numSamples); break;
        case 3: CascadeKernel<Width, Channels, 3, PlainMix>::run (lanes, left, right, numSamples); break;
        case 4: CascadeKernel<Width, Channels, 4, PlainMix>::run (lanes, left, right, numSamples); break;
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
