// What an AAX host reads from each product: the description built while it
// scans the bundle, and the parameters, chunk and bypass of an instance.

#include "AaxDescription.h"
#include "MiradelAudioProcessor.h"
#include "MiradelIdentity.h"
#include "SettingsRootFixture.h"
#include "TarnvelAudioProcessor.h"
#include "TarnvelIdentity.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
namespace aax = veskon::aax;
using aax::StemFormat;

// Packs four characters big-endian, with the first character in the top byte. The unsigned char
// cast keeps a byte above 0x7F from sign-extending into the higher bits. For example, "abcd" gives
// 0x61626364.
constexpr std::uint32_t fourCharCode (const char (&code)[5])
{
    return ((std::uint32_t) (unsigned char) code[0] << 24) | ((std::uint32_t) (unsigned char) code[1] << 16)
           | ((std::uint32_t) (unsigned char) code[2] << 8) | (std::uint32_t) (unsigned char) code[3];
}

/** Counts the processors made through `Counted`, and how the last one was made. */
struct ProcessorLifetimes
{
    // Counts every construction since the last reset.
    static inline int created = 0;
    // Goes down on destruction, so 0 means every counted processor has been destroyed.
    static inline int alive = 0;
    // Holds the wrapper type of the most recently built processor only.
    static inline juce::AudioProcessor::WrapperType wrapperType = juce::AudioProcessor::wrapperType_Undefined;

    // The counters are static and outlive each test, so a test resets them before scanning.
    static void reset() { created = alive = 0, wrapperType = juce::AudioProcessor::wrapperType_Undefined; }
};

template <typename Product>
class Counted : public Product
{
public:
    // Runs after the product's base constructors, so wrapperType already holds whatever they set
    // for this processor.
    Counted()
    {
        ++ProcessorLifetimes::created;
        ++ProcessorLifetimes::alive;
        ProcessorLifetimes::wrapperType = this->wrapperType;
    }

    ~Counted() override { --ProcessorLifetimes::alive; }
};

// Each call returns a fresh processor of Product, matching the factory that the AAX layer is
// handed.
template <typename Product>
std::unique_ptr<juce::AudioProcessor> create()
{
    return std::make_unique<Product>();
}

// One layout the scan must offer: its input and output stem formats, and the native and AudioSuite
// ids it must carry.
struct ExpectedComponent
{
    StemFormat input, output;
    std::uint32_t nativeId, audioSuiteId;
};

struct ProductCase
{
    const char* name;
    const veskon::PluginIdentity& identity;
    // Makes plain processors; createCounted makes the Counted subclass so a scan's lifetimes can
    // be observed.
    aax::ProcessorFactory create;
    aax::ProcessorFactory createCounted;
    std::uint32_t productCode;
    const char* effectIdentifier;
    // Listed in the order the scan must report them.
    std::vector<ExpectedComponent> components;
    // Host names in host position order, with the master bypass last.
    std::vector<std::string> parameterNames;
    /** Offered on a mono track as well as on a stereo one. */
    bool goesOnMonoTracks;
};

std::ostream& operator<< (std::ostream& stream, const ProductCase& product)
{
    return stream << product.name;
}

// The first case offers stereo only. The second offers mono and then stereo, and the scan must
// list them in that order.
const ProductCase products[] {
    { "Miradel",
      veskon::identity::miradel,
      create<MiradelAudioProcessor>,
      create<Counted<MiradelAudioProcessor>>,
      fourCharCode ("VkMr"),
      "com.veskon.Miradel",
      { { StemFormat::stereo, StemFormat::stereo, fourCharCode ("jcac"), fourCharCode ("jyac") } },
      { "Mute Mid", "Type", "Frequency", "Slope", "Master Bypass" },
      false },
    { "Tarnvel",
      veskon::identity::tarnvel,
      create<TarnvelAudioProcessor>,
      create<Counted<TarnvelAudioProcessor>>,
      fourCharCode ("VkTv"),
      "com.veskon.Tarnvel",
      { { StemFormat::mono, StemFormat::mono, fourCharCode ("jcaa"), fourCharCode ("jyaa") },
        { StemFormat::stereo, StemFormat::stereo, fourCharCode ("jcac"), fourCharCode ("jyac") } },
      { "Bypass", "Type", "Frequency", "Slope", "Master Bypass" },
      true },
};

