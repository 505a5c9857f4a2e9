// Loads the built VST3 and LV2 bundles of both products through JUCE's plug-in
// hosting, the way a DAW does, and checks what the host sees. The processors
// compiled into this test serve as the reference for the audio.

#include "MiradelAudioProcessor.h"
#include "MiradelIdentity.h"
#include "TarnvelAudioProcessor.h"
#include "TarnvelIdentity.h"
#include "TestSupport.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

namespace
{
using Layout = juce::AudioProcessor::BusesLayout;

Layout makeLayout (const juce::AudioChannelSet& input, const juce::AudioChannelSet& output)
{
    Layout layout;
    layout.inputBuses.add (input);
    layout.outputBuses.add (output);
    return layout;
}

const auto mono = juce::AudioChannelSet::mono();
const auto stereo = juce::AudioChannelSet::stereo();

struct ParameterTexts
{
    int index;
    float value;
    const char* text;
};

/** One built bundle and what a host must find in it. */
struct BundleCase
{
    const char* label;
    const char* formatName;
    const char* bundlePath;
    const veskon::PluginIdentity& identity;
    std::function<std::unique_ptr<veskon::VK_AudioProcessor>()> createReference;
    std::vector<std::string> parameterNames;
    /** How the host names each product parameter in its sessions and automation. */
    std::vector<std::string> parameterIdentifiers;
    /** Main layouts the host can set; each is run against the reference. */
    std::vector<juce::AudioChannelSet> acceptedLayouts;
    /** Display texts the host shows: VST3 asks the plug-in, LV2 reads the labelled steps of its Turtle. */
    std::vector<ParameterTexts> texts;

    bool isVst3() const { return juce::String (formatName) == "VST3"; }
};

std::ostream& operator<< (std::ostream& stream, const BundleCase& bundle)
{
    return stream << bundle.label;
}

const std::vector<std::string> miradelNames { "Mute Mid", "Type", "Frequency", "Slope" };
const std::vector<std::string> tarnvelNames { "Bypass", "Type", "Frequency", "Slope" };

// The VST3 wrapper uses numeric identifiers (positions). JUCE's LV2 wrapper
// always names its parameters by their IDs, whatever the legacy-ID setting,
// and an LV2 host knows them as URIs ending in ":<ID>", in no fixed order.
const std::vector<std::string> numericIdentifiers { "0", "1", "2", "3" };
const std::vector<std::string> miradelLv2Identifiers { ":SOLO", ":FTYPE", ":FFREQ", ":FSLOPE" };
const std::vector<std::string> tarnvelLv2Identifiers { ":FBYP", ":FTYPE", ":FFREQ", ":FSLOPE" };

bool hasIdentifier (const juce::AudioProcessorParameter& parameter, const std::string& identifier)
{
    const auto* hosted = dynamic_cast<const juce::AudioPluginInstance::HostedParameter*> (&parameter);
    const auto hostIdentifier = hosted != nullptr ? hosted->getParameterID() : juce::String();
    return identifier.front() == ':' ? hostIdentifier.endsWith (identifier.c_str()) : hostIdentifier == identifier.c_str();
}

const std::vector<ParameterTexts> miradelTexts {
    { 0, 0.0f, "Off" },
    { 0, 1.0f, "On" },
    { 1, 0.0f, "Butterworth" },
    { 1, 1.0f, "Bessel" },
    { 2, 0.0f, "12Hz" },
    { 2, 5.0f / 11.0f, "100Hz" },
    { 2, 1.0f, "1kHz" },
    { 3, 0.0f, "12dB" },
    { 3, 1.0f, "24dB" },
};

const std::vector<ParameterTexts> tarnvelStepTexts {
    { 0, 0.0f, "Off" },
    { 0, 1.0f, "On" },
    { 1, 0.0f, "Butterworth" },
    { 1, 1.0f, "Bessel" },
    { 2, 0.0f, "12Hz" },
    { 2, 1.0f, "1kHz" },
    { 3, 0.0f, "6dB" },
    { 3, 1.0f / 3.0f, "12dB" },
    { 3, 1.0f, "24dB" },
};

// Between steps a VST3 host asks the plug-in, which truncates; an LV2 host
// knows only the labelled steps and shows the nearest.
const std::vector<ParameterTexts> tarnvelTexts = []
{
    auto texts = tarnvelStepTexts;
    texts.push_back ({ 2, 0.999f, "680Hz" });
    return texts;
}();

std::unique_ptr<veskon::VK_AudioProcessor> createMiradel() { return std::make_unique<MiradelAudioProcessor>(); }
std::unique_ptr<veskon::VK_AudioProcessor> createTarnvel() { return std::make_unique<TarnvelAudioProcessor>(); }

const BundleCase bundles[] {
    { "MiradelVst3", "VST3", VESKON_MIRADEL_VST3_BUNDLE, veskon::identity::miradel, createMiradel, miradelNames, numericIdentifiers, { stereo }, miradelTexts },
    { "TarnvelVst3", "VST3", VESKON_TARNVEL_VST3_BUNDLE, veskon::identity::tarnvel, createTarnvel, tarnvelNames, numericIdentifiers, { mono, stereo }, tarnvelTexts },
    // LV2 ports are fixed, so an LV2 host always sees the default stereo layout.
    { "MiradelLv2", "LV2", VESKON_MIRADEL_LV2_BUNDLE, veskon::identity::miradel, createMiradel, miradelNames, miradelLv2Identifiers, { stereo }, miradelTexts },
    { "TarnvelLv2", "LV2", VESKON_TARNVEL_LV2_BUNDLE, veskon::identity::tarnvel, createTarnvel, tarnvelNames, tarnvelLv2Identifiers, { stereo }, tarnvelStepTexts },
};

juce::AudioBuffer<float> makeNoiseBuffer (int numChannels, int numSamples, juce::uint32 seed)
{
    juce::AudioBuffer<float> buffer (numChannels, numSamples);

    for (int channel = 0; channel < numChannels; ++channel)
    {
        const auto noise = testing_support::makeNoise (numSamples, seed + (juce::uint32) channel);
        buffer.copyFrom (channel, 0, noise.data(), numSamples);
    }

    return buffer;
}

std::vector<float> readChannel (const juce::AudioBuffer<float>& buffer, int channel)
{
    return { buffer.getReadPointer (channel), buffer.getReadPointer (channel) + buffer.getNumSamples() };
}

//==============================================================================
/** A host with the VST3 and LV2 formats; one per test suite, because the LV2
    format sets up its world (and scans the default folders) when it is made. */
class PluginHost : public ::testing::TestWithParam<BundleCase>
{
protected:
    static void SetUpTestSuite()
    {
        // Only the bundles under test: JUCE's LV2 host always loads ~/.lv2,
        // where installed copies share their URIs and would be loaded instead.
        homeDuringTests.createDirectory();
        setenv ("HOME", homeDuringTests.getFullPathName().toRawUTF8(), 1);

        formatManager = std::make_unique<juce::AudioPluginFormatManager>();
        formatManager->addFormat (new juce::VST3PluginFormat());
        formatManager->addFormat (new juce::LV2PluginFormat());
    }

