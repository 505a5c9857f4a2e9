// Feeds arbitrary bytes to the settings file reader.

#include "FuzzSupport.h"

// The bytes are written as Miradel.vks in the temporary settings folder and then read back by
// loadSettings; nothing is checked afterwards, so only a crash or sanitizer report counts as a
// failure.
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto& root = fuzz_support::setUpOnce();
    const auto settingsFolder = root.getChildFile ("Veskon/Settings");
    settingsFolder.createDirectory();
    settingsFolder.getChildFile ("Miradel.vks").replaceWithData (data, size);

    veskon::PluginSettings settings ("Miradel", 0x566B4D72);
    settings.loadSettings();
    return 0;
}
