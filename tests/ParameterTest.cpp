/*
 * Tests how each product's parameters turn a normalized value into a filter setting on their
 * owner, how they name a value as text and read typed text back, and what they report to a host. A
 * bare owner builds the four parameters for either variant, so one test body covers both decoding
 * rules; the real Miradel processor is used where its named parameter members are needed. Each set
 * is checked for its effect on the owner's atomics (filterType, frequencyIndex, filterOrder or
 * slopeSections, and filtersDirty) and on the parameter's store count. Non-finite values and stray
 * text are checked to leave the value in 0 to 1 or untouched.
 */
#include "MiradelAudioProcessor.h"
#include "TestSupport.h"
#include "VK_AudioProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
/** A bare owner for parameters of either variant, with each product's four
    parameters and ranges. */
class ParameterOwner : public veskon::VK_AudioProcessor
{
public:
    // The product info is picked by the variant's decodesToNearest flag, so the Miradel variant
    // gets Miradel's info and any other variant gets Tarnvel's.
    explicit ParameterOwner (const veskon::ParameterVariant& variant)
        : VK_AudioProcessor (variant.decodesToNearest ? miradelInfo : tarnvelInfo, BusesProperties())
    {
        const bool miradel = variant.decodesToNearest;
        // The switch is named "Mute Mid" for Miradel and "Bypass" for Tarnvel; the OnOffTexts test
        // below shows that each variant gives on/off text only to its own switch's name.
        addVeskonParameter (miradel ? "SOLO" : "FBYP", miradel ? "Mute Mid" : "Bypass", { 0.0f, 1.0f });
        addVeskonParameter ("FTYPE", "Type", { 0.0f, 1.0f });
        // Twelve frequency steps, indices 0 to 11, one for each display text listed in
        // everyDisplayText.
        addVeskonParameter ("FFREQ", "Frequency", { 0.0f, 11.0f });
        // Tarnvel's slope spans 1 to 4 sections with a default of 2, which normalizes to (2 - 1) /
        // 3 = 1/3, the value DefaultsAreAppliedAtConstruction expects; Miradel's slope is 0 to 1
        // and decodes to order 2 or 4.
        if (miradel)
            addVeskonParameter ("FSLOPE", "Slope", { 0.0f, 1.0f });
        else
            addVeskonParameter ("FSLOPE", "Slope", { 1.0f, 4.0f }, 2.0f);
        // Runs after all four parameters are added, so each is decoded into the owner at its
        // default, as the Tarnvel slope check in DefaultsAreAppliedAtConstruction relies on.
        applyParameterDefaults();
    }

    // The audio-side overrides do nothing: these tests only set and read parameters and never
    // process audio.
    void prepareToPlay (double, int) override {}
    void processBlockWithHostBypass (juce::AudioBuffer<float>&, bool) noexcept override {}
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }

    // A linear search on the full, untrimmed name.
    veskon::VK_NewFloatParameter& parameter (const juce::String& name)
    {
        for (auto* p : getVeskonParameters())
            if (p->getName (100) == name)
                return *p;
        // An unknown name throws rather than returning a reference to nothing; gtest reports an
        // exception escaping a test body as a failure.
        throw std::runtime_error ("no parameter " + name.toStdString());
    }

private:
    void restartFilters (double) override {}

    // One ProductInfo per product, shared by every owner; the constructor picks between them by
    // decodesToNearest.
    static inline const veskon::ProductInfo miradelInfo { "Miradel", 0x566B4D72, "Miradel_Preset", veskon::miradelParameterVariant };
    static inline const veskon::ProductInfo tarnvelInfo { "Tarnvel", 0x566B5476, "Tarnvel_Preset", veskon::tarnvelParameterVariant };
};

enum class Product
{
    miradel,
    tarnvel
};

// Which atomic on the owner a case checks; nothing marks the switches, whose value decodes into no
// setting read here.
enum class Decoded
{
    filterType,
    frequencyIndex,
    filterOrder,
    slopeSections,
    nothing
};

// expectedSetting is compared only when field is not nothing, and expectedText is what getText
// must give for the same value.
struct DecodeCase
{
    Product product;
    const char* parameter;
    float value;
    Decoded field;
    int expectedSetting;
    const char* expectedText;
};