    static void TearDownTestSuite()
    {
        formatManager.reset();
        homeDuringTests.deleteRecursively();
    }

    static juce::AudioPluginFormat* findFormat (const juce::String& name)
    {
        for (auto* format : formatManager->getFormats())
            if (format->getName() == name)
                return format;

        return nullptr;
    }

    /** What the host finds in the bundle: exactly one plug-in, or the test fails. */
    static juce::PluginDescription scanBundle (const BundleCase& bundle)
    {
        auto* format = findFormat (bundle.formatName);
        EXPECT_NE (format, nullptr) << "JUCE was built without " << bundle.formatName << " hosting";

        if (format == nullptr)
            return {};

        const juce::File bundleFile (bundle.bundlePath);
        EXPECT_TRUE (bundleFile.isDirectory()) << "no bundle at " << bundle.bundlePath;

        juce::String identifier = bundleFile.getFullPathName();

        // An LV2 host reads the folder that holds the bundle, then asks for the plug-in by its URI.
        if (! bundle.isVst3())
        {
            const auto found = format->searchPathsForPlugins (juce::FileSearchPath (bundleFile.getParentDirectory().getFullPathName()), false);
            EXPECT_TRUE (found.contains (bundle.identity.lv2Uri)) << found.joinIntoString (", ");
            identifier = bundle.identity.lv2Uri;
        }

        juce::OwnedArray<juce::PluginDescription> descriptions;
        format->findAllTypesForFile (descriptions, identifier);
        EXPECT_EQ (descriptions.size(), 1) << "plug-ins found in " << bundle.bundlePath;

        return descriptions.isEmpty() ? juce::PluginDescription() : *descriptions.getFirst();
    }

    static std::unique_ptr<juce::AudioPluginInstance> loadBundle (const BundleCase& bundle)
    {
        const auto description = scanBundle (bundle);

        if (description.fileOrIdentifier.isEmpty())
            return {};

        juce::String error;
        auto loaded = formatManager->createPluginInstance (description, sampleRate, blockSize, error);
        EXPECT_NE (loaded, nullptr) << bundle.bundlePath << ": " << error;
        return loaded;
    }

