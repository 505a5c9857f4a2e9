// The cascade's block path for AVX2, compiled with -mavx2 and no FMA: chosen at run time
// where the processor and the operating system support it.

#include "CascadeKernel.h"

void veskon::runCascadeAvx2 (CascadeLanes& lanes, int activeSections, float* left, float* right, int numSamples)
{
    runCascadeAtWidth<4> (lanes, activeSections, left, right, numSamples);
}
