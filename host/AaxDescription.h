#pragma once

#include "PluginIdentity.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace veskon::aax
{

/** Creates a new processor of one product, as the plug-in entry point does. */
using ProcessorFactory = std::function<std::unique_ptr<juce::AudioProcessor>()>;

/** The stem formats JUCE's AAX wrapper offers, in the order it tries them. */
enum class StemFormat
{
    mono,
    stereo,
    lcr,
    lcrs,
    quad,
    fivePointZero,
    fivePointOne,
    sixPointZero,
    sixPointOne,
    sevenPointZeroSdds,
    sevenPointOneSdds,
    sevenPointZeroDts,
    sevenPointOneDts,
    sevenPointZeroPointTwo,
    sevenPointOnePointTwo,
    ambisonicsFirstOrder,
    ambisonicsSecondOrder,
    ambisonicsThirdOrder
};

/** Every stem format of the wrapper, in its order. */
const std::vector<StemFormat>& getKnownStemFormats();

/** The channel layout the wrapper hands the processor for a stem format. */
juce::AudioChannelSet toChannelSet (StemFormat format);

/** A short name for messages ("Mono", "7.1 SDDS"). */
std::string getStemFormatName (StemFormat format);

/** One main input/output pair the plug-in accepts: what the host reads from
    one component descriptor of the effect. */
struct ComponentDescription
{
    std::uint32_t manufacturerId = 0;
    std::uint32_t productId = 0;
    bool canBypass = false;
    StemFormat inputStemFormat = StemFormat::mono;
    StemFormat outputStemFormat = StemFormat::mono;
    /** Codes from getAAXPluginIDForMainBusConfig, AudioSuite flag off and on. */
    std::uint32_t nativePlugInId = 0;
    std::uint32_t audioSuitePlugInId = 0;
    bool multiMonoSupported = false;
    bool hasMidiInput = false;
    bool hasMidiOutput = false;
    bool hasSideChainInput = false;
    int numMeters = 0;
};

/** Everything the host reads when it scans one plug-in bundle. */
struct CollectionDescription
{
    std::string effectIdentifier;
    /** The effect's names, duplicates removed. */
    std::vector<std::string> names;
    std::uint32_t categoryMask = 0;
    std::vector<ComponentDescription> components;

    std::string manufacturerName;
    std::vector<std::string> packageNames;
    std::uint32_t packageVersion = 0;
};

/** Describes a product as the AAX wrapper does while the host scans its bundle:
    one processor is created with the factory, every pair of known stem
    formats is offered to it, each accepted pair becomes one component, and
    the processor is destroyed before this returns.
*/
CollectionDescription describePlugIn (const PluginIdentity& identity, const ProcessorFactory& createProcessor);

/** Finds the component for a main input/output pair, or nullptr if the host may not offer it. */
const ComponentDescription* findComponent (const CollectionDescription& description,
                                           StemFormat input,
                                           StemFormat output) noexcept;

//==============================================================================
/** One parameter as the host sees it. */
struct HostParameter
{
    /** The parameter's position as decimal text, or "MasterBypassID". */
    std::string identifier;
    std::string name;
    float defaultValue = 0.0f;
    /** The value the host holds, normalised 0 to 1. */
    float value = 0.0f;
    bool continuous = true;
    bool automatable = true;
};

/** The identifier of the bypass parameter the wrapper owns. */
inline constexpr const char* masterBypassIdentifier = "MasterBypassID";

/** The chunk type under which the host stores the processor state ('juce'). */
inline constexpr std::uint32_t stateChunkType = 0x6a756365;

/** One inserted plug-in instance as the host sees it through the AAX wrapper:
    the parameter list with numeric identifiers and the master bypass, the
    state chunk, and the block step with the host bypass.

    The host's parameter values follow the processor: every change the
    processor announces is mirrored, and a restored chunk refreshes them all.
    Like the host's own view, it is used from one thread at a time.
*/
class EffectInstance : private juce::AudioProcessorListener
{
public:
    explicit EffectInstance (const ProcessorFactory& createProcessor);
    ~EffectInstance() override;

    juce::AudioProcessor& getProcessor() noexcept { return *processor; }

    /** The host parameters: the processor's in index order, then the master bypass. */
    const std::vector<HostParameter>& getParameters() const noexcept { return parameters; }

    /** The host parameter with this identifier, or nullptr. */
    const HostParameter* findParameter (const std::string& identifier) const noexcept;

    /** Host automation: sets the parameter and notifies the processor's listeners.
        Returns false for an unknown identifier. */
    bool setParameter (const std::string& identifier, float normalisedValue);

    bool isMasterBypassed() const noexcept;

    /** The chunk the host stores with its session; empty for another chunk type. */
    std::vector<std::uint8_t> getChunk (std::uint32_t chunkType = stateChunkType) const;

    /** Gives a stored chunk back. Returns false (and changes nothing) for another chunk type. */
    bool setChunk (const std::vector<std::uint8_t>& chunk, std::uint32_t chunkType = stateChunkType);

    /** Sets the main layout the host offers and prepares the processor. */
    bool prepare (StemFormat input, StemFormat output, double sampleRate, int maximumBlockSize);

    /** One block: the processor's block step, or its bypassed one while the master bypass is on. */
    void process (juce::AudioBuffer<float>& buffer);

private:
    void audioProcessorParameterChanged (juce::AudioProcessor*, int parameterIndex, float newValue) override;
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    std::unique_ptr<juce::AudioProcessor> processor;
    /** Owned when the processor has no bypass parameter of its own. */
    std::unique_ptr<juce::AudioParameterBool> ownedBypassParameter;
    juce::AudioProcessorParameter* bypassParameter = nullptr;
    std::vector<HostParameter> parameters;
    /** The parameter behind each host parameter, in the same order. */
    std::vector<juce::AudioProcessorParameter*> sources;
    juce::MidiBuffer midi;

    JUCE_DECLARE_NON_COPYABLE (EffectInstance)
};

} // namespace veskon::aax