    /** The hosted parameter behind each product parameter, found by its
        identifier, into `found`; the test stops here if one is missing. */
    static void findProductParameters (juce::AudioPluginInstance& plugin, const BundleCase& bundle, std::vector<juce::AudioProcessorParameter*>& found)
    {
        found.clear();

        for (const auto& identifier : bundle.parameterIdentifiers)
        {
            juce::AudioProcessorParameter* match = nullptr;

            for (auto* parameter : plugin.getParameters())
                if (hasIdentifier (*parameter, identifier))
                    match = parameter;

            ASSERT_NE (match, nullptr) << "no parameter " << identifier;
            found.push_back (match);
        }
    }

    void SetUp() override
    {
        instance = loadBundle (GetParam());
        ASSERT_NE (instance, nullptr);
        ASSERT_NO_FATAL_FAILURE (findProductParameters (*instance, GetParam(), productParameters));
    }

    void TearDown() override { instance.reset(); }

    juce::AudioProcessorParameter& productParameter (int index) { return *productParameters[(size_t) index]; }

    /** Prepares the hosted plug-in and runs one silent block, as a host does
        before the user touches anything. */
    static void prepareAndStart (juce::AudioProcessor& processor, int numChannels)
    {
        processor.prepareToPlay (sampleRate, blockSize);
        runSilentBlock (processor, numChannels);
    }

    static void runSilentBlock (juce::AudioProcessor& processor, int numChannels = 2)
    {
        juce::AudioBuffer<float> silence (numChannels, blockSize);
        silence.clear();
        juce::MidiBuffer midi;
        processor.processBlock (silence, midi);
    }

    static constexpr double sampleRate = 48000.0;
    static constexpr int blockSize = 512;

