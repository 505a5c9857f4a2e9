// Feeds arbitrary bytes to a product's setStateInformation, as a host
// restoring a damaged or foreign project would.

#include "FuzzSupport.h"

#if VESKON_FUZZ_TARNVEL
#include "TarnvelAudioProcessor.h"
using Processor = TarnvelAudioProcessor;
#else
#include "MiradelAudioProcessor.h"
using Processor = MiradelAudioProcessor;
#endif

#include <cmath>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    fuzz_support::setUpOnce();
    static Processor processor;

    processor.setStateInformation (data, (int) juce::jmin (size, (size_t) std::numeric_limits<int>::max()));

    // Whatever came in, the decoded settings stay inside their tables and the
    // state can be saved again.
    if (processor.frequencyIndex.load() < 0 || processor.frequencyIndex.load() > 11
        || processor.filterType.load() < 0 || processor.filterType.load() > 1)
        std::abort();

    // Nothing that is not a finite number ever enters a parameter.
    for (const auto* parameter : processor.getVeskonParameters())
        if (! std::isfinite (parameter->getValue()))
            std::abort();

    juce::MemoryBlock chunk;
    processor.getStateInformation (chunk);
    return 0;
}