// Processor parameter indices as decimal text, followed by the identifier of the master bypass
// that the host layer appends.
const std::vector<std::string> hostParameterIdentifiers { "0", "1", "2", "3", "MasterBypassID" };

std::vector<float> readChannel (const juce::AudioBuffer<float>& buffer, int channel)
{
    // Copies the whole channel, so EXPECT_EQ on two results compares every sample.
    return { buffer.getReadPointer (channel), buffer.getReadPointer (channel) + buffer.getNumSamples() };
}

juce::AudioBuffer<float> makeStereoNoise (int numSamples)
{
    // Different seeds give different noise on each channel, so a mixed-up channel would change the
    // output.
    const auto left = testing_support::makeNoise (numSamples, 11);
    const auto right = testing_support::makeNoise (numSamples, 12);
    juce::AudioBuffer<float> buffer (2, numSamples);
    buffer.copyFrom (0, 0, left.data(), numSamples);
    buffer.copyFrom (1, 0, right.data(), numSamples);
    return buffer;
}

/** The product code the processor itself carries (it names the settings file). */
std::uint32_t productCodeOfTheProcessor (const ProductCase& product)
{
    // Builds a throwaway processor; the reference dynamic_cast throws std::bad_cast if the product
    // does not derive from the shared base.
    const auto processor = product.create();
    return dynamic_cast<const veskon::VK_AudioProcessor&> (*processor).getProductInfo().productCode;
}

/** Every test runs against a temporary settings folder, never the machine's. */
class AaxHostView : public testing_support::SettingsRootFixture, public ::testing::WithParamInterface<ProductCase>
{
};

//==============================================================================
TEST_P (AaxHostView, ScanOffersExactlyTheAcceptedMainLayouts)
{
    const auto& product = GetParam();
    const auto description = aax::describePlugIn (product.identity, product.create);

    // ASSERT rather than EXPECT, so the indexing below stays in range.
    ASSERT_EQ (description.components.size(), product.components.size());

    for (size_t index = 0; index < product.components.size(); ++index)
    {
        const auto& expected = product.components[index];
        const auto& component = description.components[index];
        SCOPED_TRACE (aax::getStemFormatName (expected.input) + " to " + aax::getStemFormatName (expected.output));

        EXPECT_EQ (component.inputStemFormat, expected.input);
        EXPECT_EQ (component.outputStemFormat, expected.output);
        EXPECT_EQ (component.nativePlugInId, expected.nativeId);
        EXPECT_EQ (component.audioSuitePlugInId, expected.audioSuiteId);

        EXPECT_EQ (component.manufacturerId, fourCharCode ("Vskn"));
        // The product id is checked against both the table and the processor's own code, so the
        // table, the scan and the processor must all agree.
        EXPECT_EQ (component.productId, product.productCode);
        EXPECT_EQ (component.productId, productCodeOfTheProcessor (product));
        // Every offered layout must accept bypass and multi-mono, and must have no MIDI, side
        // chain or meters.
        EXPECT_TRUE (component.canBypass);
        EXPECT_TRUE (component.multiMonoSupported);
        EXPECT_FALSE (component.hasMidiInput);
        EXPECT_FALSE (component.hasMidiOutput);
        EXPECT_FALSE (component.hasSideChainInput);
        EXPECT_EQ (component.numMeters, 0);
    }
}

TEST_P (AaxHostView, ProcessorNamesItselfWithTheBuildsIdentity)
{
    // The processor carries its name and product code for the settings file;
    // the build hands the same values to the wrappers. They must never drift apart.
    const auto& product = GetParam();
    const auto processor = product.create();
    const auto* veskonProcessor = dynamic_cast<const veskon::VK_AudioProcessor*> (processor.get());
    ASSERT_NE (veskonProcessor, nullptr);

    EXPECT_EQ (juce::String (veskonProcessor->getProductInfo().displayName), juce::String (product.identity.name));
    EXPECT_EQ (veskonProcessor->getProductInfo().productCode, product.identity.productCode);
    EXPECT_EQ (veskonProcessor->getName(), juce::String (product.identity.name));
    // The settings root is named from the product code written as decimal text.
    EXPECT_EQ (veskonProcessor->settings.getRootElementName(), "VSKPLG_" + juce::String (product.identity.productCode) + "_Plugin_Settings");
}

