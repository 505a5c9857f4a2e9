/*
 * Describes a plug-in as the AAX host side sees it. describePlugIn creates the processor under the
 * AAX wrapper type, counts its meter parameters and tries every ordered pair of known stem
 * formats. Each pair whose bus layout the processor accepts becomes a component carrying plug-in
 * IDs, MIDI flags and that meter count. EffectInstance holds one processor behind a list of host
 * parameters that mirror its parameters, with meters skipped. The list is kept in step through the
 * listener callback and after each chunk restore, and a master bypass is either the processor's
 * own or one the instance owns. prepare sets the negotiated layout and rates before process runs
 * blocks.
 */
#include "AaxDescription.h"

#include <algorithm>
#include <optional>

namespace veskon::aax
{

namespace
{
// Pairs each stem format with its display name. The table's order also fixes the order of
// getKnownStemFormats, and so the order in which components are produced.
struct StemFormatInfo
{
    StemFormat format;
    const char* name;
};

// The order of JUCE's AAX wrapper: the host is offered the pairs in this order.
const StemFormatInfo stemFormatTable[] {
    { StemFormat::mono, "Mono" },
    { StemFormat::stereo, "Stereo" },
    { StemFormat::lcr, "LCR" },
    { StemFormat::lcrs, "LCRS" },
    { StemFormat::quad, "Quad" },
    { StemFormat::fivePointZero, "5.0" },
    { StemFormat::fivePointOne, "5.1" },
    { StemFormat::sixPointZero, "6.0" },
    { StemFormat::sixPointOne, "6.1" },
    { StemFormat::sevenPointZeroSdds, "7.0 SDDS" },
    { StemFormat::sevenPointOneSdds, "7.1 SDDS" },
    { StemFormat::sevenPointZeroDts, "7.0 DTS" },
    { StemFormat::sevenPointOneDts, "7.1 DTS" },
    { StemFormat::sevenPointZeroPointTwo, "7.0.2" },
    { StemFormat::sevenPointOnePointTwo, "7.1.2" },
    { StemFormat::ambisonicsFirstOrder, "Ambisonics 1st order" },
    { StemFormat::ambisonicsSecondOrder, "Ambisonics 2nd order" },
    { StemFormat::ambisonicsThirdOrder, "Ambisonics 3rd order" },
};

/** Sets the wrapper type the next processor is constructed with, for as long as it lives. */
struct ScopedWrapperType
{
    // Set before the factory runs, so the processor's constructor sees wrapperType_AAX.
    ScopedWrapperType() { juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_AAX); }
    // Reset when the guard ends, so processors created elsewhere afterwards do not inherit the AAX
    // type.
    ~ScopedWrapperType() { juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined); }
};

std::unique_ptr<juce::AudioProcessor> createForAax (const ProcessorFactory& createProcessor)
{
    // The guard lasts only until createProcessor returns, so only the processor made inside this
    // call is marked as AAX.
    const ScopedWrapperType wrapperType;
    return createProcessor();
}

/** Meter categories all have 2 in their upper half; the wrapper turns such
    parameters into meter taps instead of host parameters. */
bool isMeter (const juce::AudioProcessorParameter& parameter)
{
    // Example: a category value of 0x20001 shifts down to 2 and counts as a meter, while 0x00001
    // shifts down to 0 and does not.
    return (static_cast<int> (parameter.getCategory()) >> 16) == 2;
}

/** The full layout for a main input/output pair, found the way the wrapper
    negotiates it: from every bus at its default layout, ask the main input
    bus and then the main output bus for their sets, let the processor adjust
    the rest, and give up if that moved the input away again. Any further
    buses are switched off (our products have none, so no side chain). */
