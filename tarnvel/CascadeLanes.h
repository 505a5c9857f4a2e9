#pragma once

namespace veskon
{

/** What the block paths of Tarnvel's cascade need from the eight sections:
    copied in at the start of a block, states copied back at its end. Index s
    is section s: 0..3 filter channel 0 (left or mono), 4..7 channel 1.

    Plain data on purpose: the paths for the wider instruction sets are
    compiled in files of their own and share nothing but this and a function
    pointer with the rest of the program.
*/
struct CascadeLanes
{
    static constexpr int numSections = 8;

    double a1[numSections], a2[numSections], a3[numSections];
    double m0[numSections], m1[numSections], m2[numSections];
    double ic1eq[numSections], ic2eq[numSections];
};

/** Runs the first `activeSections` (1..4) sections of each channel over a block,
    in place. Mono when `right` is null. The output and the states equal,
    bit for bit, running the sections sample by sample in cascade order with
    the sample rounded to single precision between sections. */
using CascadeRunner = void (*) (CascadeLanes& lanes, int activeSections, float* left, float* right, int numSamples);

/** The block paths. Baseline is SSE2 on x86-64 (plain vector code elsewhere);
    the wider ones exist only on x86-64 and run only where the processor and
    the operating system support them. */
enum class CascadeInstructionSet
{
    baseline,
    avx2,
    avx512
};

/** True when this machine can run that path. */
bool isSupported (CascadeInstructionSet instructionSet) noexcept;

/** The path for an instruction set, or null where it cannot run. */
CascadeRunner cascadeRunnerFor (CascadeInstructionSet instructionSet) noexcept;

/** The widest path this machine supports; checked once. */
CascadeInstructionSet widestCascadeInstructionSet() noexcept;

/** "SSE2", "AVX2" or "AVX-512" (or "baseline" off x86-64). */
const char* nameOf (CascadeInstructionSet instructionSet) noexcept;

void runCascadeBaseline (CascadeLanes& lanes, int activeSections, float* left, float* right, int numSamples);
void runCascadeAvx2 (CascadeLanes& lanes, int activeSections, float* left, float* right, int numSamples);
void runCascadeAvx512 (CascadeLanes& lanes, int activeSections, float* left, float* right, int numSamples);

} // namespace veskon