const veskon::ParameterVariant& variantOf (Product product)
{
    return product == Product::miradel ? veskon::miradelParameterVariant : veskon::tarnvelParameterVariant;
}

// Loads the chosen atomic; nothing falls through to -1, a value the tests never compare because
// they skip that field first.
int read (veskon::VK_AudioProcessor& owner, Decoded field)
{
    switch (field)
    {
        case Decoded::filterType: return owner.filterType.load();
        case Decoded::frequencyIndex: return owner.frequencyIndex.load();
        case Decoded::filterOrder: return owner.filterOrder.load();
        case Decoded::slopeSections: return owner.slopeSections.load();
        case Decoded::nothing: break;
    }
    return -1;
}

// Gives gtest a readable label for a failing case, for example "Tarnvel Slope at 0.35".
std::ostream& operator<< (std::ostream& out, const DecodeCase& c)
{
    return out << (c.product == Product::miradel ? "Miradel " : "Tarnvel ") << c.parameter << " at " << c.value;
}

class ParameterDecoding : public ::testing::TestWithParam<DecodeCase>
{
};

// Kept as constexpr so they can appear inside the NonFiniteValue case list.
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();
} // namespace

TEST_P (ParameterDecoding, DecodesIntoTheOwnerAndNamesTheValue)
{
    const auto c = GetParam();
    ParameterOwner owner (variantOf (c.product));
    auto& parameter = owner.parameter (c.parameter);

    // Cleared first, so the check below proves this set raised the flag and not the construction.
    owner.filtersDirty = false;
    const auto storesBefore = parameter.getStoreCount();
    // Out-of-range inputs such as 7.0 or -0.5 are still stored as passed; only the decoded setting
    // is clamped.
    parameter.setValue (c.value);

    EXPECT_TRUE (owner.filtersDirty.load()) << "every set raises the flag";
    EXPECT_EQ (parameter.getValue(), c.value) << "the value is stored as passed";
    EXPECT_EQ (parameter.getStoreCount(), storesBefore + 1) << "every store is counted";

    if (c.field != Decoded::nothing)
    {
        EXPECT_EQ (read (owner, c.field), c.expectedSetting);
    }

    // A maximum length of 2 is passed, yet full texts such as "Butterworth" are expected, so the
    // length argument must not shorten the text.
    EXPECT_EQ (parameter.getText (c.value, 2), juce::String (c.expectedText));
}

