#pragma once

#include <juce_core/juce_core.h>

namespace veskon
{

/** The maker's folder layout and the product's stored options, read from the
    product's settings file when a processor is constructed.

    Every instance of a product reads the same file,
    <shared documents>/Veskon/Settings/<display name>.vks. Reading always uses
    that default folder; settingsPath only redirects where saves go. The
    program creates none of the folders: when they are missing, nothing is
    written and the defaults stay in memory.
*/
class PluginSettings
{
public:
    /** @param productCode  the four-character product code, e.g. 'VkMr'. */
    PluginSettings (const juce::String& displayName, juce::uint32 productCode);

    /** Fills every member from the settings file, writing a fresh file when
        it is missing or from an older version. Reports nothing. */
    void loadSettings();

    /** Writes the file from the current members to settingsPath. A failure
        (for example a missing folder) leaves the old file as it was and is
        not reported. */
    void saveSettings();

    /** "VSKPLG_<product code as decimal>_Plugin_Settings". */
    juce::String getRootElementName() const;

    /** Points the shared documents folder at another folder for every later
        loadSettings, so that tests never touch the machine's real one. An
        empty File goes back to the real folder. Not thread-safe. */
    static void setRootFolderForTesting (const juce::File& folder);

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
    /** Entries this version does not know, kept in order and written back. */
    juce::NamedValueSet customSettings;

private:
    void setDefaultFolders();
    /** True when the file was deleted because it has the older root name. */
    bool readSettingsFile (const juce::File& file);
    void readRootAttributes (const juce::XmlElement& root);
    juce::String getLegacyRootElementName() const;

    const juce::String displayName;
    const juce::uint32 productCode;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginSettings)
};

} // namespace veskon
