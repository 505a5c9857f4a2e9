// The cascade's block path for AVX-512 (F and VL), compiled with those flags
// and without contraction into fused multiply-adds: chosen at run time where
// the processor and the operating system support it.
//
// Four lanes, not eight: each section's chain is latency-bound, and on the
// machines measured a 512-bit add takes longer than a 256-bit one (and the
// clock drops with 512-bit work), so eight-lane vectors ran every slope
// slower. What AVX-512 adds here is its 32 vector registers: coefficients and
// states of both vectors stay in registers for the whole block.

#include "CascadeKernel.h"

void veskon::runCascadeAvx512 (CascadeLanes& lanes, int activeSections, float* left, float* right, int numSamples)
{
    runCascadeAtWidth<4> (lanes, activeSections, left, right, numSamples);
}