std::optional<juce::AudioProcessor::BusesLayout> findLayoutForMainBuses (const juce::AudioProcessor& processor,
                                                                         const juce::AudioChannelSet& input,
                                                                         const juce::AudioChannelSet& output)
{
    // One entry per bus, each at its default layout, which is where the negotiation starts.
    juce::AudioProcessor::BusesLayout layout;

    for (int index = 0; index < processor.getBusCount (true); ++index)
        layout.inputBuses.add (processor.getBus (true, index)->getDefaultLayout());

    for (int index = 0; index < processor.getBusCount (false); ++index)
        layout.outputBuses.add (processor.getBus (false, index)->getDefaultLayout());

    // isLayoutSupported receives the whole layout and may adjust the other buses in it. A main bus
    // that refuses the requested set rules out the pair.
    if (const auto* bus = processor.getBus (true, 0))
        if (! bus->isLayoutSupported (input, &layout))
            return {};

    if (const auto* bus = processor.getBus (false, 0))
        if (! bus->isLayoutSupported (output, &layout))
            return {};

    // Asking the output bus may have moved the input bus again. The pair is kept only if the main
    // input still equals the requested set.
    if (! layout.inputBuses.isEmpty() && layout.getMainInputChannelSet() != input)
        return {};

    // Index 0 is the main bus, and every bus after it is disabled on both sides.
    for (int index = 1; index < layout.inputBuses.size(); ++index)
        layout.inputBuses.getReference (index) = juce::AudioChannelSet::disabled();

    for (int index = 1; index < layout.outputBuses.size(); ++index)
        layout.outputBuses.getReference (index) = juce::AudioChannelSet::disabled();

    // A final check of the complete layout, with the extra buses already disabled.
    if (! processor.checkBusesLayoutSupported (layout))
        return {};

    return layout;
}

// Fills one component for a pair that negotiated. The IDs are asked of the processor for the main
// sets of the negotiated layout, not taken from the stem formats directly.
ComponentDescription describeComponent (const PluginIdentity& identity,
                                        const juce::AudioProcessor& processor,
                                        const juce::AudioProcessor::BusesLayout& layout,
                                        StemFormat input,
                                        StemFormat output,
                                        int numMeters)
{
    const auto mainInput = layout.getMainInputChannelSet();
    const auto mainOutput = layout.getMainOutputChannelSet();

    ComponentDescription component;
    component.manufacturerId = identity.manufacturerCode;
    component.productId = identity.productCode;
    component.canBypass = ! identity.aaxBypassDisabled;
    component.inputStemFormat = input;
    component.outputStemFormat = output;
    // The last argument picks the ID: false asks for the native one, true for AudioSuite's.
    component.nativePlugInId = (std::uint32_t) processor.getAAXPluginIDForMainBusConfig (mainInput, mainOutput, false);
    component.audioSuitePlugInId = (std::uint32_t) processor.getAAXPluginIDForMainBusConfig (mainInput, mainOutput, true);
    component.multiMonoSupported = ! identity.aaxMultiMonoDisabled;
    component.hasMidiInput = identity.wantsMidiInput || identity.isMidiEffect;
    component.hasMidiOutput = identity.producesMidiOutput || identity.isSynth || identity.isMidiEffect;
    // Only a mono second input bus counts as a side chain. findLayoutForMainBuses disables every
    // bus after the first, so this is false for every layout it returns.
    component.hasSideChainInput = layout.inputBuses.size() > 1
                                  && layout.getChannelSet (true, 1) == juce::AudioChannelSet::mono();
    component.numMeters = numMeters;
    return component;
}
} // namespace

//==============================================================================
const std::vector<StemFormat>& getKnownStemFormats()
{
    // Built once from the table on the first call, in table order. The returned reference stays
    // valid for the life of the program.
    static const std::vector<StemFormat> formats = []
    {
        std::vector<StemFormat> result;

        for (const auto& info : stemFormatTable)
            result.push_back (info.format);

        return result;
    }();

    return formats;
}

juce::AudioChannelSet toChannelSet (StemFormat format)
{
    using Set = juce::AudioChannelSet;

    // Every enumerator returns inside the switch.
    switch (format)
    {
        case StemFormat::mono: return Set::mono();
        case StemFormat::stereo: return Set::stereo();
        case StemFormat::lcr: return Set::createLCR();
        case StemFormat::lcrs: return Set::createLCRS();
        case StemFormat::quad: return Set::quadraphonic();
        case StemFormat::fivePointZero: return Set::create5point0();
        case StemFormat::fivePointOne: return Set::create5point1();
        case StemFormat::sixPointZero: return Set::create6point0();
        case StemFormat::sixPointOne: return Set::create6point1();
        case StemFormat::sevenPointZeroSdds: return Set::create7point0SDDS();
        case StemFormat::sevenPointOneSdds: return Set::create7point1SDDS();
        case StemFormat::sevenPointZeroDts: return Set::create7point0();
        case StemFormat::sevenPointOneDts: return Set::create7point1();
        case StemFormat::sevenPointZeroPointTwo: return Set::create7point0point2();
        case StemFormat::sevenPointOnePointTwo: return Set::create7point1point2();
        case StemFormat::ambisonicsFirstOrder: return Set::ambisonic (1);
        case StemFormat::ambisonicsSecondOrder: return Set::ambisonic (2);
        case StemFormat::ambisonicsThirdOrder: return Set::ambisonic (3);
    }

    // Reached only for a value outside the enumeration.
    return Set::disabled();
}

