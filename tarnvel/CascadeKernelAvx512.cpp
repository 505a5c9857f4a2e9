// The cascade's block path for AVX-512, compiled with -mavx512f and without contraction into
// fused multiply-adds: chosen at run time where the processor and the
// operating system support it. Mono has only four lanes to fill.

#include "CascadeKernel.h"

void veskon::runCascadeAvx512 (CascadeLanes& lanes, int activeSections, float* left, float* right, int numSamples)
{
    runCascadeAtWidths<8, 4> (lanes, activeSections, left, right, numSamples);
}
