#pragma once

#include <cstdint>

namespace veskon
{

/** What a product tells the plug-in wrappers about itself.

    Each product's values are generated from its build settings (the same
    values juce_add_plugin receives) into `<Product>Identity.h`, so the build
    and the code that checks or describes a product never disagree.
*/
struct PluginIdentity
{
    /** Plug-in name, description and package name: one string for all of them. */
    const char* name;
    const char* manufacturerName;
    /** Four-character codes, as the host reads them ('Vskn', 'VkMr'). */
    std::uint32_t manufacturerCode;
    std::uint32_t productCode;
    /** Reverse-domain identifier of the AAX effect, e.g. "com.veskon.Miradel". */
    const char* effectIdentifier;
    /** AAX category bits. */
    std::uint32_t categoryMask;
    /** (major << 16) + (minor << 8) + patch. */
    std::uint32_t versionCode;
    const char* versionString;
    const char* lv2Uri;

    bool isSynth;
    bool wantsMidiInput;
    bool producesMidiOutput;
    bool isMidiEffect;
    /** The AAX wrapper's own switches, both off for our products. */
    bool aaxBypassDisabled;
    bool aaxMultiMonoDisabled;
};

} // namespace veskon