    static inline std::unique_ptr<juce::AudioPluginFormatManager> formatManager;
    static inline const juce::File homeDuringTests = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                                         .getChildFile ("veskon-test-host-home-" + juce::String (juce::Time::currentTimeMillis()));
    std::unique_ptr<juce::AudioPluginInstance> instance;
    std::vector<juce::AudioProcessorParameter*> productParameters;
};

//==============================================================================
TEST_P (PluginHost, HostFindsTheProductWithItsIdentity)
{
    const auto& bundle = GetParam();
    const auto description = scanBundle (bundle);

    EXPECT_EQ (description.name, bundle.identity.name);
    EXPECT_EQ (description.manufacturerName, "Veskon");
    EXPECT_EQ (description.pluginFormatName, bundle.formatName);
    EXPECT_FALSE (description.isInstrument);
    EXPECT_EQ (description.numInputChannels, 2);
    EXPECT_EQ (description.numOutputChannels, 2);

    if (! bundle.isVst3())
    {
        EXPECT_EQ (description.fileOrIdentifier, bundle.identity.lv2Uri);
    }

    EXPECT_EQ (instance->getName(), bundle.identity.name);
    EXPECT_FALSE (instance->acceptsMidi());
    EXPECT_FALSE (instance->producesMidi());
    EXPECT_TRUE (instance->hasEditor());
    EXPECT_EQ (instance->getTailLengthSeconds(), 0.0);
    EXPECT_EQ (instance->getLatencySamples(), 0);

    // Validators reject a program without a name. The LV2 bundle lists the
    // one program as a preset; the VST3 wrapper lists programs only when
    // there are several.
    if (! bundle.isVst3())
    {
        EXPECT_EQ (instance->getNumPrograms(), 1);
    }

    for (int program = 0; program < instance->getNumPrograms(); ++program)
        EXPECT_EQ (instance->getProgramName (program), "Default");
}

TEST_P (PluginHost, HostFilesItAsAHighPassWithOneInputAndOneOutput)
{
    const auto& bundle = GetParam();
    const auto description = scanBundle (bundle);

    EXPECT_EQ (description.category, bundle.isVst3() ? "Fx|EQ|Filter" : "Highpass Filter Plugin");

    // No side chain, no extra output: hosts offer no routing the products do not use.
    EXPECT_EQ (instance->getBusCount (true), 1);
    EXPECT_EQ (instance->getBusCount (false), 1);

    if (! bundle.isVst3())
    {
        // An e-mail that is not a mailto: URI reads as the Turtle file's own address.
        const auto turtle = juce::File (bundle.bundlePath).getChildFile ("dsp.ttl").loadFileAsString();
        EXPECT_TRUE (turtle.contains ("foaf:mbox <mailto:support@veskon.com> ;")) << turtle;
        EXPECT_FALSE (turtle.contains ("foaf:mbox <support@veskon.com>"));
    }
}

TEST_P (PluginHost, HostReadsTheVersion)
{
    const auto& bundle = GetParam();

    if (bundle.isVst3())
    {
        EXPECT_EQ (scanBundle (bundle).version, "1.3.0");
        return;
    }

    // JUCE's LV2 host does not report a version; an LV2 host reads it from the plug-in's Turtle.
    const auto turtle = juce::File (bundle.bundlePath).getChildFile ("dsp.ttl").loadFileAsString();
    EXPECT_TRUE (turtle.contains ("doap:revision \"1.3.0\"")) << turtle;
    EXPECT_TRUE (turtle.contains ("lv2:minorVersion 3 ;"));
    EXPECT_TRUE (turtle.contains ("lv2:microVersion 0 ;"));
}

TEST_P (PluginHost, HostCanSetOnlyTheAcceptedLayouts)
{
    const auto& bundle = GetParam();
    const juce::AudioChannelSet candidates[] { mono, stereo, juce::AudioChannelSet::createLCR(),
                                               juce::AudioChannelSet::quadraphonic(), juce::AudioChannelSet::create5point1() };

    for (const auto& input : candidates)
    {
        for (const auto& output : candidates)
        {
            const auto& accepted = bundle.acceptedLayouts;
            const bool expected = input == output && std::find (accepted.begin(), accepted.end(), output) != accepted.end();
            EXPECT_EQ (instance->checkBusesLayoutSupported (makeLayout (input, output)), expected)
                << input.getDescription() << " to " << output.getDescription();
        }
    }
}

TEST_P (PluginHost, HostSeesTheParametersAndTheWrapperBypass)
{
    const auto& bundle = GetParam();
    const auto& parameters = instance->getParameters();
    auto* bypass = instance->getBypassParameter();

    ASSERT_NE (bypass, nullptr) << "the wrapper must add its own bypass";
    EXPECT_EQ (bypass->getValue(), 0.0f);
    EXPECT_EQ (parameters.size(), (int) bundle.parameterNames.size() + 1) << "the product's parameters and the bypass, nothing else";

    for (int index = 0; index < (int) bundle.parameterNames.size(); ++index)
    {
        SCOPED_TRACE (bundle.parameterIdentifiers[(size_t) index]);
        EXPECT_EQ (productParameter (index).getName (64).toStdString(), bundle.parameterNames[(size_t) index]);
        EXPECT_NE (&productParameter (index), bypass) << "the product has no bypass of its own";

        // VST3 hosts address parameters by position; the bypass comes after the product's.
        if (bundle.isVst3())
        {
            EXPECT_EQ (parameters.indexOf (&productParameter (index)), index);
        }
    }

    if (bundle.isVst3())
    {
        EXPECT_EQ (parameters.indexOf (bypass), 4);
        const auto* hostedBypass = dynamic_cast<juce::AudioPluginInstance::HostedParameter*> (bypass);
        ASSERT_NE (hostedBypass, nullptr);
        EXPECT_EQ (hostedBypass->getParameterID(), "4");
        EXPECT_EQ (bypass->getName (64), "Master Bypass");
    }

    // A host lists controls by name: two of one name (Tarnvel's Bypass and the
    // wrapper's) leave the user guessing which one a lane or a script moves.
    juce::StringArray names;

    for (auto* parameter : parameters)
        if (parameter != bypass)
            names.add (parameter->getName (64));

    if (bundle.isVst3())
    {
        names.add (bypass->getName (64));
    }
    else
    {
        // In LV2 the bypass is the port designated lv2:enabled, named by the
        // bundle. (JUCE's own LV2 host calls every such port "Bypass",
        // whatever its name; other hosts show the bundle's name or their own.)
        const auto turtle = juce::File (bundle.bundlePath).getChildFile ("dsp.ttl").loadFileAsString();
        const auto port = turtle.fromFirstOccurrenceOf ("lv2:designation lv2:enabled ;", false, false).upToFirstOccurrenceOf ("]", false, false);
        const auto portName = port.fromFirstOccurrenceOf ("lv2:name \"", false, false).upToFirstOccurrenceOf ("\"", false, false);
        EXPECT_EQ (portName, "Enabled");
        names.add (portName);
    }

    const auto all = names.joinIntoString (", ");
    const auto count = names.size();
    names.removeDuplicates (false);
    EXPECT_EQ (names.size(), count) << all;
    EXPECT_FALSE (names.contains ({})) << all;
}

TEST_P (PluginHost, HostShowsTheProductTexts)
{
    const auto& bundle = GetParam();

    for (const auto& expected : bundle.texts)
        EXPECT_EQ (productParameter (expected.index).getText (expected.value, 64), expected.text)
            << bundle.parameterNames[(size_t) expected.index] << " at " << expected.value;

    if (bundle.isVst3())
        return;

    // Each step an LV2 host offers is a value the plug-in shows with the same
    // text, so that choosing "100Hz" in the host runs 100 Hz.
    const auto reference = bundle.createReference();

    for (int index = 0; index < (int) bundle.parameterNames.size(); ++index)
    {
        auto& hosted = productParameter (index);
        const auto labels = hosted.getAllValueStrings();
        EXPECT_GE (labels.size(), 2) << bundle.parameterNames[(size_t) index] << " has no labelled steps";

        for (const auto& label : labels)
            EXPECT_EQ (reference->getParameters()[index]->getText (hosted.getValueForText (label), 64), label)
                << bundle.parameterNames[(size_t) index];
    }
}

TEST_P (PluginHost, AudioMatchesTheProcessorSampleForSample)
{
    const auto& bundle = GetParam();
    // Bessel, 100 Hz, steepest slope, the product's switch off.
    const std::vector<float> values { 0.0f, 1.0f, 5.0f / 11.0f, 1.0f };

    for (const auto& layoutSet : bundle.acceptedLayouts)
    {
        SCOPED_TRACE (layoutSet.getDescription());
        instance = loadBundle (bundle);
        ASSERT_NE (instance, nullptr);
        ASSERT_NO_FATAL_FAILURE (findProductParameters (*instance, bundle, productParameters));
        const auto reference = bundle.createReference();
        const auto layout = makeLayout (layoutSet, layoutSet);
        const int numChannels = layoutSet.size();

        ASSERT_TRUE (instance->setBusesLayout (layout));
        ASSERT_TRUE (reference->setBusesLayout (layout));
        prepareAndStart (*instance, numChannels);
        prepareAndStart (*reference, numChannels);

        for (int index = 0; index < (int) values.size(); ++index)
        {
            productParameter (index).setValue (values[(size_t) index]);
            reference->getParameters()[index]->setValueNotifyingHost (values[(size_t) index]);
        }

        // Long enough for Miradel's glide to the new settings to finish.
        for (int block = 0; block < 8; ++block)
        {
            const auto input = makeNoiseBuffer (numChannels, blockSize, 100 + (juce::uint32) block);
            auto hosted = input;
            auto expected = input;
            juce::MidiBuffer midi;
            instance->processBlock (hosted, midi);
            reference->processBlock (expected, midi);

            for (int channel = 0; channel < numChannels; ++channel)
            {
                ASSERT_EQ (readChannel (hosted, channel), readChannel (expected, channel)) << "block " << block << ", channel " << channel;
                ASSERT_NE (readChannel (hosted, channel), readChannel (input, channel)) << "the filter did not run";
            }
        }

        instance->releaseResources();
    }
}

TEST_P (PluginHost, StateSavedByTheHostRestoresIntoANewInstance)
{
    const auto& bundle = GetParam();
    const std::vector<float> values { 1.0f, 1.0f, 0.25f, 1.0f };
    const auto reference = bundle.createReference();

    // Audio runs throughout, as in a session: an LV2 plug-in hears about
    // parameter changes, and tells the host about restored values, only
    // while it runs.
    prepareAndStart (*instance, 2);

    for (int index = 0; index < (int) values.size(); ++index)
        productParameter (index).setValue (values[(size_t) index]);

    runSilentBlock (*instance);
    juce::MemoryBlock state;
    instance->getStateInformation (state);
    ASSERT_GT (state.getSize(), 0u);

    auto restored = loadBundle (bundle);
    ASSERT_NE (restored, nullptr);
    std::vector<juce::AudioProcessorParameter*> restoredParameters;
    ASSERT_NO_FATAL_FAILURE (findProductParameters (*restored, bundle, restoredParameters));
    prepareAndStart (*restored, 2);

    for (int index = 0; index < (int) values.size(); ++index)
        EXPECT_FLOAT_EQ (restoredParameters[(size_t) index]->getValue(), reference->getParameters()[index]->getDefaultValue())
            << "a new instance starts from the defaults";

    restored->setStateInformation (state.getData(), (int) state.getSize());
    runSilentBlock (*restored);

    for (int index = 0; index < (int) values.size(); ++index)
        EXPECT_FLOAT_EQ (restoredParameters[(size_t) index]->getValue(), values[(size_t) index]) << bundle.parameterNames[(size_t) index];
}

TEST_P (PluginHost, Vst3HostBypassComesBackWithTheState)
{
    const auto& bundle = GetParam();

    // An LV2 host keeps its bypass, the plug-in's Enabled port, itself.
    if (! bundle.isVst3())
        return;

    prepareAndStart (*instance, 2);

    for (const bool bypassed : { true, false })
    {
        SCOPED_TRACE (bypassed ? "bypassed" : "running");
        instance->getBypassParameter()->setValue (bypassed ? 1.0f : 0.0f);
        runSilentBlock (*instance);
        juce::MemoryBlock state;
        instance->getStateInformation (state);

        auto restored = loadBundle (bundle);
        ASSERT_NE (restored, nullptr);
        prepareAndStart (*restored, 2);
        // The other way round first, so that only the restore can set it.
        restored->getBypassParameter()->setValue (bypassed ? 0.0f : 1.0f);
        runSilentBlock (*restored);
        restored->setStateInformation (state.getData(), (int) state.getSize());
        runSilentBlock (*restored);
        EXPECT_EQ (restored->getBypassParameter()->getValue(), bypassed ? 1.0f : 0.0f);
    }
}

TEST_P (PluginHost, HostBypassFadesToTheInputAndBackAsTheProcessorDoes)
{
    // The host's bypass (VST3's Master Bypass, LV2's enabled port) reaches the
    // product's fade: the hosted bundle sounds as the processor does when its
    // bypassed block step runs, through the fade in, the rest and the fade
    // back, and at rest passes the input bit for bit.
    const auto& bundle = GetParam();
    const auto reference = bundle.createReference();
    prepareAndStart (*instance, 2);
    prepareAndStart (*reference, 2);

    // 1 kHz cutoff, so that running the filter changes the noise.
    productParameter (2).setValue (1.0f);
    reference->getParameters()[2]->setValueNotifyingHost (1.0f);

    for (int block = 0; block < 12; ++block)
    {
        SCOPED_TRACE (block);
        const bool bypassed = block >= 2 && block < 8;
        instance->getBypassParameter()->setValue (bypassed ? 1.0f : 0.0f);

        const auto input = makeNoiseBuffer (2, blockSize, 200 + (juce::uint32) block);
        auto hosted = input;
        auto expected = input;
        juce::MidiBuffer midi;
        instance->processBlock (hosted, midi);
        if (bypassed)
            reference->processBlockBypassed (expected, midi);
        else
            reference->processBlock (expected, midi);

        for (int channel = 0; channel < 2; ++channel)
        {
            ASSERT_EQ (readChannel (hosted, channel), readChannel (expected, channel)) << "channel " << channel;
            // A fade takes 10 ms, 480 samples: less than a block.
            if (block >= 3 && block < 8)
                ASSERT_EQ (readChannel (hosted, channel), readChannel (input, channel)) << "channel " << channel;
            else
                ASSERT_NE (readChannel (hosted, channel), readChannel (input, channel)) << "channel " << channel;
        }
    }

    EXPECT_EQ (productParameter (0).getValue(), 0.0f) << bundle.parameterNames[0] << " is not the host's bypass";
}

//==============================================================================
/** One step of a host's calls, as hosts order them when they insert a plug-in
    or reopen a session. */
enum class HostCall
{
    prepare,
    restore,
    setValues,
    runBlocks
};

struct CallOrder
{
    const char* name;
    std::vector<HostCall> calls;
};

const CallOrder callOrders[] {
    { "RestoreBeforeActivation", { HostCall::restore, HostCall::prepare, HostCall::runBlocks } },
    // Ardour reopening a session: activated first, then restored, then run.
    { "RestoreAfterActivationBeforeTheFirstBlock", { HostCall::prepare, HostCall::restore, HostCall::runBlocks } },
    { "RestoreDuringPlayback", { HostCall::prepare, HostCall::runBlocks, HostCall::restore, HostCall::runBlocks } },
    { "ValuesSetRightAfterCreation", { HostCall::setValues, HostCall::prepare, HostCall::runBlocks } },
    // A script or a session load setting values at once after insertion.
    { "ValuesSetRightAfterActivation", { HostCall::prepare, HostCall::setValues, HostCall::runBlocks } },
};

/** Drives a hosted bundle and an in-process reference through one call order
    with the same input, and compares every block. The reference has no
    wrapper, so it runs what the host set or restored; the hosted plug-in must
    run exactly that too, whatever its wrapper reports in between. */
class HostCallOrders : public PluginHost
{
protected:
    struct Pair
    {
        juce::AudioPluginInstance& hosted;
        std::vector<juce::AudioProcessorParameter*> hostedParameters;
        juce::AudioProcessor& reference;
    };