// Worked numbers: Miradel frequency 0.97 × 11 = 10.67 rounds to index 11, while its text truncates
// to 10, "680Hz"; Tarnvel 0.999 × 11 = 10.989 truncates to 10. Tarnvel slope maps 0..1 onto 1..4,
// so 0.35 gives 2.05 → 2 and 0.68 gives 3.04 → 3. Miradel ties go low: Type at 0.5 decodes to 0
// and Slope at 0.5 to order 2.
INSTANTIATE_TEST_SUITE_P (
    Parameters,
    ParameterDecoding,
    ::testing::Values (
        // Miradel rounds to nearest, but its frequency text truncates.
        DecodeCase { Product::miradel, "Frequency", 0.97f, Decoded::frequencyIndex, 11, "680Hz" },
        DecodeCase { Product::miradel, "Frequency", 1.0f, Decoded::frequencyIndex, 11, "1kHz" },
        DecodeCase { Product::miradel, "Frequency", 0.0f, Decoded::frequencyIndex, 0, "12Hz" },
        DecodeCase { Product::miradel, "Frequency", 5.0f / 11.0f, Decoded::frequencyIndex, 5, "100Hz" },
        DecodeCase { Product::miradel, "Type", 0.7f, Decoded::filterType, 1, "Butterworth" },
        DecodeCase { Product::miradel, "Type", 1.0f, Decoded::filterType, 1, "Bessel" },
        DecodeCase { Product::miradel, "Type", 0.5f, Decoded::filterType, 0, "Butterworth" },
        DecodeCase { Product::miradel, "Slope", 0.5f, Decoded::filterOrder, 2, "12dB" },
        DecodeCase { Product::miradel, "Slope", 0.51f, Decoded::filterOrder, 4, "12dB" },
        DecodeCase { Product::miradel, "Slope", 1.0f, Decoded::filterOrder, 4, "24dB" },
        // A switch is on above 0, in its text as in the audio.
        DecodeCase { Product::miradel, "Mute Mid", 1.0f, Decoded::nothing, 0, "On" },
        DecodeCase { Product::miradel, "Mute Mid", 0.99f, Decoded::nothing, 0, "On" },
        DecodeCase { Product::miradel, "Mute Mid", 0.0f, Decoded::nothing, 0, "Off" },
        DecodeCase { Product::miradel, "Mute Mid", -0.5f, Decoded::nothing, 0, "Off" },
        // Out of range is clamped.
        DecodeCase { Product::miradel, "Frequency", 7.0f, Decoded::frequencyIndex, 11, "1kHz" },
        DecodeCase { Product::miradel, "Frequency", -3.0f, Decoded::frequencyIndex, 0, "12Hz" },
        // Tarnvel truncates.
        DecodeCase { Product::tarnvel, "Frequency", 0.999f, Decoded::frequencyIndex, 10, "680Hz" },
        DecodeCase { Product::tarnvel, "Frequency", 1.0f, Decoded::frequencyIndex, 11, "1kHz" },
        DecodeCase { Product::tarnvel, "Type", 0.7f, Decoded::filterType, 0, "Butterworth" },
        DecodeCase { Product::tarnvel, "Type", 1.0f, Decoded::filterType, 1, "Bessel" },
        DecodeCase { Product::tarnvel, "Slope", 0.0f, Decoded::slopeSections, 1, "6dB" },
        DecodeCase { Product::tarnvel, "Slope", 0.35f, Decoded::slopeSections, 2, "12dB" },
        DecodeCase { Product::tarnvel, "Slope", 0.68f, Decoded::slopeSections, 3, "18dB" },
        DecodeCase { Product::tarnvel, "Slope", 0.999f, Decoded::slopeSections, 3, "18dB" },
        DecodeCase { Product::tarnvel, "Slope", 1.0f, Decoded::slopeSections, 4, "24dB" },
        DecodeCase { Product::tarnvel, "Bypass", 1.0f, Decoded::nothing, 0, "On" },
        DecodeCase { Product::tarnvel, "Bypass", 0.5f, Decoded::nothing, 0, "On" },
        DecodeCase { Product::tarnvel, "Bypass", 1.0e-6f, Decoded::nothing, 0, "On" },
        DecodeCase { Product::tarnvel, "Bypass", 0.0f, Decoded::nothing, 0, "Off" }));

class NonFiniteValue : public ::testing::TestWithParam<DecodeCase>
{
};

TEST_P (NonFiniteValue, ChangesNothingAndItsTextIsTheRangeStart)
{
    const auto c = GetParam();
    ParameterOwner owner (variantOf (c.product));
    auto& parameter = owner.parameter (c.parameter);
    // A finite value first, so a rejected set has a known value and setting that must survive it.
    parameter.setValue (0.75f);
    const auto settingBefore = c.field != Decoded::nothing ? read (owner, c.field) : 0;

    // Cleared after the 0.75 set, so a raised flag here could only come from the non-finite set.
    owner.filtersDirty = false;
    const auto storesBefore = parameter.getStoreCount();
    parameter.setValue (c.value);

    EXPECT_EQ (parameter.getValue(), 0.75f) << "the value before stays";
    EXPECT_FALSE (owner.filtersDirty.load());
    EXPECT_EQ (parameter.getStoreCount(), storesBefore) << "nothing was stored";
    if (c.field != Decoded::nothing)
    {
        EXPECT_EQ (read (owner, c.field), settingBefore);
    }

    // A host may still ask for the text of such a value.
    EXPECT_EQ (parameter.getText (c.value, 2), juce::String (c.expectedText));
}