TEST_P (AaxHostView, TracksOfferTheProductByTheirWidth)
{
    const auto& product = GetParam();
    const auto description = aax::describePlugIn (product.identity, product.create);

    const auto* monoTrack = aax::findComponent (description, StemFormat::mono, StemFormat::mono);
    const auto* stereoTrack = aax::findComponent (description, StemFormat::stereo, StemFormat::stereo);

    // A mono track gets the product only where the case says so; every product must go on stereo
    // tracks.
    EXPECT_EQ (monoTrack != nullptr, product.goesOnMonoTracks);
    ASSERT_NE (stereoTrack, nullptr);
    EXPECT_EQ (stereoTrack->nativePlugInId, fourCharCode ("jcac"));

    // The processor has a code for mono to stereo, yet it is never offered.
    const auto processor = product.create();
    // The processor still answers with an id for mono to stereo, yet the scan must not list that
    // layout.
    EXPECT_EQ ((std::uint32_t) processor->getAAXPluginIDForMainBusConfig (juce::AudioChannelSet::mono(),
                                                                          juce::AudioChannelSet::stereo(),
                                                                          false),
               fourCharCode ("jcab"));
    EXPECT_EQ (aax::findComponent (description, StemFormat::mono, StemFormat::stereo), nullptr);
}

TEST_P (AaxHostView, CollectionCarriesOneNameTheCategoryAndTheVersion)
{
    const auto& product = GetParam();
    const auto description = aax::describePlugIn (product.identity, product.create);

    EXPECT_EQ (description.names, std::vector<std::string> { product.name });
    EXPECT_EQ (description.categoryMask, 0x2001u);
    EXPECT_EQ (description.effectIdentifier, product.effectIdentifier);
    EXPECT_EQ (description.manufacturerName, "Veskon");
    // The package name list holds the product name twice.
    EXPECT_EQ (description.packageNames, (std::vector<std::string> { product.name, product.name }));
    EXPECT_EQ (description.packageVersion, 0x10300u);
    EXPECT_STREQ (product.identity.versionString, "1.3.0");

    // The packed code is the build's version string, major.minor.patch.
    const auto versionParts = juce::StringArray::fromTokens (product.identity.versionString, ".", {});
    ASSERT_EQ (versionParts.size(), 3);
    // Worked through for "1.3.0": (1 << 16) + (3 << 8) + 0 = 65536 + 768 = 66304, which is
    // 0x10300.
    EXPECT_EQ (description.packageVersion,
               (std::uint32_t) ((versionParts[0].getIntValue() << 16) + (versionParts[1].getIntValue() << 8) + versionParts[2].getIntValue()));
    EXPECT_EQ (std::string (product.identity.lv2Uri), std::string ("http://www.veskon.com/plugins/") + product.name);
}

TEST_P (AaxHostView, ScanUsesOneProcessorMadeForAaxAndDestroysIt)
{
    const auto& product = GetParam();

    ProcessorLifetimes::reset();
    aax::describePlugIn (product.identity, product.createCounted);

    // Exactly one processor is built, it is destroyed before describePlugIn returns, and it saw
    // the AAX wrapper type.
    EXPECT_EQ (ProcessorLifetimes::created, 1);
    EXPECT_EQ (ProcessorLifetimes::alive, 0);
    EXPECT_EQ (ProcessorLifetimes::wrapperType, juce::AudioProcessor::wrapperType_AAX);
}

