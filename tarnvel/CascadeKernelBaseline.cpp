// The cascade's block path for SSE2, the x86-64 baseline (plain two-lane vector code elsewhere):
// every machine runs it.

#include "CascadeKernel.h"

void veskon::runCascadeBaseline (CascadeLanes& lanes, int activeSections, float* left, float* right, int numSamples)
{
    runCascadeAtWidth<2> (lanes, activeSections, left, right, numSamples);
}
