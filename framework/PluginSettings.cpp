#include "PluginSettings.h"

namespace veskon
{

PluginSettings::PluginSettings (const juce::String& displayNameToUse, juce::uint32 productCodeToUse)
    : settingsFileName (displayNameToUse + ".vks"),
      displayName (displayNameToUse),
      productCode (productCodeToUse)
{
}

void PluginSettings::loadSettings()
{
}

void PluginSettings::saveSettings()
{
}

} // namespace veskon