// The expected texts show NaN and -infinity named as the range start and +infinity as the range
// end, for example Miradel frequency at infinity gives "1kHz" and Tarnvel Bypass at infinity gives
// "On".
INSTANTIATE_TEST_SUITE_P (
    Parameters,
    NonFiniteValue,
    ::testing::Values (
        DecodeCase { Product::miradel, "Frequency", notANumber, Decoded::frequencyIndex, 0, "12Hz" },
        DecodeCase { Product::miradel, "Frequency", infinity, Decoded::frequencyIndex, 0, "1kHz" },
        DecodeCase { Product::miradel, "Slope", notANumber, Decoded::filterOrder, 0, "12dB" },
        DecodeCase { Product::miradel, "Mute Mid", notANumber, Decoded::nothing, 0, "Off" },
        DecodeCase { Product::miradel, "Type", -infinity, Decoded::filterType, 0, "Butterworth" },
        DecodeCase { Product::tarnvel, "Slope", notANumber, Decoded::slopeSections, 0, "6dB" },
        DecodeCase { Product::tarnvel, "Frequency", notANumber, Decoded::frequencyIndex, 0, "12Hz" },
        DecodeCase { Product::tarnvel, "Bypass", notANumber, Decoded::nothing, 0, "Off" },
        DecodeCase { Product::tarnvel, "Bypass", infinity, Decoded::nothing, 0, "On" }));

//==============================================================================
TEST (Parameters, OnOffTextsBelongToEachProductsOwnSwitch)
{
    // Miradel's variant does not know "Bypass", Tarnvel's does not know "Mute Mid":
    // those fall back to the number and the label.
    MiradelAudioProcessor miradel;
    // Built on the real Miradel processor: 1.0 on a 0..1 range shows as the plain number 1, a
    // space, then the label u.
    veskon::VK_NewFloatParameter foreignSwitch (miradel, veskon::miradelParameterVariant, "X", "Bypass", { 0.0f, 1.0f }, "u");
    EXPECT_EQ (foreignSwitch.getText (1.0f, 10), "1 u");

    ParameterOwner tarnvel (veskon::tarnvelParameterVariant);
    // On a 0 to 10 range the normalized 0.25 shows as 2.5, followed by a space and the empty
    // label.
    veskon::VK_NewFloatParameter tarnvelMute (tarnvel, veskon::tarnvelParameterVariant, "X", "Mute Mid", { 0.0f, 10.0f }, "");
    EXPECT_EQ (tarnvelMute.getText (0.25f, 10), "2.5 ");
}

TEST (Parameters, KindIsTheTrimmedNameComparedExactly)
{
    ParameterOwner owner (veskon::miradelParameterVariant);
    // Both are extra parameters on the same owner, so a name that is recognised writes into the
    // owner's frequencyIndex just as its own Frequency parameter does.
    veskon::VK_NewFloatParameter padded (owner, veskon::miradelParameterVariant, "P", "  Frequency ", { 0.0f, 11.0f }, "");
    veskon::VK_NewFloatParameter lowerCase (owner, veskon::miradelParameterVariant, "L", "frequency", { 0.0f, 11.0f }, "");

    padded.setValue (1.0f);
    EXPECT_EQ (owner.frequencyIndex.load(), 11);
    EXPECT_EQ (padded.getName (3), "  Frequency ") << "the name is never shortened or trimmed";

    // Set to 4 beforehand, so a 4 still there after setting 0.0 proves the lower-case name decoded
    // nothing, since a decode would give index 0.
    owner.frequencyIndex = 4;
    lowerCase.setValue (0.0f);
    EXPECT_EQ (owner.frequencyIndex.load(), 4) << "a differently cased name decodes nothing";
    EXPECT_EQ (lowerCase.getText (0.0f, 10), "0 ");
}

