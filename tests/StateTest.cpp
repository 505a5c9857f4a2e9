/*
 * Tests that the processor's state chunk saves and restores exactly, for every product that
 * testing_support::allProducts lists. A chunk is a four-byte little-endian magic, a four-byte
 * little-endian text length, the XML text and a closing zero. makeChunk builds chunks by hand,
 * restore hands them to setStateInformation, and saveState reads getStateInformation. The State
 * suite runs each test once per product. StateChunk pairs every product with every entry of
 * chunkCases and checks that a chunk is either applied in full (values, preset name, editor size)
 * or leaves all of them as they were. Other tests cover locked parameters, defaults for missing
 * attributes, how the editor size is read, restores made before the first prepareToPlay, and
 * non-finite values.
 */
#include "SettingsRootFixture.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

namespace
{
using testing_support::ProductUnderTest;
using testing_support::SettingsRootFixture;
using testing_support::valuesOf;

// Written low byte first, this gives the bytes 0x56, 0x43, 0x32, 0x21 that
// FreshProcessorWritesTheExactChunk spells out literally.
constexpr juce::uint32 chunkMagic = 0x21324356;
// Positions in getVeskonParameters(), which match restoredValues: switch 0, Type 1, Frequency 2,
// Slope 3.
constexpr int frequencyIndex = 2;
constexpr int slopeIndex = 3;
/** The declaration and the space that open every chunk's text. */
const std::string xmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> ";

/** Builds a chunk byte by byte: magic, length, the text's bytes and, unless
    left off, a closing zero. The buffer is exactly as large as the chunk. */
std::vector<juce::uint8> makeChunk (const std::string& text,
                                    std::optional<juce::uint32> declaredLength = {},
                                    juce::uint32 magic = chunkMagic,
                                    bool closingZero = true)
{
    std::vector<juce::uint8> bytes;
    const auto putLittleEndian = [&bytes] (juce::uint32 value)
    {
        // Shifts of 0, 8, 16 and 24 put the lowest byte first, so a length of 300 becomes 0x2C,
        // 0x01, 0x00, 0x00.
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back ((juce::uint8) (value >> shift));
    };

    putLittleEndian (magic);
    // By default the length is the text's size without the closing zero, the same rule the fresh
    // chunk in FreshProcessorWritesTheExactChunk follows.
    putLittleEndian (declaredLength.value_or ((juce::uint32) text.size()));
    bytes.insert (bytes.end(), text.begin(), text.end());

    if (closingZero)
        bytes.push_back (0);

    return bytes;
}

void restore (veskon::VK_AudioProcessor& processor, const std::vector<juce::uint8>& chunk)
{
    // A copy of exactly the chunk's size, so that a read past it is a read past the allocation.
    const auto copy = std::make_unique<juce::uint8[]> (chunk.size());
    std::copy (chunk.begin(), chunk.end(), copy.get());
    // An empty chunk passes nullptr with size 0, so the processor never receives a pointer into a
    // zero-sized allocation.
    processor.setStateInformation (chunk.empty() ? nullptr : copy.get(), (int) chunk.size());
}

std::vector<juce::uint8> saveState (veskon::VK_AudioProcessor& processor)
{
    // The MemoryBlock's bytes are copied into a vector so chunks can be compared with EXPECT_EQ
    // and passed back to restore.
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    const auto* data = static_cast<const juce::uint8*> (block.getData());
    return { data, data + block.getSize() };
}

void setAllFromHost (veskon::VK_AudioProcessor& processor, float value)
{
    // Each parameter goes through setValueNotifyingHost, the same path host automation uses, which
    // LocksGuardOnlyLoadsNeverAutomationOrTheFirstPrepare relies on.
    for (auto* parameter : processor.getVeskonParameters())
        parameter->setValueNotifyingHost (value);
}

juce::uint32 bitsOf (float value)
{
    // Comparing raw bits instead of floats makes the round trip exact: a value that moved by one
    // unit in the last place fails, and identical NaN patterns compare equal.
    juce::uint32 bits;
    std::memcpy (&bits, &value, sizeof (bits));
    return bits;
}

/** The state text with the values the tests restore: switch on, Bessel,
    Frequency half way, Slope at its top, and an editor size. */
std::string restoredStateText (const ProductUnderTest& product, const char* rootName = nullptr)
{
    // A rootName lets a case write this product's attributes under another root or a lower-case
    // one. Otherwise the product's own root is used.
    const std::string root = rootName != nullptr ? rootName : product.stateRootName;
    return xmlDeclaration + "<" + root
           + " presetName=\"Restored\" majorVersion=\"1\" minorVersion=\"3\" revisionVersion=\"0\" "
           + product.switchAttribute + "=\"1.0\" Type=\"1.0\" Frequency=\"0.5\" Slope=\"1.0\""
           + " CurrentWidth=\"300\" CurrentHeight=\"780\"/>";
}

// One value per parameter, in the same order as the attributes that restoredStateText writes.
const std::vector<float> restoredValues { 1.0f, 1.0f, 0.5f, 1.0f };
// This differs from every restored value and from the defaults, so a restore that was skipped, or
// a single parameter that was left out, shows up.
constexpr float valueBeforeRestore = 0.25f;

/** Every state test runs on both products with the settings root in a temporary folder. */
class State : public SettingsRootFixture, public ::testing::WithParamInterface<ProductUnderTest>
{
protected:
    std::unique_ptr<veskon::VK_AudioProcessor> create() const { return GetParam().create(); }
    const ProductUnderTest& product() const { return GetParam(); }