std::string getStemFormatName (StemFormat format)
{
    // A linear search of the table; a format that is not in it is named "?".
    for (const auto& info : stemFormatTable)
        if (info.format == format)
            return info.name;

    return "?";
}

CollectionDescription describePlugIn (const PluginIdentity& identity, const ProcessorFactory& createProcessor)
{
    // The processor lives only for this call. Because it is created under the AAX wrapper type, it
    // reports what it would report inside the wrapper.
    const auto processor = createForAax (createProcessor);

    CollectionDescription description;
    description.effectIdentifier = identity.effectIdentifier;

    auto names = processor->getAlternateDisplayNames();
    names.insert (0, identity.name);
    // The identity name goes in first and removeDuplicates (false) compares case-sensitively,
    // keeping the first copy. An alternate name equal to it is therefore dropped and not listed
    // twice.
    names.removeDuplicates (false);

    for (const auto& name : names)
        description.names.push_back (name.toStdString());

    description.categoryMask = identity.categoryMask;

    const auto& parameters = processor->getParameters();
    // Meters are counted once, and that same count goes into every component.
    const auto numMeters = (int) std::count_if (parameters.begin(), parameters.end(),
                                                [] (const auto* parameter)
                                                { return isMeter (*parameter); });

    // A processor without input buses is probed with an empty set for every input format. Each of
    // the 18 input formats is still tried and can yield its own component.
    const bool hasInputs = processor->getBusCount (true) > 0;
    const bool hasOutputs = processor->getBusCount (false) > 0;

    // All 18 by 18 = 324 ordered pairs are probed. Input is the outer loop and output the inner
    // one, so components come out grouped by input format.
    for (const auto input : getKnownStemFormats())
    {
        for (const auto output : getKnownStemFormats())
        {
            const auto inputSet = hasInputs ? toChannelSet (input) : juce::AudioChannelSet();
            const auto outputSet = hasOutputs ? toChannelSet (output) : juce::AudioChannelSet();

            if (const auto layout = findLayoutForMainBuses (*processor, inputSet, outputSet))
                description.components.push_back (describeComponent (identity, *processor, *layout, input, output, numMeters));
        }
    }

    description.manufacturerName = identity.manufacturerName;
    // Description first, then the name; ours are the same string.
    description.packageNames = { identity.name, identity.name };
    description.packageVersion = identity.versionCode;
    return description;
}

const ComponentDescription* findComponent (const CollectionDescription& description,
                                           StemFormat input,
                                           StemFormat output) noexcept
{
    for (const auto& component : description.components)
        if (component.inputStemFormat == input && component.outputStemFormat == output)
            return &component;

    return nullptr;
}

//==============================================================================
EffectInstance::EffectInstance (const ProcessorFactory& createProcessor)
    : processor (createForAax (createProcessor))
{
    // The processor's own bypass is used when it has one. Otherwise the instance creates and owns
    // one, which the processor never sees.
    bypassParameter = processor->getBypassParameter();

    if (bypassParameter == nullptr)
    {
        ownedBypassParameter = std::make_unique<juce::AudioParameterBool> (masterBypassIdentifier, "Master Bypass", false);
        bypassParameter = ownedBypassParameter.get();
    }

    // Identifiers are positions: the wrapper is built with legacy (numeric) parameter IDs.
    const auto addParameter = [this] (juce::AudioProcessorParameter& parameter, const std::string& identifier)
    {
        if (isMeter (parameter))
            return;

        HostParameter hostParameter;
        // The processor's bypass takes the master-bypass identifier instead of its position, so
        // either kind of bypass is found under one name.
        hostParameter.identifier = &parameter == bypassParameter ? std::string (masterBypassIdentifier) : identifier;
        hostParameter.name = parameter.getName (31).toStdString();
        hostParameter.defaultValue = parameter.getDefaultValue();
        hostParameter.value = parameter.getValue();
        hostParameter.continuous = ! parameter.isDiscrete();
        hostParameter.automatable = parameter.isAutomatable();
        // parameters and sources grow together, so one index names the same parameter in both.
        // setParameter and setChunk rely on that pairing.
        parameters.push_back (hostParameter);
        sources.push_back (&parameter);
    };

    const auto& processorParameters = processor->getParameters();

    // Positions count every processor parameter, meters included. A skipped meter still uses its
    // number: after a meter at position 2, the next host parameter is "3".
    for (int index = 0; index < processorParameters.size(); ++index)
        addParameter (*processorParameters.getUnchecked (index), std::to_string (index));

    // The owned bypass is added last, after every processor parameter.
    if (ownedBypassParameter != nullptr)
        addParameter (*ownedBypassParameter, masterBypassIdentifier);

    // Registered only after parameters and sources are filled, because the callback searches them.
    // The destructor removes the registration.
    processor->addListener (this);
}