//==============================================================================
namespace
{
struct TypedTextCase
{
    Product product;
    const char* parameter;
    const char* text;
    Decoded field;
    int expectedSetting;
};

std::ostream& operator<< (std::ostream& out, const TypedTextCase& c)
{
    return out << (c.product == Product::miradel ? "Miradel " : "Tarnvel ") << c.parameter << " \"" << c.text << "\"";
}

// Every text each product can display: the fixed switch, type and slope texts, then the twelve
// frequency steps for both products, 38 cases in all.
std::vector<TypedTextCase> everyDisplayText()
{
    std::vector<TypedTextCase> cases {
        { Product::miradel, "Mute Mid", "Off", Decoded::nothing, 0 },
        { Product::miradel, "Mute Mid", "On", Decoded::nothing, 0 },
        { Product::miradel, "Type", "Butterworth", Decoded::filterType, 0 },
        { Product::miradel, "Type", "Bessel", Decoded::filterType, 1 },
        { Product::miradel, "Slope", "12dB", Decoded::filterOrder, 2 },
        { Product::miradel, "Slope", "24dB", Decoded::filterOrder, 4 },
        { Product::tarnvel, "Bypass", "Off", Decoded::nothing, 0 },
        { Product::tarnvel, "Bypass", "On", Decoded::nothing, 0 },
        { Product::tarnvel, "Type", "Butterworth", Decoded::filterType, 0 },
        { Product::tarnvel, "Type", "Bessel", Decoded::filterType, 1 },
        { Product::tarnvel, "Slope", "6dB", Decoded::slopeSections, 1 },
        { Product::tarnvel, "Slope", "12dB", Decoded::slopeSections, 2 },
        { Product::tarnvel, "Slope", "18dB", Decoded::slopeSections, 3 },
        { Product::tarnvel, "Slope", "24dB", Decoded::slopeSections, 4 },
    };

    // Position i in this list is the text of frequency step i, so each case's expected setting is
    // its index.
    static const char* const frequencies[] { "12Hz", "22Hz", "33Hz", "47Hz", "68Hz", "100Hz",
                                             "150Hz", "220Hz", "330Hz", "470Hz", "680Hz", "1kHz" };
    for (auto product : { Product::miradel, Product::tarnvel })
        for (int index = 0; index < 12; ++index)
            cases.push_back ({ product, "Frequency", frequencies[index], Decoded::frequencyIndex, index });

    return cases;
}

/** The typed text as a user might enter it: other letter case, a space before the unit. */
juce::StringArray spellingsOf (const juce::String& text)
{
    juce::StringArray spellings { text, text.toLowerCase(), text.toUpperCase() };
    // The first k, H or d, matched case-sensitively, which in these texts starts a unit: "12Hz"
    // gives 2, "1kHz" gives 1, "24dB" gives 2, and the type and switch texts contain none and give
    // -1.
    const auto unitStart = text.indexOfAnyOf ("kHd");

    // Only when a digit comes right before the unit, so "12Hz" also yields "12 hz" and "1kHz"
    // yields "1 khz"; unitStart > 0 also rules out -1.
    if (unitStart > 0 && juce::CharacterFunctions::isDigit (text[unitStart - 1]))
        spellings.add (text.substring (0, unitStart) + " " + text.substring (unitStart).toLowerCase());

    return spellings;
}

class TypedTexts : public ::testing::TestWithParam<TypedTextCase>
{
};
} // namespace