    // Tests use the other product to check that its chunk is rejected.
    const ProductUnderTest& otherProduct() const { return testing_support::otherProduct (GetParam()); }
};

std::string productName (const ::testing::TestParamInfo<ProductUnderTest>& info)
{
    // gtest appends this name to each test's name, so it must hold only letters, digits or
    // underscores.
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P (Products, State, ::testing::ValuesIn (testing_support::allProducts()), productName);

TEST_P (State, SaveAndRestoreGiveBackEveryValueBitForBit)
{
    // The table mixes ordinary fractions with the smallest normal float, the smallest denormal and
    // values close to 1e-5. All of these must survive being written to text and read back.
    const std::vector<float> odd { 0.1f, 0.3333f, 1e-7f, 0.0f, 1.0f, 0.7f, 0.999999f, 1e-5f, 9.99e-6f,
                                   0.00012345f, 0.0123456f, std::numeric_limits<float>::min(),
                                   std::numeric_limits<float>::denorm_min(), 1.0f / 3.0f };

    auto source = create();
    const int numParameters = source->getVeskonParameters().size();

    // Each pass shifts the table by one place. After all passes, every parameter has carried every
    // value, so no value is checked on just one parameter.
    for (size_t offset = 0; offset < odd.size(); ++offset)
    {
        for (int index = 0; index < numParameters; ++index)
            source->getVeskonParameters()[index]->setValueNotifyingHost (odd[(offset + (size_t) index) % odd.size()]);

        // A new target on each pass means a value left over from an earlier restore cannot hide a
        // missing attribute.
        auto target = create();
        restore (*target, saveState (*source));

        for (int index = 0; index < numParameters; ++index)
            EXPECT_EQ (bitsOf (target->getVeskonParameters()[index]->getValue()), bitsOf (source->getVeskonParameters()[index]->getValue()))
                << "parameter " << index << " value " << source->getVeskonParameters()[index]->getValue();
    }
}

TEST_P (State, FreshProcessorWritesTheExactChunk)
{
    const std::string parameters = std::string (product().switchAttribute) + "=\"0.0\" Type=\"0.0\" Frequency=\"0.0\" Slope=\""
                                   + product().defaultSlopeText + "\"";
    const std::string text = xmlDeclaration + "<" + product().stateRootName
                             + " presetName=\"\" majorVersion=\"1\" minorVersion=\"3\" revisionVersion=\"0\" "
                             + parameters + " CurrentWidth=\"200\" CurrentHeight=\"520\"/>";

    // The expected bytes are built without makeChunk, so a fault shared by makeChunk and the
    // processor cannot make both sides agree.
    std::vector<juce::uint8> expected { 0x56, 0x43, 0x32, 0x21 };
    const auto length = (juce::uint32) text.size();
    expected.insert (expected.end(), { (juce::uint8) length, (juce::uint8) (length >> 8), (juce::uint8) (length >> 16), (juce::uint8) (length >> 24) });
    expected.insert (expected.end(), text.begin(), text.end());
    expected.push_back (0);

    const auto processor = create();
    const auto chunk = saveState (*processor);
    // Comparing as strings makes gtest print the differing text when the test fails.
    EXPECT_EQ (std::string (chunk.begin(), chunk.end()), std::string (expected.begin(), expected.end()));

    // Saving changes nothing, so a second chunk is the same.
    EXPECT_EQ (saveState (*processor), chunk);
}

TEST_P (State, PresetNameWithMarkupAndUnicodeSurvivesTheChunk)
{
    // Quotes, angle brackets, ampersand, apostrophe and non-ASCII UTF-8 all have to be escaped on
    // save and decoded on restore without changing the name.
    const auto name = juce::String::fromUTF8 ("A \"quoted\" <name> & 'more' \xc3\x9cn\xc3\xaf \xe2\x82\xac \xf0\x9f\x8e\xb9");

    auto source = create();
    juce::XmlElement element (product().stateRootName);
    element.setAttribute ("presetName", name);
    // The element carries only presetName, which is enough to set the name before saving.
    source->applyStateXml (element);
    ASSERT_EQ (source->getPresetName(), name);

    auto target = create();
    restore (*target, saveState (*source));
    EXPECT_EQ (target->getPresetName(), name);
}

//==============================================================================
struct ChunkCase
{
    const char* description;
    // Receives the product under test and the other product, so cross-product cases can build the
    // other product's text.
    std::function<std::vector<juce::uint8> (const ProductUnderTest& product, const ProductUnderTest& other)> make;
    // Whether restore must apply the chunk. If false, every value, the preset name and the editor
    // size must stay as they were.
    bool applied;
    const char* presetNameAfter; // when applied
};

std::string replaced (std::string text, const std::string& from, const std::string& to)
{
    // Only the first match is replaced. If the pattern is missing, the text comes back unchanged,
    // so a case whose pattern is absent would quietly test the valid chunk.
    const auto position = text.find (from);
    return position == std::string::npos ? text : text.replace (position, from.size(), to);
}

std::string withPresetName (const ProductUnderTest& product, const std::string& name)
{
    return replaced (restoredStateText (product), "presetName=\"Restored\"", "presetName=\"" + name + "\"");
}

// The first eight cases must be applied. Among them, a declared length of 0x7fffffff far beyond
// the data, and text ending in a zero followed by garbage. The rest must be rejected, including
// lengths of zero, 0xffffffff and 0x80000000 (which read as a signed 32-bit value are -1 and the
// most negative int), a length three bytes short that cuts the closing "/>", chunks of 5 or 8
// bytes, malformed UTF-8, a zero inside the element, and another product's root.
const ChunkCase chunkCases[] = {
    { "Valid", [] (auto& p, auto&)
      { return makeChunk (restoredStateText (p)); },
      true, "Restored" },
    { "WithoutClosingZero", [] (auto& p, auto&)
      { return makeChunk (restoredStateText (p), {}, chunkMagic, false); },
      true, "Restored" },
    { "LengthLargerThanTheData", [] (auto& p, auto&)
      { return makeChunk (restoredStateText (p), 0x7fffffffu); },
      true, "Restored" },
    { "LengthCutsTheElement", [] (auto& p, auto&)
      { return makeChunk (restoredStateText (p), (juce::uint32) restoredStateText (p).size() - 3); },
      false, "" },
    { "LowerCaseRootName", [] (auto& p, auto&)
      { return makeChunk (restoredStateText (p, juce::String (p.stateRootName).toLowerCase().toRawUTF8())); },
      true, "Restored" },
    { "OlderVersionAttributes", [] (auto& p, auto&)
      { return makeChunk (replaced (restoredStateText (p), "majorVersion=\"1\" minorVersion=\"3\" revisionVersion=\"0\"", "majorVersion=\"0\" minorVersion=\"x\"")); },
      true, "Restored" },
    { "Utf8PresetName", [] (auto& p, auto&)
      { return makeChunk (withPresetName (p, "\xc3\x9cn\xc3\xaf \xe2\x82\xac")); },
      true, "\xc3\x9cn\xc3\xaf \xe2\x82\xac" },
    { "ZeroAfterTheElement", [] (auto& p, auto&)
      { return makeChunk (restoredStateText (p) + std::string ("\0<garbage", 9)); },
      true, "Restored" },

    { "WrongMagic", [] (auto& p, auto&)
      { return makeChunk (restoredStateText (p), {}, 0x21324357); },
      false, "" },
    { "MagicInTheOtherByteOrder", [] (auto& p, auto&)
      { return makeChunk (restoredStateText (p), {}, 0x56433221); },
      false, "" },
    { "NoData", [] (auto&, auto&)
      { return std::vector<juce::uint8>(); },
      false, "" },
    { "ShorterThanTheHeader", [] (auto& p, auto&)
      { auto chunk = makeChunk (restoredStateText (p)); chunk.resize (5); return chunk; },
      false, "" },
    { "OnlyTheHeader", [] (auto& p, auto&)
      { auto chunk = makeChunk (restoredStateText (p)); chunk.resize (8); return chunk; },
      false, "" },
    { "ZeroLength", [] (auto& p, auto&)
      { return makeChunk (restoredStateText (p), 0u); },
      false, "" },
    { "NegativeLength", [] (auto& p, auto&)
      { return makeChunk (restoredStateText (p), 0xffffffffu); },
      false, "" },
    { "MostNegativeLength", [] (auto& p, auto&)
      { return makeChunk (restoredStateText (p), 0x80000000u); },
      false, "" },
    { "InvalidUtf8Byte", [] (auto& p, auto&)
      { return makeChunk (withPresetName (p, "Re\xffstored")); },
      false, "" },
    { "OverlongUtf8", [] (auto& p, auto&)
      { return makeChunk (withPresetName (p, "Re\xc0\xafstored")); },
      false, "" },
    { "Utf8Surrogate", [] (auto& p, auto&)
      { return makeChunk (withPresetName (p, "Re\xed\xa0\x80stored")); },
      false, "" },
    { "Utf8BeyondU10FFFF", [] (auto& p, auto&)
      { return makeChunk (withPresetName (p, "Re\xf4\x90\x80\x80stored")); },
      false, "" },
    { "Utf8SequenceCutByTheEnd", [] (auto& p, auto&)
      { return makeChunk (restoredStateText (p) + "\xf0\x9f\x8e", {}, chunkMagic, false); },
      false, "" },
    { "ZeroInsideTheElement", [] (auto& p, auto&)
      { return makeChunk (replaced (restoredStateText (p), "Type=", std::string ("\0Type=", 6))); },
      false, "" },
    { "TruncatedXml", [] (auto& p, auto&)
      { return makeChunk (restoredStateText (p).substr (0, 120)); },
      false, "" },
    { "NotXml", [] (auto&, auto&)
      { return makeChunk ("Frequency=1.0 Type=1.0"); },
      false, "" },
    { "OtherProductsElement", [] (auto&, auto& other)
      { return makeChunk (restoredStateText (other)); },
      false, "" },
    { "OwnAttributesUnderTheOtherRoot", [] (auto& p, auto& other)
      { return makeChunk (restoredStateText (p, other.stateRootName)); },
      false, "" },
    { "ElementCutBetweenAttributes", [] (auto& p, auto&)
      { return makeChunk (restoredStateText (p).substr (0, restoredStateText (p).find (" CurrentWidth"))); },
      false, "" },
    // JUCE's reader expands this entity until the stack overflows.
    { "SelfReferringEntity", [] (auto& p, auto&)
      { return makeChunk ("<!DOCTYPE z [p q <!ENTITY a \"xxx&a;\">]>" + replaced (restoredStateText (p).substr (xmlDeclaration.size()), "Restored", "&a;")); },
      false, "" },
    // JUCE's reader loops for ever on a processing instruction followed by text.
    { "ProcessingInstructionBeforeText", [] (auto& p, auto&)
      { return makeChunk (replaced (restoredStateText (p), "/>", "><?pi?>text</" + std::string (p.stateRootName) + ">")); },
      false, "" },
    { "SecondXmlDeclaration", [] (auto& p, auto&)
      { return makeChunk (restoredStateText (p) + " " + restoredStateText (p)); },
      false, "" },
    { "DocumentTypeNamingAFile", [] (auto& p, auto&)
      { return makeChunk ("<!DOCTYPE z SYSTEM \"/etc/hostname\">" + restoredStateText (p).substr (xmlDeclaration.size())); },
      false, "" },
};

std::ostream& operator<< (std::ostream& stream, const ChunkCase& chunkCase)
{
    // gtest uses this to print a case's description when a parameterized test fails.
    return stream << chunkCase.description;
}

class StateChunk : public SettingsRootFixture, public ::testing::WithParamInterface<std::tuple<ProductUnderTest, ChunkCase>>
{
};

TEST_P (StateChunk, IsAppliedOnlyWhenWellFormed)
{
    const auto& product = std::get<0> (GetParam());
    const auto& chunkCase = std::get<1> (GetParam());
    const auto processor = product.create();
    // Every parameter starts at 0.25, so the rejected branch can show that nothing moved.
    setAllFromHost (*processor, valueBeforeRestore);

    restore (*processor, chunkCase.make (product, testing_support::otherProduct (product)));

    if (chunkCase.applied)
    {
        EXPECT_EQ (valuesOf (*processor), restoredValues);
        // fromUTF8 matters for the Utf8PresetName case, whose expected name is raw UTF-8 bytes.
        EXPECT_EQ (processor->getPresetName(), juce::String::fromUTF8 (chunkCase.presetNameAfter));
        EXPECT_EQ (processor->currentWidth.load(), 300);
        EXPECT_EQ (processor->currentHeight.load(), 780);
    }
    else
    {
        // A rejected chunk also leaves the preset name empty and the editor at its default 200 by
        // 520.
        EXPECT_EQ (valuesOf (*processor), std::vector<float> (restoredValues.size(), valueBeforeRestore));
        EXPECT_EQ (processor->getPresetName(), "");
        EXPECT_EQ (processor->currentWidth.load(), 200);
        EXPECT_EQ (processor->currentHeight.load(), 520);
    }
}

// Each test name joins the product's name and the case's description, so descriptions must be
// unique and hold only name-safe characters.
INSTANTIATE_TEST_SUITE_P (Chunks, StateChunk, ::testing::Combine (::testing::ValuesIn (testing_support::allProducts()), ::testing::ValuesIn (chunkCases)), [] (const auto& testInfo)
                          { return std::string (std::get<0> (testInfo.param).name) + "_" + std::get<1> (testInfo.param).description; });

//==============================================================================
TEST_P (State, LockedFrequencyKeepsItsValueAndTheRestIsRestored)
{
    const auto processor = create();
    setAllFromHost (*processor, valueBeforeRestore);
    // The lock is set after the host's values and before the load, so only the load can test it.
    processor->lockedParameters[frequencyIndex] = true;

    restore (*processor, makeChunk (restoredStateText (product())));

    auto expected = restoredValues;
    expected[frequencyIndex] = valueBeforeRestore;
    EXPECT_EQ (valuesOf (*processor), expected);
    // 0.25 × 11 = 2.75, which rounds to index 3 when the product decodes to nearest, and otherwise
    // drops to 2.
    EXPECT_EQ (processor->frequencyIndex.load(), product().decodesToNearest ? 3 : 2) << "the host's 2.75 stays in force";
}

TEST_P (State, LocksGuardOnlyLoadsNeverAutomationOrTheFirstPrepare)
{
    const auto processor = create();
    auto& frequency = *processor->getVeskonParameters()[frequencyIndex];
    processor->lockedParameters[frequencyIndex] = true;

    frequency.setValueNotifyingHost (1.0f);
    EXPECT_EQ (frequency.getValue(), 1.0f) << "host automation moves a locked parameter";
    // A normalised 1.0 maps to the top index, 11.
    EXPECT_EQ (processor->frequencyIndex.load(), 11);

    // The first prepare must not replace a locked value with a default or a stored one.
    processor->prepareToPlay (48000.0, 512);
    EXPECT_EQ (frequency.getValue(), 1.0f) << "the first prepare keeps the host's value";
    EXPECT_EQ (processor->frequencyIndex.load(), 11);

    // The chunk's Frequency of 0.5 is skipped, so both the value and the index stay at the top.
    restore (*processor, makeChunk (restoredStateText (product())));
    EXPECT_EQ (frequency.getValue(), 1.0f) << "a load skips it";
    EXPECT_EQ (processor->frequencyIndex.load(), 11);
}

TEST_P (State, MissingOrMisspelledAttributesTakeTheDefaults)
{
    const auto processor = create();
    setAllFromHost (*processor, valueBeforeRestore);
    // Slope is set to its top first. Ending at the default then proves that a missing attribute
    // resets it, rather than leaving the old value in place.
    processor->getVeskonParameters()[slopeIndex]->setValueNotifyingHost (1.0f);

    // No presetName and no Slope; "frequency" is not "Frequency".
    const std::string text = std::string ("<") + product().stateRootName + " " + product().switchAttribute
                             + "=\"1.0\" Type=\"1.0\" frequency=\"1.0\"/>";
    restore (*processor, makeChunk (text));

    const auto& parameters = processor->getVeskonParameters();
    EXPECT_EQ (parameters[0]->getValue(), 1.0f);
    EXPECT_EQ (parameters[1]->getValue(), 1.0f);
    // Attribute names are case-sensitive here, so the lower-case frequency is ignored and
    // Frequency falls back to 0.
    EXPECT_EQ (parameters[frequencyIndex]->getValue(), 0.0f);
    EXPECT_EQ (parameters[slopeIndex]->getCurrentValueAsText(), "12dB");
    EXPECT_EQ (parameters[slopeIndex]->getValue(), product().defaultSlopeValue);
    // The default has to reach the derived slope setting, not only the parameter's value.
    EXPECT_EQ (product().slopeSetting (*processor), product().defaultSlopeSetting);
    EXPECT_EQ (processor->getPresetName(), "");
}

TEST_P (State, EditorSizeComesOnlyFromAPositiveHostValue)
{
    struct SizeCase
    {
        const char* attributes; // CurrentWidth and CurrentHeight as written in the chunk
        int width, height;
    };

    // A zero, negative or non-numeric size leaves the default 200 by 520, and a lone CurrentHeight
    // still applies. A leading space and a trailing "px" still give 133 and 346, and 1 by 1 is
    // accepted as the smallest positive size.
    const SizeCase sizeCases[] = {
        { "CurrentWidth=\"300\" CurrentHeight=\"780\"", 300, 780 },
        { "CurrentWidth=\"0\" CurrentHeight=\"0\"", 200, 520 },
        { "", 200, 520 },
        { "CurrentHeight=\"346\"", 200, 346 },
        { "CurrentWidth=\"-133\" CurrentHeight=\"abc\"", 200, 520 },
        { "CurrentWidth=\" 133\" CurrentHeight=\"346px\"", 133, 346 },
        { "CurrentWidth=\"1\" CurrentHeight=\"1\"", 1, 1 },
    };

    for (const auto& sizeCase : sizeCases)
    {
        SCOPED_TRACE (sizeCase.attributes);
        const auto processor = create();
        // The chunk holds only the root and its size attributes, so nothing else can affect the
        // result.
        restore (*processor, makeChunk (std::string ("<") + product().stateRootName + " " + sizeCase.attributes + "/>"));
        EXPECT_EQ (processor->currentWidth.load(), sizeCase.width);
        EXPECT_EQ (processor->currentHeight.load(), sizeCase.height);
    }
}

TEST_P (State, ElementAppliedOutsideAHostRestoreLeavesTheEditorSize)
{
    const auto processor = create();
    const auto element = juce::parseXML (juce::String (restoredStateText (product())));
    ASSERT_NE (element, nullptr);

    // Unlike setStateInformation, calling applyStateXml directly sets the parameters but must
    // leave the editor size at its default.
    processor->applyStateXml (*element);

    EXPECT_EQ (valuesOf (*processor), restoredValues);
    EXPECT_EQ (processor->currentWidth.load(), 200);
    EXPECT_EQ (processor->currentHeight.load(), 520);
}

TEST_P (State, RestoreBeforeTheFirstPrepareIsKeptByIt)
{
    const auto processor = create();
    restore (*processor, makeChunk (restoredStateText (product())));
    // A restore made before the first prepare must not be overwritten by that prepare.
    processor->prepareToPlay (48000.0, 512);

    EXPECT_EQ (valuesOf (*processor), restoredValues);
}

TEST_P (State, WithoutARestoreTheFirstPrepareKeepsWhatTheHostSet)
{
    const auto processor = create();
    setAllFromHost (*processor, 1.0f);
    processor->prepareToPlay (48000.0, 512);

    for (const auto* parameter : processor->getVeskonParameters())
        EXPECT_EQ (parameter->getValue(), 1.0f) << parameter->getName (100);
}

TEST_P (State, OtherProductsStateBeforeTheFirstPrepareChangesNothing)
{
    const auto processor = create();
    setAllFromHost (*processor, valueBeforeRestore);
    // The other product's chunk is rejected, so the host's 0.25 must stay, both now and after the
    // prepare.
    restore (*processor, makeChunk (restoredStateText (otherProduct())));
    EXPECT_EQ (valuesOf (*processor), std::vector<float> (restoredValues.size(), valueBeforeRestore));

    // The first prepare keeps the host's values.
    processor->prepareToPlay (48000.0, 512);
    EXPECT_EQ (valuesOf (*processor), std::vector<float> (restoredValues.size(), valueBeforeRestore));
}

TEST_P (State, NonNumericAndNonFiniteValuesAreHarmless)
{
    const auto processor = create();
    const std::string text = std::string ("<") + product().stateRootName + " " + product().switchAttribute
                             + "=\"abc\" Type=\"1e300\" Frequency=\"nan\" Slope=\"-inf\"/>";
    restore (*processor, makeChunk (text));

    const auto& parameters = processor->getVeskonParameters();
    // abc reads as 0, and 1e300 lies beyond float range and ends up as the largest float. NaN and
    // -inf are kept as they are.
    EXPECT_EQ (parameters[0]->getValue(), 0.0f);
    EXPECT_EQ (parameters[1]->getValue(), std::numeric_limits<float>::max());
    EXPECT_TRUE (std::isnan (parameters[frequencyIndex]->getValue()));
    EXPECT_EQ (parameters[slopeIndex]->getValue(), -std::numeric_limits<float>::infinity());

    // Even with such values, the derived settings land on valid entries: Type gives 1, NaN
    // Frequency gives index 0, and -inf Slope gives the lowest setting.
    EXPECT_EQ (processor->filterType.load(), 1);
    EXPECT_EQ (processor->frequencyIndex.load(), 0);
    EXPECT_EQ (product().slopeSetting (*processor), product().lowestSlopeSetting);

    // Saved and restored again, the odd values come back as they were.
    auto copy = create();
    restore (*copy, saveState (*processor));
    EXPECT_EQ (copy->getVeskonParameters()[1]->getValue(), std::numeric_limits<float>::max());
    EXPECT_TRUE (std::isnan (copy->getVeskonParameters()[frequencyIndex]->getValue()));
    EXPECT_EQ (copy->getVeskonParameters()[slopeIndex]->getValue(), -std::numeric_limits<float>::infinity());

    processor->prepareToPlay (48000.0, 256);
    auto buffer = juce::AudioBuffer<float> (2, 256);

    for (int channel = 0; channel < 2; ++channel)
    {
        // Each channel gets different noise, seeded 1 and 2.
        const auto noise = testing_support::makeNoise (256, (juce::uint32) channel + 1);
        buffer.copyFrom (channel, 0, noise.data(), 256);
    }

    juce::MidiBuffer midi;
    processor->processBlock (buffer, midi);

    // Every output sample must be finite, even with a NaN frequency and an infinite slope stored
    // in the parameters.
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (buffer.getSample (channel, i)));
}

TEST_P (State, ExponentsBeyondAnyNumberLeaveTheSettingsInTheirTables)
{
    // Found by fuzzing: JUCE's number reader overflows on such exponents.
    const auto processor = create();
    const std::string text = std::string ("<") + product().stateRootName + " Type=\"1e8888888888\" Frequency=\"-1e-8888888888\" Slope=\"9e99999999999999\"/>";
    restore (*processor, makeChunk (text));

    // The test only requires each derived setting to stay inside its table: Type 0 to 1, Frequency
    // 0 to 11, and Slope one of the product's allowed settings.
    EXPECT_GE (processor->filterType.load(), 0);
    EXPECT_LE (processor->filterType.load(), 1);
    EXPECT_GE (processor->frequencyIndex.load(), 0);
    EXPECT_LE (processor->frequencyIndex.load(), 11);
    const auto& allowed = product().slopeSettings;
    EXPECT_NE (std::find (allowed.begin(), allowed.end(), product().slopeSetting (*processor)), allowed.end());
}

} // namespace
