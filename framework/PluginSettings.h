#pragma once

#include <juce_core/juce_core.h>

namespace veskon
{

/** The maker's folder layout and the product's stored options, read from the
    product's settings file when a processor is constructed. */
class PluginSettings
{
public:
    PluginSettings (const juce::String& displayName, juce::uint32 productCode);

    void loadSettings();
    void saveSettings();

    juce::String rootFolder;
    juce::String defaultSettingsFolder;
    juce::String defaultPresetsFolder;
    juce::String defaultSamplesFolder;
    juce::String defaultIrFilesFolder;

    juce::String settingsPath;
    juce::String presetsPath;
    juce::String samplesPath;
    juce::String irFilesPath;

    const int currentSettingsVersion = 3;
    int loadedSettingsVersion = 0;
    juce::String settingsFileName;
    juce::File presetsFolder;

    bool newsfeedDisabled = false;
    bool usingLegacyParameters = false;
    juce::NamedValueSet customSettings;

private:
    const juce::String displayName;
    const juce::uint32 productCode;
};

} // namespace veskon
