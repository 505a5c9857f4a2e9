// CPU cost and memory of one instance of each product, the numbers that matter
// with dozens of instances in a session. Not a test: run by hand (see the
// README). Every figure is per stereo (or mono) frame at 48 kHz in 512-frame
// float blocks of noise. Next to the products run their limits (one section's
// recurrence alone) and peers (JUCE's filters in cascades of the same order),
// and the summary prints each product figure as a ratio to them, so that the
// result holds on a busy machine where the absolute times move.

#include "HighPassRecurrence.h"
#include "HighPassSection.h"
#include "MiradelAudioProcessor.h"
#include "PluginSettings.h"
#include "TarnvelAudioProcessor.h"

#include <benchmark/benchmark.h>
#include <juce_dsp/juce_dsp.h>
#include <juce_events/juce_events.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <malloc.h>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace
{
constexpr int blockSize = 512;
constexpr double sampleRate = 48000.0;
constexpr double cutoffHz = 100.0;

using veskon::CascadeInstructionSet;

const char* characterName (int type) { return type == 0 ? "Butterworth" : "Bessel"; }
const char* layoutName (int numChannels) { return numChannels == 1 ? "mono" : "stereo"; }

/** The same noise for every figure, copied in before each block so that no
    block filters the output of the one before. */
const juce::AudioBuffer<float>& noise()
{
    static const auto buffer = []
    {
        juce::AudioBuffer<float> b (2, blockSize);
        juce::Random random (1);
        for (int channel = 0; channel < b.getNumChannels(); ++channel)
            for (int i = 0; i < b.getNumSamples(); ++i)
                b.setSample (channel, i, random.nextFloat() - 0.5f);
        return b;
    }();
    return buffer;
}

/** Times `processBlock` on fresh noise; `beforeBlock` may change a setting. */
void runBlocks (benchmark::State& state, int numChannels, const std::function<void (juce::AudioBuffer<float>&)>& processBlock, const std::function<void (int)>& beforeBlock = {})
{
    juce::AudioBuffer<float> buffer (numChannels, blockSize);
    int block = 0;

    for (auto _ : state)
    {
        for (int channel = 0; channel < numChannels; ++channel)
            buffer.copyFrom (channel, 0, noise(), channel, 0, blockSize);

        if (beforeBlock)
            beforeBlock (block++);

        processBlock (buffer);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        benchmark::ClobberMemory();
    }

    state.SetItemsProcessed (state.iterations() * blockSize);
}

//==============================================================================
void tarnvel (benchmark::State& state, CascadeInstructionSet instructionSet, int numChannels, int type, int slope, bool bypassed)
{
    TarnvelAudioProcessor processor;
    processor.setPlayConfigDetails (numChannels, numChannels, sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
    processor.useInstructionSet (instructionSet);
    processor.typeParameter->setValue ((float) type);
    processor.frequencyParameter->setValue (5.5f / 11.0f);
    processor.slopeParameter->setValue (slope == 4 ? 1.0f : ((float) slope - 0.5f) / 3.0f);
    processor.bypassParameter->setValue (bypassed ? 1.0f : 0.0f);
    juce::MidiBuffer midi;

    // Past the fade to the input: bypassed at rest, the sections running on.
    juce::AudioBuffer<float> settle (numChannels, blockSize);
    settle.clear();
    processor.processBlock (settle, midi);

    runBlocks (state, numChannels, [&] (auto& buffer)
               { processor.processBlock (buffer, midi); });
}

/** What changes while Miradel's figure is taken. */
enum class MiradelChange
{
    none,
    cutoff, // a new cutoff every block: every sample glides
    type,   // Type flips every other block: every sample is in a 1024-sample crossfade of the two designs
    slope,  // Slope flips every other block: every sample is in a crossfade of the two orders
    bypass  // the host's bypass on, at rest: the filters run on beside the input
};

void miradel (benchmark::State& state, int order, int type, MiradelChange change)
{
    MiradelAudioProcessor processor;
    processor.prepareToPlay (sampleRate, blockSize);
    processor.typeParameter->setValue ((float) type);
    processor.slopeParameter->setValue (order == 4 ? 1.0f : 0.0f);
    processor.frequencyParameter->setValue (5.0f / 11.0f);
    juce::MidiBuffer midi;

    // Past the glide from the prepare step's start values.
    juce::AudioBuffer<float> settle (2, blockSize);
    settle.clear();
    for (int block = 0; block < 4; ++block)
    {
        if (change == MiradelChange::bypass)
            processor.processBlockBypassed (settle, midi);
        else
            processor.processBlock (settle, midi);
    }

    const auto changeSetting = [&] (int block)
    {
        if (change == MiradelChange::cutoff)
            processor.frequencyParameter->setValue ((float) (5 + block % 2) / 11.0f);
        else if (change != MiradelChange::bypass && block % 2 == 0)
        {
            // Every other block, so that each 1024-sample crossfade ends as the next begins.
            auto* const parameter = change == MiradelChange::type ? processor.typeParameter : processor.slopeParameter;
            parameter->setValue (parameter->getValue() < 0.5f ? 1.0f : 0.0f);
        }
    };

    runBlocks (
        state, 2, [&] (auto& buffer)
        {
            if (change == MiradelChange::bypass)
                processor.processBlockBypassed (buffer, midi);
            else
                processor.processBlock (buffer, midi); },
        change != MiradelChange::none ? std::function<void (int)> (changeSetting) : std::function<void (int)>());
}

//==============================================================================
// Peers: what a plug-in built from JUCE's own filters would run.

/** Butterworth section Qs for a cascade of `numSections`, as Tarnvel uses them. */
double peerQ (int numSections, int section)
{
    return (double) TarnvelAudioProcessor::qTable[0][numSections - 1][section];
}

void svfCascade (benchmark::State& state, int numChannels, int numSections)
{
    std::vector<juce::dsp::StateVariableTPTFilter<double>> sections ((size_t) numSections);
    for (int s = 0; s < numSections; ++s)
    {
        auto& section = sections[(size_t) s];
        section.setType (juce::dsp::StateVariableTPTFilterType::highpass);
        section.setCutoffFrequency (cutoffHz);
        section.setResonance (peerQ (numSections, s));
        section.prepare ({ sampleRate, (juce::uint32) blockSize, (juce::uint32) numChannels });
    }

    juce::AudioBuffer<double> work (numChannels, blockSize);

    runBlocks (state, numChannels, [&] (juce::AudioBuffer<float>& buffer)
               {
        for (int channel = 0; channel < numChannels; ++channel)
            for (int i = 0; i < blockSize; ++i)
                work.setSample (channel, i, (double) buffer.getSample (channel, i));

        juce::dsp::AudioBlock<double> block (work);
        juce::dsp::ProcessContextReplacing<double> context (block);
        for (auto& section : sections)
            section.process (context);

        for (int channel = 0; channel < numChannels; ++channel)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (channel, i, (float) work.getSample (channel, i)); });
}

void iirCascade (benchmark::State& state, int numChannels, int numSections)
{
    // One filter per section and channel, section-major.
    std::vector<juce::dsp::IIR::Filter<float>> filters;
    for (int s = 0; s < numSections; ++s)
    {
        for (int channel = 0; channel < numChannels; ++channel)
        {
            filters.emplace_back (juce::dsp::IIR::Coefficients<float>::makeHighPass (sampleRate, (float) cutoffHz, (float) peerQ (numSections, s)));
            filters.back().prepare ({ sampleRate, (juce::uint32) blockSize, 1 });
        }
    }

    runBlocks (state, numChannels, [&] (juce::AudioBuffer<float>& buffer)
               {
        juce::dsp::AudioBlock<float> block (buffer);
        for (int s = 0; s < numSections; ++s)
        {
            for (int channel = 0; channel < numChannels; ++channel)
            {
                auto single = block.getSingleChannelBlock ((size_t) channel);
                filters[(size_t) (s * numChannels + channel)].process (juce::dsp::ProcessContextReplacing<float> (single));
            }
        } });
}

//==============================================================================
// Limits: one section's per-sample recurrence on one channel, run alone. Its
// loop-carried chain of dependent operations is what no block path can beat.

void tarnvelSectionLimit (benchmark::State& state)
{
    veskon::HighPassSection section;
    section.setSampleRate (sampleRate);
    section.setHighPass (cutoffHz, (double) 0.71f);
    const auto& k = section.getCoefficients();
    const veskon::HighPassStepCoefficients<double> coefficients { k.a1, k.a2, k.a3, k.m0, k.m1, k.m2 };
    // The states live in registers for the block, as they would in the best scalar loop.
    double ic1eq = 0.0, ic2eq = 0.0;

    runBlocks (state, 1, [&] (juce::AudioBuffer<float>& buffer)
               {
        auto* samples = buffer.getWritePointer (0);
        double first = ic1eq, second = ic2eq;
        for (int i = 0; i < blockSize; ++i)
            samples[i] = (float) veskon::highPassStep ((double) samples[i], first, second, coefficients);
        ic1eq = first;
        ic2eq = second; });
}

void miradelSectionLimit (benchmark::State& state)
{
    Dsp::Cascade cascade;
    Dsp::designHighPass (Dsp::prototypeOf (Dsp::Character::butterworth, 2), sampleRate, cutoffHz, cascade);
    const auto coefficients = cascade.stages[0];
    Dsp::GlideSection section;

    runBlocks (state, 1, [&] (juce::AudioBuffer<float>& buffer)
               {
        auto* samples = buffer.getWritePointer (0);
        for (int i = 0; i < blockSize; ++i)
            samples[i] = (float) section.process ((double) samples[i], coefficients); });
}

#if defined(__x86_64__)
//==============================================================================
// Throughput bounds: the vector work of one stereo frame of Tarnvel at 24 dB,
// each operation as many times as the block path runs it, but with no
// dependency between any two of them, so that only the execution ports limit
// it. Written as assembly so that the compiler can neither drop nor merge any.
// Per frame: 16 adds and 7 multiplies per section and lane-vector, and one
// round trip to single precision per vector.

// One operation on register n from register src: two-operand SSE, three-operand VEX.
#define VESKON_SSE(op, src, n) op " %%xmm" #src ", %%xmm" #n "\n\t"
#define VESKON_VEX(op, src, n) op " %%ymm" #src ", %%ymm" #n ", %%ymm" #n "\n\t"
// Eight adds to eight registers, seven multiplies to four others.
#define VESKON_ADDS(form, op) form (op, 15, 0) form (op, 15, 1) form (op, 15, 2) form (op, 15, 3) form (op, 15, 4) form (op, 15, 5) form (op, 15, 6) form (op, 15, 7)
#define VESKON_MULS(form, op) form (op, 14, 8) form (op, 14, 9) form (op, 14, 10) form (op, 14, 11) form (op, 14, 8) form (op, 14, 9) form (op, 14, 10)
#define VESKON_CLOBBERS "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7", "xmm8", "xmm9", "xmm10", "xmm11", "xmm12", "xmm13", "xmm14", "xmm15"

/** SSE2: four two-lane vectors (one section of both channels each). */
void sse2ArithmeticBound (benchmark::State& state)
{
    runBlocks (state, 2, [] (juce::AudioBuffer<float>&)
               {
        asm volatile ("xorpd %%xmm13, %%xmm13\n\txorpd %%xmm14, %%xmm14\n\txorpd %%xmm15, %%xmm15" ::: VESKON_CLOBBERS);
        for (int i = 0; i < blockSize; ++i)
            asm volatile (VESKON_ADDS (VESKON_SSE, "addpd") VESKON_ADDS (VESKON_SSE, "addpd") VESKON_ADDS (VESKON_SSE, "addpd") VESKON_ADDS (VESKON_SSE, "addpd")
                          VESKON_ADDS (VESKON_SSE, "addpd") VESKON_ADDS (VESKON_SSE, "addpd") VESKON_ADDS (VESKON_SSE, "addpd") VESKON_ADDS (VESKON_SSE, "addpd")
                          VESKON_MULS (VESKON_SSE, "mulpd") VESKON_MULS (VESKON_SSE, "mulpd") VESKON_MULS (VESKON_SSE, "mulpd") VESKON_MULS (VESKON_SSE, "mulpd")
                          "cvtpd2ps %%xmm15, %%xmm12\n\tcvtps2pd %%xmm13, %%xmm12\n\tcvtpd2ps %%xmm15, %%xmm12\n\tcvtps2pd %%xmm13, %%xmm12\n\t"
                          "cvtpd2ps %%xmm15, %%xmm12\n\tcvtps2pd %%xmm13, %%xmm12\n\tcvtpd2ps %%xmm15, %%xmm12\n\tcvtps2pd %%xmm13, %%xmm12" ::: VESKON_CLOBBERS); });
}

/** AVX2 and AVX-512: two four-lane vectors. Registered only where AVX2 runs. */
void avxArithmeticBound (benchmark::State& state)
{
    runBlocks (state, 2, [] (juce::AudioBuffer<float>&)
               {
        asm volatile ("vxorpd %%ymm13, %%ymm13, %%ymm13\n\tvxorpd %%ymm14, %%ymm14, %%ymm14\n\tvxorpd %%ymm15, %%ymm15, %%ymm15" ::: VESKON_CLOBBERS);
        for (int i = 0; i < blockSize; ++i)
            asm volatile (VESKON_ADDS (VESKON_VEX, "vaddpd") VESKON_ADDS (VESKON_VEX, "vaddpd") VESKON_ADDS (VESKON_VEX, "vaddpd") VESKON_ADDS (VESKON_VEX, "vaddpd")
                          VESKON_MULS (VESKON_VEX, "vmulpd") VESKON_MULS (VESKON_VEX, "vmulpd")
                          "vcvtpd2ps %%ymm15, %%xmm12\n\tvcvtps2pd %%xmm13, %%ymm12\n\tvcvtpd2ps %%ymm15, %%xmm12\n\tvcvtps2pd %%xmm13, %%ymm12" ::: VESKON_CLOBBERS);
        // Back to clean upper halves before any SSE code runs.
        asm volatile ("vzeroupper" ::: VESKON_CLOBBERS); });
}
#endif

//==============================================================================
/** Heap bytes in use, from the C allocator's own accounts. */
size_t heapBytesInUse()
{
    const auto info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

/** Heap that one instance keeps once constructed and prepared for 512-sample
    blocks, and how much of it the work buffers for that block size take. */
template <typename Processor>
void memory (benchmark::State& state, int workBufferBytes)
{
    // A first instance pays for what every instance shares (tables, JUCE's singletons).
    std::make_unique<Processor>()->prepareToPlay (sampleRate, blockSize);

    for (auto _ : state)
    {
        const auto before = heapBytesInUse();
        auto processor = std::make_unique<Processor>();
        processor->prepareToPlay (sampleRate, blockSize);
        const auto after = heapBytesInUse();
        benchmark::DoNotOptimize (processor.get());

        state.counters["heap_bytes"] = (double) (after - before);
        state.counters["work_buffer_bytes"] = workBufferBytes;
        state.counters["object_bytes"] = sizeof (Processor);
    }
}

//==============================================================================
std::string tarnvelName (CascadeInstructionSet instructionSet, int numChannels, int type, int slope, bool bypassed = false)
{
    return std::string ("Tarnvel/") + layoutName (numChannels) + "/" + characterName (type) + "/slope:" + std::to_string (slope) + "/" + veskon::nameOf (instructionSet)
           + (bypassed ? "/bypassed" : "");
}

const char* changeName (MiradelChange change)
{
    switch (change)
    {
        case MiradelChange::cutoff: return "/gliding";
        case MiradelChange::type: return "/type-changing";
        case MiradelChange::slope: return "/slope-changing";
        case MiradelChange::bypass: return "/bypassed";
        default: return "/steady";
    }
}

std::string miradelName (int order, int type, MiradelChange change)
{
    return std::string ("Miradel/stereo/order:") + std::to_string (order) + "/" + characterName (type) + changeName (change);
}

/** The figures taken: steady and gliding for every order and character, the
    transitions for one character (the crossfades cost the same either way). */
std::vector<std::tuple<int, int, MiradelChange>> miradelFigures()
{
    std::vector<std::tuple<int, int, MiradelChange>> figures;
    for (int order : { 2, 4 })
    {
        for (int type : { 0, 1 })
            for (auto change : { MiradelChange::none, MiradelChange::cutoff })
                figures.emplace_back (order, type, change);
        figures.emplace_back (order, 0, MiradelChange::type);
        figures.emplace_back (order, 0, MiradelChange::slope);
        figures.emplace_back (order, 0, MiradelChange::bypass);
    }
    return figures;
}

std::string peerName (const char* peer, int numChannels, int order)
{
    return std::string ("Peer/") + peer + "/" + layoutName (numChannels) + "/order:" + std::to_string (order);
}

const char* const svfPeer = "JUCE-SVF-TPT<double>";
const char* const iirPeer = "JUCE-IIR<float>";
const char* const tarnvelLimit = "Limit/Tarnvel-section/one-channel";
const char* const miradelLimit = "Limit/Miradel-DF-I-section/one-channel";
const char* const sse2Bound = "Bound/Tarnvel-stereo-24dB-arithmetic/SSE2";
const char* const avxBound = "Bound/Tarnvel-stereo-24dB-arithmetic/AVX";

std::vector<CascadeInstructionSet> supportedInstructionSets()
{
    std::vector<CascadeInstructionSet> sets;
    for (auto instructionSet : { CascadeInstructionSet::avx512, CascadeInstructionSet::avx2, CascadeInstructionSet::baseline })
        if (veskon::isSupported (instructionSet))
            sets.push_back (instructionSet);
    return sets;
}

void registerBenchmarks()
{
    for (auto instructionSet : supportedInstructionSets())
        for (int numChannels : { 2, 1 })
            for (int type : { 0, 1 })
                for (int slope = 1; slope <= 4; ++slope)
                    benchmark::RegisterBenchmark (tarnvelName (instructionSet, numChannels, type, slope).c_str(), tarnvel, instructionSet, numChannels, type, slope, false);

    // Bypassed, at rest: the widest path and the baseline, stereo 24 dB.
    for (auto instructionSet : supportedInstructionSets())
        benchmark::RegisterBenchmark (tarnvelName (instructionSet, 2, 0, 4, true).c_str(), tarnvel, instructionSet, 2, 0, 4, true);

    for (auto [order, type, change] : miradelFigures())
        benchmark::RegisterBenchmark (miradelName (order, type, change).c_str(), miradel, order, type, change);

    for (int numChannels : { 2, 1 })
    {
        for (int sections = 1; sections <= 4; ++sections)
        {
            benchmark::RegisterBenchmark (peerName (svfPeer, numChannels, 2 * sections).c_str(), svfCascade, numChannels, sections);
            benchmark::RegisterBenchmark (peerName (iirPeer, numChannels, 2 * sections).c_str(), iirCascade, numChannels, sections);
        }
    }

    benchmark::RegisterBenchmark (tarnvelLimit, tarnvelSectionLimit);
    benchmark::RegisterBenchmark (miradelLimit, miradelSectionLimit);

#if defined(__x86_64__)
    benchmark::RegisterBenchmark (sse2Bound, sse2ArithmeticBound);
    if (veskon::isSupported (CascadeInstructionSet::avx2))
        benchmark::RegisterBenchmark (avxBound, avxArithmeticBound);
#endif

    // Miradel's mid and side buffers: one channel of floats each.
    benchmark::RegisterBenchmark ("Memory/Tarnvel", memory<TarnvelAudioProcessor>, 0)->Iterations (1);
    benchmark::RegisterBenchmark ("Memory/Miradel", memory<MiradelAudioProcessor>, 2 * blockSize * (int) sizeof (float))->Iterations (1);
}

//==============================================================================
/** Prints the usual table and keeps, per benchmark, the fastest repetition's
    CPU time per frame and its counters, for the ratios at the end. */
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns (const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns (runs);

        for (const auto& run : runs)
        {
            if (run.run_type != Run::RT_Iteration || run.error_occurred)
                continue;

            const auto& name = run.run_name.function_name;
            const double nsPerFrame = run.GetAdjustedCPUTime() * nanosecondsPer (run.time_unit) / blockSize;
            auto found = fastest.find (name);
            if (found == fastest.end() || nsPerFrame < found->second)
                fastest[name] = nsPerFrame;

            for (const auto& [key, counter] : run.counters)
                counters[name][key] = counter.value;
        }
    }

    void printSummary() const
    {
        std::printf ("\nSummary: CPU time per frame, fastest repetition (run with --benchmark_repetitions to steady it).\n");
        std::printf ("Block path on this machine: %s. Limits: Tarnvel section %.2f ns/sample, Miradel DF-I section %.2f ns/sample.\n\n",
                     veskon::nameOf (veskon::widestCascadeInstructionSet()),
                     figure (tarnvelLimit),
                     figure (miradelLimit));

        std::printf ("%-46s %9s %9s %9s %9s\n", "Product figure", "ns/frame", "x limit", "SVF / it", "IIR / it");

        for (auto instructionSet : supportedInstructionSets())
            for (int numChannels : { 2, 1 })
                for (int type : { 0, 1 })
                    for (int slope = 1; slope <= 4; ++slope)
                        printRow (tarnvelName (instructionSet, numChannels, type, slope), tarnvelLimit, numChannels, 2 * slope);

        for (auto [order, type, change] : miradelFigures())
            printRow (miradelName (order, type, change), miradelLimit, 2, order);

        std::printf ("\n%-46s %9s %9s\n", "Tarnvel stereo 24 dB work, no dependencies", "ns/frame", "x limit");
        for (const char* bound : { avxBound, sse2Bound })
            if (! std::isnan (figure (bound)))
                std::printf ("%-46s %9.2f %9.2f\n", bound, figure (bound), figure (bound) / figure (tarnvelLimit));

        std::printf ("\n%-46s %9s %9s\n", "Tarnvel bypassed (sections running on)", "ns/frame", "x active");
        for (auto instructionSet : supportedInstructionSets())
        {
            const double bypassed = figure (tarnvelName (instructionSet, 2, 0, 4, true));
            if (! std::isnan (bypassed))
                std::printf ("%-46s %9.2f %9.2f\n", tarnvelName (instructionSet, 2, 0, 4, true).c_str(), bypassed, bypassed / figure (tarnvelName (instructionSet, 2, 0, 4)));
        }

        std::printf ("\n%-46s %9s\n", "Miradel changing or bypassed", "x steady");
        for (auto [order, type, change] : miradelFigures())
        {
            const double ratio = figure (miradelName (order, type, change)) / figure (miradelName (order, type, MiradelChange::none));
            if (change != MiradelChange::none && ! std::isnan (ratio))
                std::printf ("%-46s %9.2f\n", miradelName (order, type, change).c_str(), ratio);
        }

        std::printf ("\n%-46s %12s %12s %12s\n", "Per instance after prepare", "heap bytes", "work buffers", "object bytes");
        for (const char* product : { "Memory/Tarnvel", "Memory/Miradel" })
        {
            const auto found = counters.find (product);
            if (found != counters.end())
                std::printf ("%-46s %12.0f %12.0f %12.0f\n", product, found->second.at ("heap_bytes"), found->second.at ("work_buffer_bytes"), found->second.at ("object_bytes"));
        }
    }

private:
    static double nanosecondsPer (benchmark::TimeUnit unit)
    {
        switch (unit)
        {
            case benchmark::kSecond: return 1.0e9;
            case benchmark::kMillisecond: return 1.0e6;
            case benchmark::kMicrosecond: return 1.0e3;
            default: return 1.0;
        }
    }

    /** ns per frame, or NaN for a benchmark that did not run (filtered out). */
    double figure (const std::string& name) const
    {
        const auto found = fastest.find (name);
        return found != fastest.end() ? found->second : std::nan ("");
    }

    void printRow (const std::string& name, const char* limit, int numChannels, int order) const
    {
        const double product = figure (name);
        if (std::isnan (product))
            return;

        std::printf ("%-46s %9.2f %9.2f %9.2f %9.2f\n", name.c_str(), product, product / figure (limit),
                     figure (peerName (svfPeer, numChannels, order)) / product,
                     figure (peerName (iirPeer, numChannels, order)) / product);
    }

    std::map<std::string, double> fastest;
    std::map<std::string, std::map<std::string, double>> counters;
};
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    // Keep the machine's real settings folder out of it.
    const auto root = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("veskon-benchmark-root");
    root.createDirectory();
    veskon::PluginSettings::setRootFolderForTesting (root);

    benchmark::Initialize (&argc, argv);
    benchmark::AddCustomContext ("cpu_model", juce::SystemStats::getCpuModel().toStdString());
    benchmark::AddCustomContext ("tarnvel_block_path", veskon::nameOf (veskon::widestCascadeInstructionSet()));
    registerBenchmarks();

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);
    reporter.printSummary();
    benchmark::Shutdown();
    root.deleteRecursively();
    return 0;
}
