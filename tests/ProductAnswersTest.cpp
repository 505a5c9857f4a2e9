// What each product answers a host before any audio: its parameters, its
// programs, tail and MIDI, the layouts it accepts and its AAX plug-in codes.

#include "SettingsRootFixture.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace
{
using testing_support::ProductUnderTest;

// Parameterized over allProducts(), so each test body runs once per product.
class ProductAnswers : public ::testing::TestWithParam<ProductUnderTest>
{
};

// Names each instance after its product, so a failure shows which product answered wrongly.
std::string productName (const ::testing::TestParamInfo<ProductUnderTest>& info)
{
    return info.param.name;
}
} // namespace

// Each parameter must sit at the same index in the host's list and in getVeskonParameters, with
// the id, name, default and default text from the product's description.
TEST_P (ProductAnswers, ParametersInIndexOrderStartAtTheirDefaults)
{
    const auto& product = GetParam();
    const auto processor = product.create();
    const auto& parameters = processor->getVeskonParameters();

    ASSERT_EQ (processor->getParameters().size(), (int) product.parameters.size());
    ASSERT_EQ (parameters.size(), (int) product.parameters.size());

    for (int index = 0; index < parameters.size(); ++index)
    {
        const auto& expected = product.parameters[(size_t) index];
        const auto& parameter = *parameters[index];
        SCOPED_TRACE (expected.name);

        // The very same object in both lists, compared by address.
        EXPECT_EQ (processor->getParameters()[index], &parameter);
        EXPECT_EQ (parameter.paramID, expected.id);
        EXPECT_EQ (parameter.getName (100), expected.name);
        EXPECT_EQ (parameter.getParameterIndex(), index);
        EXPECT_EQ (parameter.getDefaultValue(), expected.defaultValue);
        EXPECT_EQ (parameter.getValue(), expected.defaultValue);
        EXPECT_EQ (parameter.getCurrentValueAsText(), expected.defaultText);
    }

    // The settings the parameters decode into start out as the defaults say.
    EXPECT_EQ (processor->filterType.load(), 0);
    EXPECT_EQ (processor->frequencyIndex.load(), 0);
    EXPECT_EQ (product.slopeSetting (*processor), product.defaultSlopeSetting);
    // filtersDirty is expected raised right after construction, before any prepare or audio.
    EXPECT_TRUE (processor->filtersDirty.load());
}

// Answers a host asks for before any audio: a single program, no tail, no latency, no MIDI, no
// bypass parameter, an editor, and two channels each way.
TEST_P (ProductAnswers, HostQuestionsBeforeAnyAudio)
{
    const auto& product = GetParam();
    const auto processor = product.create();

    EXPECT_EQ (processor->getName(), product.name);
    EXPECT_EQ (processor->getProductInfo().productCode, product.productCode);
    EXPECT_STREQ (processor->getProductInfo().stateRootName, product.stateRootName);
    EXPECT_EQ (processor->getNumPrograms(), 1);
    EXPECT_EQ (processor->getCurrentProgram(), 0);
    EXPECT_EQ (processor->getTailLengthSeconds(), 0.0);
    EXPECT_EQ (processor->getLatencySamples(), 0);
    EXPECT_FALSE (processor->acceptsMidi());
    EXPECT_FALSE (processor->producesMidi());
    EXPECT_FALSE (processor->isMidiEffect());
    EXPECT_EQ (processor->getBypassParameter(), nullptr);
    EXPECT_TRUE (processor->hasEditor());
    EXPECT_EQ (processor->getTotalNumInputChannels(), 2);
    EXPECT_EQ (processor->getTotalNumOutputChannels(), 2);
}

INSTANTIATE_TEST_SUITE_P (Products, ProductAnswers, ::testing::ValuesIn (testing_support::allProducts()), productName);