TEST_P (AaxHostView, ScanWritesTheSettingsFileOnlyWhereTheFolderExists)
{
    const auto& product = GetParam();
    // The fixture's temporary folder does not exist yet when the first scan runs.
    const auto settingsFile = settingsFolder().getChildFile (juce::String (product.name) + ".vks");

    aax::describePlugIn (product.identity, product.create);
    EXPECT_FALSE (settingsFile.exists()) << "the scan must not create the settings folder";

    // ASSERT so that the second scan really runs with the folder present.
    ASSERT_TRUE (settingsFolder().createDirectory());
    aax::describePlugIn (product.identity, product.create);
    EXPECT_TRUE (settingsFile.existsAsFile());
}

//==============================================================================
TEST_P (AaxHostView, HostParametersArePositionsThenTheMasterBypass)
{
    const auto& product = GetParam();
    aax::EffectInstance instance (product.create);

    // The processor exposes no bypass parameter of its own; the host's bypass is the extra
    // parameter that the instance appends.
    EXPECT_EQ (instance.getProcessor().getBypassParameter(), nullptr);

    const auto& parameters = instance.getParameters();
    ASSERT_EQ (parameters.size(), hostParameterIdentifiers.size());

    for (size_t index = 0; index < parameters.size(); ++index)
    {
        SCOPED_TRACE (parameters[index].identifier);
        EXPECT_EQ (parameters[index].identifier, hostParameterIdentifiers[index]);
        EXPECT_EQ (parameters[index].name, product.parameterNames[index]);
        EXPECT_TRUE (parameters[index].automatable);
    }

    // Each position names the processor's parameter at that index, never its own ID.
    const auto& processorParameters = instance.getProcessor().getParameters();
    // One more host parameter than the processor has: the trailing master bypass.
    ASSERT_EQ (parameters.size(), (size_t) processorParameters.size() + 1);

    for (int index = 0; index < processorParameters.size(); ++index)
    {
        const auto& processorParameter = *processorParameters[index];
        const auto& hostParameter = parameters[(size_t) index];
        // The host identifier is the decimal text of the parameter's index, so a host saves
        // positions and not IDs.
        EXPECT_EQ (hostParameter.identifier, juce::String (processorParameter.getParameterIndex()).toStdString());
        EXPECT_EQ (hostParameter.name, processorParameter.getName (100).toStdString());
        EXPECT_EQ (hostParameter.defaultValue, processorParameter.getDefaultValue());

        const auto* withID = dynamic_cast<const juce::AudioProcessorParameterWithID*> (&processorParameter);
        ASSERT_NE (withID, nullptr);
        EXPECT_NE (hostParameter.identifier, withID->paramID.toStdString());
    }

    // Every product parameter is continuous to the host; the choices are made by decoding.
    for (size_t index = 0; index + 1 < parameters.size(); ++index)
        EXPECT_TRUE (parameters[index].continuous) << parameters[index].name;

    const auto& bypass = parameters.back();
    EXPECT_EQ (bypass.defaultValue, 0.0f);
    EXPECT_EQ (bypass.value, 0.0f);
    EXPECT_FALSE (instance.isMasterBypassed());
}

TEST_P (AaxHostView, AutomationReachesTheParameterAtThatPosition)
{
    const auto& product = GetParam();
    aax::EffectInstance instance (product.create);
    const auto& processorParameters = instance.getProcessor().getParameters();

    // Position 2 is Frequency in both products. The value must reach the processor and also appear
    // in the host's own list.
    ASSERT_TRUE (instance.setParameter ("2", 0.5f));
    EXPECT_EQ (processorParameters[2]->getValue(), 0.5f);
    EXPECT_EQ (instance.findParameter ("2")->value, 0.5f);

    // The product's own switch at position 0 is not the master bypass.
    ASSERT_TRUE (instance.setParameter ("0", 1.0f));
    EXPECT_EQ (processorParameters[0]->getValue(), 1.0f);
    EXPECT_FALSE (instance.isMasterBypassed());

    // A processor paramID and a position past the last product parameter are both refused.
    EXPECT_FALSE (instance.setParameter ("FFREQ", 1.0f));
    EXPECT_FALSE (instance.setParameter ("4", 1.0f));
}