TEST_P (TypedTexts, EveryDisplayTextComesBackAsItsOwnValue)
{
    const auto c = GetParam();
    ParameterOwner owner (variantOf (c.product));
    auto& parameter = owner.parameter (c.parameter);

    for (const auto& typed : spellingsOf (c.text))
    {
        SCOPED_TRACE (typed);
        const auto value = parameter.getValueForText (typed);

        // Each spelling must parse to a value whose text is the canonical one, so case and a space
        // before the unit are ignored when parsing.
        EXPECT_EQ (parameter.getText (value, 20), juce::String (c.text));
        // Setting the parsed value shows that the text and the filter agree, even for Miradel,
        // whose text truncates while its decode rounds.
        parameter.setValue (value);
        if (c.field != Decoded::nothing)
        {
            EXPECT_EQ (read (owner, c.field), c.expectedSetting) << "the filter runs the setting the text names";
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Parameters, TypedTexts, ::testing::ValuesIn (everyDisplayText()));

TEST (Parameters, ValueForOtherTextReadsTheLeadingNumber)
{
    MiradelAudioProcessor miradel;
    // 5.5 / 11 = 0.5; "-2" clamps to 0; "1000Hz" is not one of the step texts, so its leading 1000
    // is read and clamps to 1; a type name the parameter doesn't know gives 0.
    EXPECT_EQ (miradel.frequencyParameter->getValueForText ("  5.5"), 0.5f);
    EXPECT_EQ (miradel.frequencyParameter->getValueForText ("-2"), 0.0f);
    EXPECT_EQ (miradel.frequencyParameter->getValueForText ("1000Hz"), 1.0f) << "not a step's text: read as a number";
    EXPECT_EQ (miradel.typeParameter->getValueForText ("Chebyshev"), 0.0f);

    // Non-finite, overflowing and empty texts must still give a normalized value for every
    // parameter; a NaN result fails the check, because both comparisons are false.
    for (const auto* text : { "nan", "NaN", "-nan", "inf", "-inf", "1e99", "" })
    {
        for (auto* parameter : miradel.getVeskonParameters())
        {
            const auto value = parameter->getValueForText (text);
            EXPECT_TRUE (value >= 0.0f && value <= 1.0f) << parameter->getName (20) << " \"" << text << "\" gives " << value;
        }
    }
}

TEST (Parameters, HostSeesContinuousUnlabelledParameters)
{
    MiradelAudioProcessor miradel;
    ParameterOwner tarnvel (veskon::tarnvelParameterVariant);

    // Both the real Miradel processor and the Tarnvel owner are checked through the base type, so
    // every parameter of either product is covered.
    for (auto* owner : { (veskon::VK_AudioProcessor*) &miradel, (veskon::VK_AudioProcessor*) &tarnvel })
    {
        for (auto* parameter : owner->getVeskonParameters())
        {
            EXPECT_EQ (parameter->getNumSteps(), juce::AudioProcessor::getDefaultNumParameterSteps());
            EXPECT_FALSE (parameter->isDiscrete());
            EXPECT_FALSE (parameter->isBoolean());
            EXPECT_TRUE (parameter->isAutomatable());
            EXPECT_FALSE (parameter->isMetaParameter());
            EXPECT_EQ (parameter->getLabel(), "");
        }
    }
}

TEST (Parameters, DefaultsAreAppliedAtConstruction)
{
    // Every Miradel default is 0, which names the first text of each parameter and decodes the
    // slope to order 2.
    MiradelAudioProcessor miradel;
    for (auto* parameter : miradel.getVeskonParameters())
    {
        EXPECT_EQ (parameter->getDefaultValue(), 0.0f);
        EXPECT_EQ (parameter->getValue(), 0.0f);
    }
    EXPECT_EQ (miradel.muteMidParameter->getCurrentValueAsText(), "Off");
    EXPECT_EQ (miradel.typeParameter->getCurrentValueAsText(), "Butterworth");
    EXPECT_EQ (miradel.frequencyParameter->getCurrentValueAsText(), "12Hz");
    EXPECT_EQ (miradel.slopeParameter->getCurrentValueAsText(), "12dB");
    EXPECT_EQ (miradel.filterOrder.load(), 2);

    ParameterOwner tarnvel (veskon::tarnvelParameterVariant);
    auto& slope = tarnvel.parameter ("Slope");
    // (2 - 1) / 3 for Tarnvel's default of two sections on its 1 to 4 range, which decodes back to
    // slopeSections 2 and the text "12dB".
    EXPECT_FLOAT_EQ (slope.getDefaultValue(), 1.0f / 3.0f);
    EXPECT_EQ (tarnvel.slopeSections.load(), 2);
    EXPECT_EQ (slope.getCurrentValueAsText(), "12dB");
}

TEST (Parameters, SetValueNeitherAllocatesNorLocks)
{
    // Skipped where allocations are not counted, as in sanitizer builds.
    if (! testing_support::allocationsAreCounted())
        GTEST_SKIP() << "sanitizer build";

    MiradelAudioProcessor miradel;
    ParameterOwner tarnvel (veskon::tarnvelParameterVariant);
    // Started after both owners are built, so only the setValue calls below are measured: three
    // values per parameter on each product.
    testing_support::ScopedAllocationCounter counter;

    for (auto* owner : { (veskon::VK_AudioProcessor*) &miradel, (veskon::VK_AudioProcessor*) &tarnvel })
        for (auto* parameter : owner->getVeskonParameters())
            for (float value : { 0.75f, 0.0f, 1.0f })
                parameter->setValue (value);

    EXPECT_EQ (counter.allocations(), 0);
    EXPECT_EQ (counter.frees(), 0);
    EXPECT_EQ (counter.locks(), 0);
}