EffectInstance::~EffectInstance()
{
    processor->removeListener (this);
}

const HostParameter* EffectInstance::findParameter (const std::string& identifier) const noexcept
{
    for (const auto& parameter : parameters)
        if (parameter.identifier == identifier)
            return &parameter;

    return nullptr;
}

// Returns false for an unknown identifier. Example: 1.4 is stored as 1.0. The source is set and
// announced only when its value differs, so repeating a value sends no notification.
bool EffectInstance::setParameter (const std::string& identifier, float normalisedValue)
{
    for (size_t index = 0; index < parameters.size(); ++index)
    {
        if (parameters[index].identifier != identifier)
            continue;

        // The host's parameter keeps its value within its range.
        const auto value = juce::jlimit (0.0f, 1.0f, normalisedValue);
        parameters[index].value = value;

        auto& parameter = *sources[index];

        if (value != parameter.getValue())
        {
            parameter.setValue (value);
            parameter.sendValueChangedMessageToListeners (value);
        }

        return true;
    }

    return false;
}

bool EffectInstance::isMasterBypassed() const noexcept
{
    // Reads the normalised value, so exactly 0.5 already counts as bypassed.
    return bypassParameter->getValue() >= 0.5f;
}

std::vector<std::uint8_t> EffectInstance::getChunk (std::uint32_t chunkType) const
{
    // Any other chunk type gives an empty vector, and setChunk refuses it with false.
    if (chunkType != stateChunkType)
        return {};

    juce::MemoryBlock block;
    processor->getStateInformation (block);

    const auto* bytes = static_cast<const std::uint8_t*> (block.getData());
    return { bytes, bytes + block.getSize() };
}

bool EffectInstance::setChunk (const std::vector<std::uint8_t>& chunk, std::uint32_t chunkType)
{
    if (chunkType != stateChunkType)
        return false;

    // Once the type matches, setChunk returns true whatever the processor made of the bytes.
    processor->setStateInformation (chunk.data(), (int) chunk.size());

    // As the wrapper does after a restore, the host's view is refreshed from
    // every processor parameter, whether or not the processor announced it.
    // The master bypass belongs to the host and keeps its value.
    for (size_t index = 0; index < parameters.size(); ++index)
        if (sources[index] != ownedBypassParameter.get())
            parameters[index].value = sources[index]->getValue();

    return true;
}

bool EffectInstance::prepare (StemFormat input, StemFormat output, double sampleRate, int maximumBlockSize)
{
    // Uses the same negotiation describePlugIn used. If either the negotiation or setBusesLayout
    // refuses, the rates are left untouched and false is returned.
    const auto layout = findLayoutForMainBuses (*processor, toChannelSet (input), toChannelSet (output));

    if (! layout || ! processor->setBusesLayout (*layout))
        return false;

    // The rate and block size are recorded before prepareToPlay, so the processor can read them
    // while it prepares.
    processor->setRateAndBufferSizeDetails (sampleRate, maximumBlockSize);
    processor->prepareToPlay (sampleRate, maximumBlockSize);
    return true;
}

void EffectInstance::process (juce::AudioBuffer<float>& buffer)
{
    // No MIDI is fed in from here; the buffer is cleared each block, dropping anything the
    // processor left in it last time.
    midi.clear();

    if (isMasterBypassed())
        processor->processBlockBypassed (buffer, midi);
    else
        processor->processBlock (buffer, midi);
}

// Finds the changed parameter by the processor's index and updates each host entry whose source it
// is. Meters have no entry, so their changes update nothing.
void EffectInstance::audioProcessorParameterChanged (juce::AudioProcessor*, int parameterIndex, float newValue)
{
    const auto* changed = processor->getParameters()[parameterIndex];

    for (size_t index = 0; index < parameters.size(); ++index)
        if (sources[index] == changed)
            parameters[index].value = newValue;
}

} // namespace veskon::aax
