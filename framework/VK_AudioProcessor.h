#pragma once

#include "PluginSettings.h"
#include "VK_NewFloatParameter.h"
#include "VK_ParameterVariant.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

namespace veskon
{

/** What tells one product apart from the other in the shared framework code. */
struct ProductInfo
{
    const char* displayName;
    /** The four-character product code ('VkMr', 'VkTv'). */
    juce::uint32 productCode;
    /** Root element of the state chunk and of preset files. */
    const char* stateRootName;
    const ParameterVariant& parameterVariant;
};

/** The base of both products' processors.

    It holds what the parameters decode into, the lock flags, the editor size
    and the settings store, answers the host questions that both products
    answer alike, and runs the prepare rules that both products share. The
    product adds its parameters, its filters and its block step.
*/
class VK_AudioProcessor : public juce::AudioProcessor
{
public:
    ~VK_AudioProcessor() override;

    static constexpr int maxParameters = 100;
    static constexpr int numFrequencies = 12;
    /** The cutoff of each Frequency step in Hz; the Frequency texts name the same entries. */
    static constexpr std::array<float, numFrequencies> frequencyTable {
        12.0f, 22.0f, 33.0f, 47.0f, 68.0f, 100.0f, 150.0f, 220.0f, 330.0f, 470.0f, 680.0f, 1000.0f
    };

    //==============================================================================
    // Settings decoded by the parameters. Any thread that sets a parameter writes
    // them and then raises filtersDirty; the audio thread takes them at block start.
    std::atomic<int> filterType { 0 };
    std::atomic<int> frequencyIndex { 0 };
    /** Miradel only: 2 or 4. */
    std::atomic<int> filterOrder { 2 };
    /** Tarnvel only: 1 to 4. */
    std::atomic<int> slopeSections { 2 };
    std::atomic<bool> filtersDirty { true };

    /** Per parameter index: protected from state and preset loads. Never saved. */
    std::array<std::atomic<bool>, maxParameters> lockedParameters {};

    /** The editor's size, saved with the state. */
    std::atomic<int> currentWidth { 200 };
    std::atomic<int> currentHeight { 520 };

    PluginSettings settings;

    //==============================================================================
    const ProductInfo& getProductInfo() const noexcept { return product; }
    const juce::String getName() const override { return product.displayName; }

    /** The product's parameters in index order. */
    const juce::Array<VK_NewFloatParameter*>& getVeskonParameters() const noexcept { return veskonParameters; }

    double getStoredSampleRate() const noexcept { return storedSampleRate; }
    juce::String getPresetName() const;

    //==============================================================================
    void releaseResources() override {}
    /** The filter memories stay as they are. */
    void reset() override {}

    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    bool supportsMPE() const override { return false; }

    bool canAddBus (bool) const override { return false; }
    bool canRemoveBus (bool) const override { return false; }

    bool hasEditor() const override { return true; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override;
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    /** Applies a state element (host state or preset) to this processor. */
    void applyStateXml (const juce::XmlElement& element);
    /** The state element of the current values. */
    std::unique_ptr<juce::XmlElement> createStateXml() const;

    /** The block step: the product's sound, or the input, as the host's
        bypass that this processor owns (VST3) says. */
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) final;
    using juce::AudioProcessor::processBlock;

    /** The host's own bypass in formats whose wrapper keeps it (LV2's enabled
        port): the product fades to the input, its filters running on, so
        that turning the bypass off resumes from the live signal. */
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) final;
    using juce::AudioProcessor::processBlockBypassed;

    /** How long a switch (a bypass, Mute Mid) takes to fade from one sound to
        the other: 10 ms. The weight leaves and reaches each end with zero
        slope; over 10 ms a switched 100 Hz tone at -6 dBFS puts nothing above
        3 kHz within 100 dB of full scale, and the change still sounds instant. */
    static int switchFadeSamples (double sampleRate) noexcept;

    /** In VST3, the host's bypass, named "Master Bypass": the VST3 wrapper's own
        would be named "Bypass", like Tarnvel's switch, and a host would show two
        controls of one name. It is not one of the product's parameters; a VST3
        state keeps it as "MasterBypass", which only a host's restore applies,
        since the wrapper stores only a bypass of its own. In other formats the
        wrapper's bypass stays. */
    juce::AudioProcessorParameter* getBypassParameter() const override;

    juce::int32 getAAXPluginIDForMainBusConfig (const juce::AudioChannelSet& mainInputLayout,
                                                const juce::AudioChannelSet& mainOutputLayout,
                                                bool idForAudioSuite) const override;

protected:
    /** One stereo input "Input" and one stereo output "Output": both products' buses. */
    static BusesProperties stereoBuses();

    VK_AudioProcessor (const ProductInfo& productInfo, const BusesProperties& buses);

    /** The start of every block step: clears the output channels from
        `firstChannelToClear` on and, in a mono-to-stereo block, copies the
        input into the second output. Returns the number of output channels
        that the buffer really has. */
    int prepareOutputChannels (juce::AudioBuffer<float>& buffer, int firstChannelToClear) const noexcept;

    /** The product's block step, for both of the host's block steps:
        `hostBypassed` says whether the host's bypass is on. */
    virtual void processBlockWithHostBypass (juce::AudioBuffer<float>& buffer, bool hostBypassed) noexcept = 0;

    /** True while the host's bypass that this processor owns is on. */
    bool isMasterBypassEngaged() const noexcept { return masterBypass->get(); }

    /** Creates a parameter and adds it, so its index is the order of the calls. */
    VK_NewFloatParameter& addVeskonParameter (const juce::String& parameterID,
                                              const juce::String& name,
                                              juce::NormalisableRange<float> range,
                                              float defaultValueInRange = 0.0f);

    /** Sets every parameter to its default and notifies, in index order. */
    void applyParameterDefaults();

    /** Reads the settings file and applies the default preset, if any. */
    void loadSettingsAndDefaultPreset();

    /** The prepare rules both products share: the first prepare resets the
        filters and hands them the values in force; a later prepare at a new rate
        resets them, keeps every value and re-announces it; the same rate changes
        nothing. */
    void prepareFilterState (double sampleRate);

    /** Puts the filters at a new rate and hands them any pending settings. */
    virtual void restartFilters (double sampleRate) = 0;

    /** Looks for "00 - INIT.vkp" one folder below the presets folder and applies it. */
    void findInitPreset();

    std::atomic<bool> firstPrepare { true };
    double storedSampleRate = 44100.0;

private:
    void setAndNotify (VK_NewFloatParameter& parameter, float value);
    void setPresetName (const juce::String& newName);
    bool isStateRootName (const juce::XmlElement& element) const;
    /** The parameter's name with every space removed ("Mute Mid" -> "MuteMid"). */
    static juce::String getStateAttributeName (const VK_NewFloatParameter& parameter);

    const ProductInfo& product;
    juce::Array<VK_NewFloatParameter*> veskonParameters;
    const std::unique_ptr<juce::AudioParameterBool> masterBypass;

    mutable juce::CriticalSection presetNameLock;
    juce::String presetName;
    /** Long past, so that a preset applied at construction never restores the editor size. */
    std::atomic<juce::uint32> lastStateRestoreTime;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VK_AudioProcessor)
};

} // namespace veskon
