#include "PluginSettings.h"

#include "VK_XmlReading.h"

namespace veskon
{

namespace
{
const char* const customSettingsTag = "CUSTOM_SETTINGS";

juce::File& rootFolderOverride()
{
    static juce::File folder;
    return folder;
}

juce::String getSharedDocumentsFolder()
{
    const auto& override = rootFolderOverride();

    if (override != juce::File())
        return override.getFullPathName();

    return juce::File::getSpecialLocation (juce::File::commonDocumentsDirectory).getFullPathName();
}

bool readFlag (const juce::XmlElement& root, const juce::Identifier& name)
{
    const auto text = root.getStringAttribute (name).trimStart();
    return text.isNotEmpty() && juce::String ("1tTyY").containsChar (text[0]);
}
} // namespace

PluginSettings::PluginSettings (const juce::String& displayNameToUse, juce::uint32 productCodeToUse)
    : settingsFileName (displayNameToUse + ".vks"),
      displayName (displayNameToUse),
      productCode (productCodeToUse)
{
}

void PluginSettings::setRootFolderForTesting (const juce::File& folder)
{
    rootFolderOverride() = folder;
}

juce::String PluginSettings::getRootElementName() const
{
    return "VSKPLG_" + getLegacyRootElementName();
}

juce::String PluginSettings::getLegacyRootElementName() const
{
    return juce::String (productCode) + "_Plugin_Settings";
}

void PluginSettings::setDefaultFolders()
{
    rootFolder = getSharedDocumentsFolder();

    // Each folder ends in the platform's separator, so that a file name is
    // simply appended: "/" on Linux and macOS, a backslash on Windows, where
    // the root is C:\Users\Public\Documents and the settings window shows
    // these paths as they are.
    const auto separator = juce::File::getSeparatorString();
    const auto makerFolder = rootFolder + separator + "Veskon" + separator;
    defaultSettingsFolder = makerFolder + "Settings" + separator;
    defaultPresetsFolder = makerFolder + "Presets" + separator + displayName + separator;
    defaultSamplesFolder = makerFolder + "Samples" + separator + displayName + separator;
    defaultIrFilesFolder = makerFolder + "IRs" + separator + displayName + separator;

    settingsPath = defaultSettingsFolder;
    presetsPath = defaultPresetsFolder;
    samplesPath = defaultSamplesFolder;
    irFilesPath = defaultIrFilesFolder;
    loadedSettingsVersion = currentSettingsVersion;
}

void PluginSettings::loadSettings()
{
    for (;;)
    {
        setDefaultFolders();

        // Always the default folder, whatever settingsPath says.
        const juce::File file (defaultSettingsFolder + settingsFileName);

        if (! file.existsAsFile())
        {
            saveSettings();
            break;
        }

        // A file in the older format was deleted: start over, which writes a fresh one.
        if (readSettingsFile (file))
            continue;

        if (loadedSettingsVersion < currentSettingsVersion)
            saveSettings();

        break;
    }

    presetsFolder = juce::File (presetsPath);
}

bool PluginSettings::readSettingsFile (const juce::File& file)
{
    const auto root = parseXmlFile (file);

    if (root == nullptr)
        return false;

    if (root->getTagName().equalsIgnoreCase (getRootElementName()))
    {
        readRootAttributes (*root);
        return false;
    }

    return root->getTagName().equalsIgnoreCase (getLegacyRootElementName()) && file.deleteFile();
}

void PluginSettings::readRootAttributes (const juce::XmlElement& root)
{
    // A file of another product (copied or renamed) is left alone.
    if (! root.hasAttribute ("pluginName") || root.getStringAttribute ("pluginName") != displayName)
        return;

    loadedSettingsVersion = root.getIntAttribute ("settingsVersion", 0);

    // Present but empty is kept as an empty path.
    presetsPath = root.getStringAttribute ("presetsPath", defaultPresetsFolder);
    samplesPath = root.getStringAttribute ("samplesPath", defaultSamplesFolder);
    settingsPath = root.getStringAttribute ("settingsPath", defaultSettingsFolder);
    irFilesPath = root.getStringAttribute ("irFilesPath", defaultIrFilesFolder);

    newsfeedDisabled = readFlag (root, "newsfeedDisabled");
    usingLegacyParameters = readFlag (root, "usingLegacyParameters");

    for (auto* child : root.getChildIterator())
    {
        if (child->getTagName().equalsIgnoreCase (customSettingsTag))
        {
            customSettings.clear();

            for (int i = 0; i < child->getNumAttributes(); ++i)
                customSettings.set (child->getAttributeName (i), child->getAttributeValue (i));

            break;
        }
    }
}

bool PluginSettings::saveSettings()
{
    juce::XmlElement root (getRootElementName());
    root.setAttribute ("pluginName", displayName);
    root.setAttribute ("settingsVersion", currentSettingsVersion);
    root.setAttribute ("presetsPath", presetsPath);
    root.setAttribute ("samplesPath", samplesPath);
    root.setAttribute ("settingsPath", settingsPath);
    root.setAttribute ("irFilesPath", irFilesPath);
    root.setAttribute ("newsfeedDisabled", newsfeedDisabled ? 1 : 0);
    root.setAttribute ("usingLegacyParameters", usingLegacyParameters ? 1 : 0);

    if (! customSettings.isEmpty())
    {
        auto* child = root.createNewChildElement (customSettingsTag);

        for (const auto& entry : customSettings)
            child->setAttribute (entry.name, entry.value.toString());
    }

    // The writer goes through a temporary file beside the target, so a failed
    // write (a missing folder, say) leaves the old file as it was. An empty or
    // relative folder would mean the host's working folder: never written.
    const auto writeInto = [this, &root] (const juce::String& folder)
    { return juce::File::isAbsolutePath (folder) && root.writeTo (juce::File (folder + settingsFileName)); };

    bool written = true;

    if (juce::File::isAbsolutePath (settingsPath) && juce::File (settingsPath) != juce::File (defaultSettingsFolder))
        written = writeInto (settingsPath);

    // Loading reads the default folder only, so the save goes there too:
    // otherwise a changed settingsPath would send every later save where no
    // instance reads it, and the user's change would silently revert.
    return writeInto (defaultSettingsFolder) && written;
}

} // namespace veskon