    /** Bessel, 150 Hz, the steepest slope, the product's switch off. */
    const std::vector<float> values { 0.0f, 1.0f, 6.0f / 11.0f, 1.0f };

    static juce::MemoryBlock stateOf (juce::AudioProcessor& processor)
    {
        juce::MemoryBlock state;
        processor.getStateInformation (state);
        return state;
    }

    void apply (Pair& pair, HostCall call, const juce::MemoryBlock& hostedState, const juce::MemoryBlock& referenceState)
    {
        switch (call)
        {
            case HostCall::prepare:
                pair.hosted.prepareToPlay (sampleRate, blockSize);
                pair.reference.prepareToPlay (sampleRate, blockSize);
                break;
            case HostCall::restore:
                pair.hosted.setStateInformation (hostedState.getData(), (int) hostedState.getSize());
                pair.reference.setStateInformation (referenceState.getData(), (int) referenceState.getSize());
                testing_support::pumpMessages (20);
                break;
            case HostCall::setValues:
                for (int index = 0; index < (int) values.size(); ++index)
                {
                    pair.hostedParameters[(size_t) index]->setValue (values[(size_t) index]);
                    pair.reference.getParameters()[index]->setValueNotifyingHost (values[(size_t) index]);
                }
                break;
            case HostCall::runBlocks:
                runAndCompare (pair);
                break;
        }
    }

