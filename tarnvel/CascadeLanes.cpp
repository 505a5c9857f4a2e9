/*
 * Maps each instruction set to its block path, returning null where that path is not compiled in
 * or the processor lacks it. isSupported tests that pointer, widestCascadeInstructionSet picks the
 * first supported set from widest down and caches it, and nameOf gives a display name.
 */
#include "CascadeLanes.h"

#include <initializer_list>

namespace veskon
{

namespace
{
#if VESKON_WIDE_CASCADE_PATHS
bool cpuSupports (CascadeInstructionSet instructionSet) noexcept
{
    // Also checks that the operating system saves the wider registers.
    __builtin_cpu_init();

    // The AVX-512 path needs both the F and VL extensions.
    if (instructionSet == CascadeInstructionSet::avx512)
        return __builtin_cpu_supports ("avx512f") && __builtin_cpu_supports ("avx512vl");

    return __builtin_cpu_supports ("avx2");
}
#endif
} // namespace

bool isSupported (CascadeInstructionSet instructionSet) noexcept
{
    return cascadeRunnerFor (instructionSet) != nullptr;
}

CascadeRunner cascadeRunnerFor (CascadeInstructionSet instructionSet) noexcept
{
    switch (instructionSet)
    {
        case CascadeInstructionSet::baseline: return runCascadeBaseline;
#if VESKON_WIDE_CASCADE_PATHS
        // Without VESKON_WIDE_CASCADE_PATHS both wide cases fall to default, so they report
        // unsupported.
        case CascadeInstructionSet::avx2: return cpuSupports (instructionSet) ? runCascadeAvx2 : nullptr;
        case CascadeInstructionSet::avx512: return cpuSupports (instructionSet) ? runCascadeAvx512 : nullptr;
#endif
        default: return nullptr;
    }
}

CascadeInstructionSet widestCascadeInstructionSet() noexcept
{
    // A function-local static runs the probe only on the first call, and its initialisation is
    // thread-safe.
    static const auto widest = []
    {
        // Widest first, so AVX-512 wins when both are supported.
        for (auto instructionSet : { CascadeInstructionSet::avx512, CascadeInstructionSet::avx2 })
            if (isSupported (instructionSet))
                return instructionSet;

        return CascadeInstructionSet::baseline;
    }();

    return widest;
}

const char* nameOf (CascadeInstructionSet instructionSet) noexcept
{
    switch (instructionSet)
    {
#if VESKON_WIDE_CASCADE_PATHS
        case CascadeInstructionSet::baseline: return "SSE2";
#else
        case CascadeInstructionSet::baseline: return "baseline";
#endif
        case CascadeInstructionSet::avx2: return "AVX2";
        case CascadeInstructionSet::avx512: return "AVX-512";
        default: return "";
    }
}

} // namespace veskon