TEST_P (AaxHostView, ChunkIsTheProcessorStateUnderTheJuceType)
{
    const auto& product = GetParam();
    aax::EffectInstance instance (product.create);
    instance.setParameter ("2", 0.25f);
    // Reads the chunk under the framework's type code.
    const auto chunk = instance.getChunk (fourCharCode ("juce"));

    // The same product set up directly, with no host in between.
    const auto direct = product.create();
    direct->getParameters()[2]->setValueNotifyingHost (0.25f);
    juce::MemoryBlock state;
    direct->getStateInformation (state);

    ASSERT_EQ (chunk.size(), state.getSize());
    // Byte for byte, the host's chunk must equal what getStateInformation gives with the same
    // change made directly.
    EXPECT_EQ (std::memcmp (chunk.data(), state.getData(), chunk.size()), 0);

    // The framework's wrapper around the state element, with the value set by the host.
    ASSERT_GT (chunk.size(), 8u);
    // The chunk must open with this fixed four-byte header.
    EXPECT_EQ (std::vector<std::uint8_t> (chunk.begin(), chunk.begin() + 4), (std::vector<std::uint8_t> { 0x56, 0x43, 0x32, 0x21 }));
    const auto element = juce::AudioProcessor::getXmlFromBinary (chunk.data(), (int) chunk.size());
    ASSERT_NE (element, nullptr);
    EXPECT_EQ (element->getTagName(), juce::String (product.name) + "_Preset");
    // The attribute holds the 0.25 set through position 2.
    EXPECT_EQ (element->getDoubleAttribute ("Frequency"), 0.25);

    // Any other chunk type reads as empty and is refused when set.
    EXPECT_TRUE (instance.getChunk (fourCharCode ("elen")).empty());
    EXPECT_FALSE (instance.setChunk (chunk, fourCharCode ("elen")));
}

TEST_P (AaxHostView, RestoredChunkSetsEveryHostParameterButNotTheMasterBypass)
{
    const auto& product = GetParam();
    // Values for positions 0 to 3; the master bypass is handled separately.
    const std::vector<float> values { 1.0f, 1.0f, 0.5f, 0.75f };

    aax::EffectInstance saved (product.create);

    for (size_t index = 0; index < values.size(); ++index)
        saved.setParameter (std::to_string (index), values[index]);

    // The master bypass is on when the chunk is taken.
    saved.setParameter (aax::masterBypassIdentifier, 1.0f);
    const auto chunk = saved.getChunk();

    // The master bypass is the host's own: toggling it leaves the chunk alone.
    saved.setParameter (aax::masterBypassIdentifier, 0.0f);
    // Turning the master bypass off leaves the chunk byte-identical, so the master bypass is not
    // part of it.
    EXPECT_EQ (saved.getChunk(), chunk);

    aax::EffectInstance restored (product.create);
    ASSERT_TRUE (restored.setChunk (chunk));

    for (size_t index = 0; index < values.size(); ++index)
    {
        SCOPED_TRACE (index);
        // Each value is checked in both the processor and the host list, so a restore must update
        // both.
        EXPECT_EQ (restored.getProcessor().getParameters()[(int) index]->getValue(), values[index]);
        EXPECT_EQ (restored.getParameters()[index].value, values[index]);
    }

    // The restored instance is not bypassed, although the saved one was bypassed when its chunk
    // was taken.
    EXPECT_FALSE (restored.isMasterBypassed());
}

TEST_P (AaxHostView, LockedParameterKeepsItsHostValueThroughARestore)
{
    const auto& product = GetParam();

    aax::EffectInstance saved (product.create);
    saved.setParameter ("1", 1.0f);
    saved.setParameter ("2", 1.0f);
    const auto chunk = saved.getChunk();

    aax::EffectInstance restored (product.create);
    restored.setParameter ("2", 0.5f);
    auto& processor = dynamic_cast<veskon::VK_AudioProcessor&> (restored.getProcessor());
    // Locks position 2 after setting it to 0.5, while position 1 stays unlocked.
    processor.lockedParameters[2] = true;

    ASSERT_TRUE (restored.setChunk (chunk));

    EXPECT_EQ (restored.findParameter ("1")->value, 1.0f);
    // The locked position keeps 0.5 in the host list and in the processor, while the unlocked
    // position takes 1.0 from the chunk.
    EXPECT_EQ (restored.findParameter ("2")->value, 0.5f);
    EXPECT_EQ (processor.getParameters()[2]->getValue(), 0.5f);
}

