#include "VK_AudioProcessor.h"

namespace veskon
{

VK_AudioProcessor::VK_AudioProcessor (const ProductInfo& productInfo, const BusesProperties& buses)
    : juce::AudioProcessor (buses),
      settings (productInfo.displayName, productInfo.productCode),
      product (productInfo),
      masterBypass (std::make_unique<juce::AudioParameterBool> ("MBYP", "Master Bypass", false)),
      lastStateRestoreTime (juce::Time::getMillisecondCounter() - 0x80000000u)
{
}

VK_AudioProcessor::~VK_AudioProcessor() = default;

juce::String VK_AudioProcessor::getPresetName() const
{
    const juce::ScopedLock lock (presetNameLock);
    return presetName;
}

const juce::String VK_AudioProcessor::getProgramName (int)
{
    // VST3 validators reject a plug-in whose only program has no name.
    return "Default";
}

VK_NewFloatParameter& VK_AudioProcessor::addVeskonParameter (const juce::String& parameterID,
                                                             const juce::String& name,
                                                             juce::NormalisableRange<float> range,
                                                             float defaultValueInRange)
{
    auto* parameter = new VK_NewFloatParameter (*this, product.parameterVariant, parameterID, name, range, "", defaultValueInRange);
    addParameter (parameter);
    veskonParameters.add (parameter);
    return *parameter;
}

void VK_AudioProcessor::setAndNotify (VK_NewFloatParameter& parameter, float value)
{
    parameter.setValue (value);
    parameter.sendValueChangedMessageToListeners (value);
}

void VK_AudioProcessor::applyParameterDefaults()
{
    for (auto* parameter : veskonParameters)
        setAndNotify (*parameter, parameter->getDefaultValue());
}

void VK_AudioProcessor::loadSettingsAndDefaultPreset()
{
    settings.loadSettings();
    findInitPreset();
}

void VK_AudioProcessor::prepareFilterState (double sampleRate)
{
    if (firstPrepare.load())
    {
        // The values in force stay: whatever the host set or restored, else the
        // defaults or the default preset from construction. They are not
        // announced to a VST3 host: the wrapper delivers an announcement from
        // this thread only with a later block, over whatever the host sets or
        // restores in between, and the host already synchronises its controls
        // from our state. An LV2 host prepares us while it instantiates, before
        // it can send or restore anything, and learns the values (a default
        // preset's among them) from the first block's report.
        restartFilters (sampleRate);

        if (wrapperType == wrapperType_LV2)
            for (auto* parameter : veskonParameters)
                setAndNotify (*parameter, parameter->getValue());

        firstPrepare.store (false);
    }
    else if (sampleRate != storedSampleRate)
    {
        juce::Array<float> values;

        for (auto* parameter : veskonParameters)
            values.add (parameter->getValue());

        restartFilters (sampleRate);

        for (int index = 0; index < veskonParameters.size(); ++index)
            setAndNotify (*veskonParameters[index], values[index]);
    }

    storedSampleRate = sampleRate;
}

juce::AudioProcessorParameter* VK_AudioProcessor::getBypassParameter() const
{
    return wrapperType == wrapperType_VST3 ? masterBypass.get() : nullptr;
}

juce::AudioProcessor::BusesProperties VK_AudioProcessor::stereoBuses()
{
    return BusesProperties()
        .withInput ("Input", juce::AudioChannelSet::stereo(), true)
        .withOutput ("Output", juce::AudioChannelSet::stereo(), true);
}

int VK_AudioProcessor::prepareOutputChannels (juce::AudioBuffer<float>& buffer, int firstChannelToClear) const noexcept
{
    const int numOutputs = juce::jmin (getTotalNumOutputChannels(), buffer.getNumChannels());
    const int numSamples = buffer.getNumSamples();

    for (int channel = firstChannelToClear; channel < numOutputs; ++channel)
        buffer.clear (channel, 0, numSamples);

    if (getTotalNumInputChannels() == 1 && numOutputs == 2 && numSamples > 0)
        buffer.copyFrom (1, 0, buffer, 0, 0, numSamples);

    return numOutputs;
}

void VK_AudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    processBlockWithHostBypass (buffer, isMasterBypassEngaged());
}

void VK_AudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    processBlockWithHostBypass (buffer, true);
}

int VK_AudioProcessor::switchFadeSamples (double sampleRate) noexcept
{
    return juce::jmax (1, juce::roundToInt (0.010 * sampleRate));
}

juce::int32 VK_AudioProcessor::getAAXPluginIDForMainBusConfig (const juce::AudioChannelSet& mainInputLayout,
                                                               const juce::AudioChannelSet& mainOutputLayout,
                                                               bool idForAudioSuite) const
{
    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();

    juce::int32 offset = 0;

    if (mainInputLayout == mono && mainOutputLayout == stereo)
        offset = 1;
    else if (mainInputLayout == stereo && mainOutputLayout == stereo)
        offset = 2;

    const juce::int32 base = idForAudioSuite ? 0x6A796161 /* 'jyaa' */ : 0x6A636161 /* 'jcaa' */;
    return base + offset;
}

} // namespace veskon
