#pragma once

#include <juce_core/juce_core.h>

namespace veskon
{

/** The maker's folder layout and the product's stored options, read from the
    product's settings file when a processor is constructed.

    Every instance of a product reads the same file,
    <shared documents>/Veskon/Settings/<display name>.vks. Reading always uses
    that default folder; settingsPath adds a second place that saves go to. The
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

    /** Writes the file from the current members to settingsPath, and also to
        the default settings folder, which is where every later load reads
        it: otherwise a save after settingsPath was changed would never come
        back. An empty or relative settingsPath is skipped, so nothing lands
        in the host's working folder. A failure (for example a missing folder)
        leaves the old file as it was.
        @returns true when every file it tried to write was written. */
    bool saveSettings();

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