//==============================================================================
namespace
{
// One main input and output pair, whether checkBusesLayoutSupported accepts it, and the AAX ids
// expected for that pair.
struct LayoutCase
{
    const char* name;
    size_t product; // index into allProducts()
    juce::AudioChannelSet input, output;
    bool accepted;
    /** getAAXPluginIDForMainBusConfig with the AudioSuite flag off and on. */
    juce::uint32 nativeCode, audioSuiteCode;
};

std::ostream& operator<< (std::ostream& stream, const LayoutCase& layoutCase)
{
    return stream << layoutCase.name;
}

// Indices into allProducts(), so the cases rely on Miradel coming first and Tarnvel second in that
// list.
constexpr size_t miradel = 0, tarnvel = 1;
// 'jcaa' and 'jyaa', plus 1 for mono to stereo and 2 for stereo to stereo.
constexpr juce::uint32 jcaa = 0x6A636161, jcab = 0x6A636162, jcac = 0x6A636163;
constexpr juce::uint32 jyaa = 0x6A796161, jyab = 0x6A796162, jyac = 0x6A796163;

using Set = juce::AudioChannelSet;

// Miradel accepts only stereo to stereo, and Tarnvel also accepts mono to mono. AAX ids are
// expected whether or not the pair is accepted: only mono to stereo and stereo to stereo get an
// offset, and every other pair, surround and a disabled input included, gets the base code.
const LayoutCase layoutCases[] = {
    { "MiradelStereoToStereo", miradel, Set::stereo(), Set::stereo(), true, jcac, jyac },
    { "MiradelMonoToMono", miradel, Set::mono(), Set::mono(), false, jcaa, jyaa },
    { "MiradelMonoToStereo", miradel, Set::mono(), Set::stereo(), false, jcab, jyab },
    { "MiradelStereoToMono", miradel, Set::stereo(), Set::mono(), false, jcaa, jyaa },
    { "MiradelSurround", miradel, Set::create5point1(), Set::create5point1(), false, jcaa, jyaa },
    { "MiradelNoInput", miradel, Set::disabled(), Set::stereo(), false, jcaa, jyaa },
    { "TarnvelStereoToStereo", tarnvel, Set::stereo(), Set::stereo(), true, jcac, jyac },
    { "TarnvelMonoToMono", tarnvel, Set::mono(), Set::mono(), true, jcaa, jyaa },
    { "TarnvelMonoToStereo", tarnvel, Set::mono(), Set::stereo(), false, jcab, jyab },
    { "TarnvelStereoToMono", tarnvel, Set::stereo(), Set::mono(), false, jcaa, jyaa },
    { "TarnvelSurround", tarnvel, Set::create5point1(), Set::create5point1(), false, jcaa, jyaa },
    { "TarnvelNoInput", tarnvel, Set::disabled(), Set::stereo(), false, jcaa, jyaa },
};

class ProductLayoutAnswers : public ::testing::TestWithParam<LayoutCase>
{
};
} // namespace

TEST_P (ProductLayoutAnswers, AcceptedLayoutsAndPlugInCodes)
{
    const auto& c = GetParam();
    const auto processor = testing_support::allProducts()[c.product].create();

    // One input and one output bus; the same two sets are passed again to the AAX id query, once
    // with the AudioSuite flag off and once with it on.
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (c.input);
    layout.outputBuses.add (c.output);

    EXPECT_EQ (processor->checkBusesLayoutSupported (layout), c.accepted);
    EXPECT_EQ ((juce::uint32) processor->getAAXPluginIDForMainBusConfig (c.input, c.output, false), c.nativeCode);
    EXPECT_EQ ((juce::uint32) processor->getAAXPluginIDForMainBusConfig (c.input, c.output, true), c.audioSuiteCode);
}

INSTANTIATE_TEST_SUITE_P (Products, ProductLayoutAnswers, ::testing::ValuesIn (layoutCases), [] (const auto& testInfo)
                          { return std::string (testInfo.param.name); });
