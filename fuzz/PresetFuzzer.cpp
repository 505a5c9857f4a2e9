// Feeds arbitrary bytes to the default preset reader: the bytes become
// "00 - INIT.vkp" and a processor is constructed, which applies it.

#include "FuzzSupport.h"
#include "MiradelAudioProcessor.h"

#include <cmath>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto& root = fuzz_support::setUpOnce();
    const auto presetFolder = root.getChildFile ("Veskon/Presets/Miradel/Factory");
    presetFolder.createDirectory();
    presetFolder.getChildFile ("00 - INIT.vkp").replaceWithData (data, size);

    MiradelAudioProcessor processor;
    if (processor.frequencyIndex.load() < 0 || processor.frequencyIndex.load() > 11)
        std::abort();

    for (const auto* parameter : processor.getVeskonParameters())
        if (! std::isfinite (parameter->getValue()))
            std::abort();
    return 0;
}
