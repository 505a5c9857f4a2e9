#include "VK_AudioProcessor.h"
#include "VK_XmlReading.h"

#include <cmath>
#include <cstring>
#include <limits>

// State chunk, state element and default preset.

namespace veskon
{

namespace
{
constexpr juce::uint32 stateChunkMagic = 0x21324356;
constexpr int stateChunkHeaderSize = 8;

/** A restore this soon after setStateInformation came from the host, so it may set the editor size. */
constexpr juce::uint32 hostRestoreWindowMs = 199;

const char* const initPresetName = "00 - INIT";

/** Reads the framework's XML-in-binary chunk without trusting its length field. */
std::unique_ptr<juce::XmlElement> parseStateChunk (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= stateChunkHeaderSize)
        return {};

    const auto* bytes = static_cast<const juce::uint8*> (data);

    if (juce::ByteOrder::littleEndianInt (bytes) != stateChunkMagic)
        return {};

    const auto declaredLength = (juce::int32) juce::ByteOrder::littleEndianInt (bytes + 4);

    if (declaredLength <= 0)
        return {};

    const auto* text = bytes + stateChunkHeaderSize;
    auto length = (size_t) juce::jmin (sizeInBytes - stateChunkHeaderSize, (int) declaredLength);

    // The text ends at a zero byte, as it would for the framework's own reader.
    if (const auto* zero = std::memchr (text, 0, length))
        length = (size_t) (static_cast<const juce::uint8*> (zero) - text);

    return XmlReading::readBytes (text, length).element;
}

/** A decimal read from a state narrowed to float; a finite number beyond the
    float range saturates (converting it directly is undefined). */
float narrowToFloat (double value) noexcept
{
    constexpr auto largest = (double) std::numeric_limits<float>::max();
    return (float) juce::jlimit (-largest, largest, value);
}

/** The first "00 - INIT.vkp" in an immediate subfolder of the presets folder.
    The folder's own files and deeper folders do not count; hidden folders do,
    in the order the file system lists them. */
juce::File findInitPresetFile (const juce::File& presetsFolder)
{
    if (! presetsFolder.isDirectory())
        return {};

    for (const auto& folder : juce::RangedDirectoryIterator (presetsFolder, false, "*", juce::File::findDirectories))
        for (const auto& entry : juce::RangedDirectoryIterator (folder.getFile(), false, "*.vkp", juce::File::findFiles))
            if (entry.getFile().getFileNameWithoutExtension() == initPresetName)
                return entry.getFile();

    return {};
}
} // namespace

juce::String VK_AudioProcessor::getStateAttributeName (const VK_NewFloatParameter& parameter)
{
    return parameter.name.removeCharacters (" ");
}

void VK_AudioProcessor::setPresetName (const juce::String& newName)
{
    const juce::ScopedLock lock (presetNameLock);
    presetName = newName;
}

bool VK_AudioProcessor::isStateRootName (const juce::XmlElement& element) const
{
    return element.getTagName().equalsIgnoreCase (product.stateRootName);
}

void VK_AudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    if (const auto element = createStateXml())
        copyXmlToBinary (*element, destData);
}

void VK_AudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    lastStateRestoreTime.store (juce::Time::getMillisecondCounter());

    if (const auto element = parseStateChunk (data, sizeInBytes))
        applyStateXml (*element);
}

std::unique_ptr<juce::XmlElement> VK_AudioProcessor::createStateXml() const
{
    auto element = std::make_unique<juce::XmlElement> (product.stateRootName);
    element->setAttribute ("presetName", getPresetName());
    element->setAttribute ("majorVersion", 1);
    element->setAttribute ("minorVersion", 3);
    element->setAttribute ("revisionVersion", 0);

    // JUCE's formatting writes whole numbers as "0.0" and enough digits to
    // read back the same float. A parameter never holds NaN, which it could
    // not write (JUCE casts the value to int first).
    for (const auto* parameter : veskonParameters)
        element->setAttribute (getStateAttributeName (*parameter), (double) parameter->getValue());

    element->setAttribute ("CurrentWidth", currentWidth.load());
    element->setAttribute ("CurrentHeight", currentHeight.load());

    // A VST3 host's bypass is ours (getBypassParameter): the wrapper keeps only
    // a bypass of its own in the state, and a VST3 host expects it back.
    if (getBypassParameter() != nullptr)
        element->setAttribute ("MasterBypass", masterBypass->get() ? 1 : 0);

    return element;
}

void VK_AudioProcessor::applyStateXml (const juce::XmlElement& element)
{
    if (! isStateRootName (element))
        return;

    setPresetName (element.getStringAttribute ("presetName"));

    // majorVersion, minorVersion and revisionVersion are not read: every
    // version is accepted and nothing depends on them.

    // Only a host restore brings the editor size back, never a preset.
    if (juce::Time::getMillisecondCounter() - lastStateRestoreTime.load() <= hostRestoreWindowMs)
    {
        const auto restoreSize = [&element] (const char* attributeName, std::atomic<int>& size)
        {
            const int value = element.getIntAttribute (attributeName, 0);

            if (value >= 1)
                size.store (value);
        };

        restoreSize ("CurrentWidth", currentWidth);
        restoreSize ("CurrentHeight", currentHeight);

        if (auto* bypass = getBypassParameter(); bypass != nullptr && element.hasAttribute ("MasterBypass"))
            bypass->setValueNotifyingHost (element.getIntAttribute ("MasterBypass") != 0 ? 1.0f : 0.0f);
    }

    for (int index = 0; index < veskonParameters.size(); ++index)
    {
        auto& parameter = *veskonParameters.getUnchecked (index);
        const auto attributeName = getStateAttributeName (parameter);

        const double read = element.getDoubleAttribute (attributeName, std::numeric_limits<double>::quiet_NaN());

        if (index < maxParameters && lockedParameters[(size_t) index].load())
            continue;

        // Missing, "nan" or an infinity: the default, as if the attribute were not there.
        setAndNotify (parameter, std::isfinite (read) ? narrowToFloat (read) : parameter.getDefaultValue());
    }
}

void VK_AudioProcessor::findInitPreset()
{
    const auto preset = findInitPresetFile (settings.presetsFolder);

    setPresetName ({});

    if (preset == juce::File())
        return;

    if (const auto element = parseXmlFile (preset))
        if (isStateRootName (*element))
            applyStateXml (*element);
}

} // namespace veskon