/** Restores like the product, then moves Frequency without telling anyone:
    only the refresh after a restore can bring the host's view along. */
class QuietlyRestoringMiradel : public MiradelAudioProcessor
{
public:
    void setStateInformation (const void* data, int size) override
    {
        MiradelAudioProcessor::setStateInformation (data, size);
        // setValue, unlike setValueNotifyingHost, does not notify the host, and 0.125 differs from
        // the saved value, so the test can tell whether the host re-read it.
        frequencyParameter->setValue (0.125f);
    }
};

class AaxEffectInstance : public testing_support::SettingsRootFixture
{
};

TEST_F (AaxEffectInstance, RestoreRefreshesHostValuesTheProcessorDidNotAnnounce)
{
    aax::EffectInstance saved (create<MiradelAudioProcessor>);
    aax::EffectInstance restored (create<QuietlyRestoringMiradel>);

    ASSERT_TRUE (restored.setChunk (saved.getChunk()));
    // Only a re-read of every processor value after setChunk can put 0.125 into the host list.
    EXPECT_EQ (restored.findParameter ("2")->value, 0.125f);
}

//==============================================================================
TEST_P (AaxHostView, MasterBypassPassesAudioUntouchedAndLeavesTheProductSwitch)
{
    const auto& product = GetParam();
    aax::EffectInstance instance (product.create);
    // A stereo instance at 48 kHz with 512-sample blocks; 10 ms at this rate is 480 samples, so
    // the fade ends inside the first block.
    ASSERT_TRUE (instance.prepare (StemFormat::stereo, StemFormat::stereo, 48000.0, 512));

    // 1 kHz cutoff, so that running the filter would change the noise.
    instance.setParameter ("2", 1.0f);
    instance.setParameter (aax::masterBypassIdentifier, 1.0f);
    ASSERT_TRUE (instance.isMasterBypassed());

    // The first block fades to the input over 10 ms; the next passes it untouched.
    const auto input = makeStereoNoise (512);
    // process works in place, so the buffer is copied from the input again before each block.
    auto buffer = input;
    instance.process (buffer);
    // The fade's first samples still carry filtered sound, so this block differs from the input.
    EXPECT_NE (readChannel (buffer, 0), readChannel (input, 0));
    buffer = input;
    instance.process (buffer);

    EXPECT_EQ (readChannel (buffer, 0), readChannel (input, 0));
    EXPECT_EQ (readChannel (buffer, 1), readChannel (input, 1));
    // The master bypass writes nothing into the product's own switch at position 0, in either the
    // host list or the processor.
    EXPECT_EQ (instance.findParameter ("0")->value, 0.0f);
    EXPECT_EQ (instance.getProcessor().getParameters()[0]->getValue(), 0.0f);

    instance.setParameter (aax::masterBypassIdentifier, 0.0f);
    buffer = input;
    instance.process (buffer);
    // With the master bypass off, the very next block differs from the input again.
    EXPECT_NE (readChannel (buffer, 0), readChannel (input, 0));
}

TEST_P (AaxHostView, OnlyOfferedLayoutsCanBePrepared)
{
    const auto& product = GetParam();

    const auto description = aax::describePlugIn (product.identity, product.create);
    aax::EffectInstance instance (product.create);

    // Tries every pair of known stem formats; prepare must succeed exactly for the pairs the scan
    // offered.
    for (const auto input : aax::getKnownStemFormats())
    {
        for (const auto output : aax::getKnownStemFormats())
        {
            const bool offered = aax::findComponent (description, input, output) != nullptr;
            EXPECT_EQ (instance.prepare (input, output, 44100.0, 256), offered)
                << aax::getStemFormatName (input) << " to " << aax::getStemFormatName (output);
        }
    }
}

// Names each instantiation after its product, so failures show which product failed.
INSTANTIATE_TEST_SUITE_P (Products, AaxHostView, ::testing::ValuesIn (products), [] (const auto& testInfo)
                          { return std::string (testInfo.param.name); });

} // namespace