    /** Long enough for Miradel's glide and for anything the wrapper reports
        after a block to come back to the plug-in. */
    void runAndCompare (Pair& pair)
    {
        for (int block = 0; block < 6; ++block)
        {
            const auto input = makeNoiseBuffer (2, blockSize, 500 + (juce::uint32) (blocksRun++));
            auto hosted = input;
            auto expected = input;
            juce::MidiBuffer midi;
            pair.hosted.processBlock (hosted, midi);
            pair.reference.processBlock (expected, midi);
            testing_support::pumpMessages (5);

            for (int channel = 0; channel < 2; ++channel)
                ASSERT_EQ (readChannel (hosted, channel), readChannel (expected, channel)) << "block " << blocksRun << ", channel " << channel;
        }
    }

    void expectHostSeesTheValues (const Pair& pair)
    {
        for (int index = 0; index < (int) values.size(); ++index)
            EXPECT_FLOAT_EQ (pair.hostedParameters[(size_t) index]->getValue(), values[(size_t) index])
                << GetParam().parameterNames[(size_t) index];
    }

    int blocksRun = 0;
};

TEST_P (HostCallOrders, KeepWhatTheHostSetOrRestoredThroughReopening)
{
    const auto& bundle = GetParam();

    // The state a session holds: saved from an instance set to the values.
    juce::MemoryBlock savedHostedState, savedReferenceState;
    {
        auto saved = loadBundle (bundle);
        ASSERT_NE (saved, nullptr);
        std::vector<juce::AudioProcessorParameter*> savedParameters;
        ASSERT_NO_FATAL_FAILURE (findProductParameters (*saved, bundle, savedParameters));
        prepareAndStart (*saved, 2);

        for (int index = 0; index < (int) values.size(); ++index)
            savedParameters[(size_t) index]->setValue (values[(size_t) index]);

        runSilentBlock (*saved);
        testing_support::pumpMessages (20);
        savedHostedState = stateOf (*saved);

        const auto reference = bundle.createReference();

        for (int index = 0; index < (int) values.size(); ++index)
            reference->getParameters()[index]->setValueNotifyingHost (values[(size_t) index]);

        savedReferenceState = stateOf (*reference);
    }

    for (const auto& order : callOrders)
    {
        SCOPED_TRACE (order.name);
        auto hosted = loadBundle (bundle);
        ASSERT_NE (hosted, nullptr);
        const auto reference = bundle.createReference();
        Pair pair { *hosted, {}, *reference };
        ASSERT_NO_FATAL_FAILURE (findProductParameters (*hosted, bundle, pair.hostedParameters));

        for (const auto call : order.calls)
        {
            apply (pair, call, savedHostedState, savedReferenceState);
            ASSERT_FALSE (HasFatalFailure());
        }

        expectHostSeesTheValues (pair);

        // The session saved now and reopened as Ardour does: activated, then restored.
        const auto resaved = stateOf (*hosted);
        hosted.reset();
        auto reopened = loadBundle (bundle);
        ASSERT_NE (reopened, nullptr);
        const auto reopenedReference = bundle.createReference();
        Pair reopenedPair { *reopened, {}, *reopenedReference };
        ASSERT_NO_FATAL_FAILURE (findProductParameters (*reopened, bundle, reopenedPair.hostedParameters));

        for (const auto call : { HostCall::prepare, HostCall::restore, HostCall::runBlocks })
        {
            apply (reopenedPair, call, resaved, savedReferenceState);
            ASSERT_FALSE (HasFatalFailure()) << "after reopening";
        }

        expectHostSeesTheValues (reopenedPair);
    }
}

INSTANTIATE_TEST_SUITE_P (Bundles, HostCallOrders, ::testing::ValuesIn (bundles), [] (const auto& testInfo)
                          { return std::string (testInfo.param.label); });

//==============================================================================
/** A session in miniature, as a plug-in validator runs it: audio at several
    rates and block sizes with every parameter and the host bypass automated
    between blocks (as a host's automation runs, on its audio thread), while the
    message thread saves and restores the state and opens and closes the editor.
    The output must stay finite and free of denormals throughout. */
TEST_P (PluginHost, ValidationRunUnderAutomationStateAndEditor)
{
    const auto& bundle = GetParam();
    const auto& accepted = bundle.acceptedLayouts;
    const bool withWindow = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
    const struct
    {
        double rate;
        int maximumBlock;
    } sessions[] { { 44100.0, 512 }, { 48000.0, 64 }, { 96000.0, 1024 }, { 192000.0, 4096 }, { 8000.0, 256 } };

    for (const auto& session : sessions)
    {
        for (const auto& layoutSet : accepted)
        {
            SCOPED_TRACE (::testing::Message() << session.rate << " Hz, " << session.maximumBlock << ", " << layoutSet.getDescription());
            const int numChannels = layoutSet.size();
            instance->releaseResources();
            ASSERT_TRUE (instance->setBusesLayout (makeLayout (layoutSet, layoutSet)));
            instance->prepareToPlay (session.rate, session.maximumBlock);

            std::atomic<bool> running { true };
            std::atomic<bool> clean { true };
            std::atomic<int> blocks { 0 };

            std::thread audio ([&]
                               {
                juce::Random random (1);
                juce::AudioBuffer<float> buffer (numChannels, session.maximumBlock);
                juce::MidiBuffer midi;

                while (running.load() || blocks.load() < 50)
                {
                    for (int change = random.nextInt (3); --change >= 0;)
                        productParameter (random.nextInt ((int) productParameters.size())).setValue (random.nextFloat());

                    if (random.nextInt (50) == 0)
                        instance->getBypassParameter()->setValue (random.nextBool() ? 1.0f : 0.0f);

                    // Hosts send any size up to the announced maximum.
                    const int size = random.nextInt ({ 1, session.maximumBlock + 1 });
                    buffer.setSize (numChannels, size, false, false, true);

                    for (int channel = 0; channel < numChannels; ++channel)
                        for (int i = 0; i < size; ++i)
                            buffer.setSample (channel, i, (random.nextFloat() - 0.5f) * (blocks.load() % 40 < 20 ? 1.0f : 1.0e-30f));

                    instance->processBlock (buffer, midi);

                    for (int channel = 0; channel < numChannels; ++channel)
                        for (int i = 0; i < size; ++i)
                            if (const auto kind = std::fpclassify (buffer.getSample (channel, i)); kind == FP_NAN || kind == FP_INFINITE || kind == FP_SUBNORMAL)
                                clean = false;

                    ++blocks;
                } });

            for (int round = 0; round < 3; ++round)
            {
                std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
                EXPECT_NE (editor, nullptr);
                if (editor != nullptr && withWindow)
                    editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);

                for (int save = 0; save < 5; ++save)
                {
                    juce::MemoryBlock chunk;
                    instance->getStateInformation (chunk);
                    instance->setStateInformation (chunk.getData(), (int) chunk.getSize());
                    testing_support::pumpMessages (15);
                }

                editor.reset();
                testing_support::pumpMessages (20);
            }

            running = false;
            audio.join();

            EXPECT_TRUE (clean.load()) << "NaN, infinity or a denormal in the output";
            instance->getBypassParameter()->setValue (0.0f);
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Bundles, PluginHost, ::testing::ValuesIn (bundles), [] (const auto& testInfo)
                          { return std::string (testInfo.param.label); });

} // namespace
