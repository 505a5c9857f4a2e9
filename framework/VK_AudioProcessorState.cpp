#include "VK_AudioProcessor.h"

// State chunk, state element and default preset.

namespace veskon
{

void VK_AudioProcessor::getStateInformation (juce::MemoryBlock&)
{
}

void VK_AudioProcessor::setStateInformation (const void*, int)
{
}

void VK_AudioProcessor::applyStateXml (const juce::XmlElement&)
{
}

std::unique_ptr<juce::XmlElement> VK_AudioProcessor::createStateXml() const
{
    return nullptr;
}

void VK_AudioProcessor::findInitPreset()
{
}

} // namespace veskon
