/*
 * Checks how a processor picks up its default preset while it is being constructed. Each test
 * writes files under the settings root that SettingsRootFixture provides, then creates a
 * processor. It then compares the parameter values and preset name with either the preset's values
 * or each parameter's own default. DefaultPreset runs every product against a table of file
 * placements and contents, HostileDefaultPreset against malformed documents and special files that
 * must not stall construction, and DefaultPresetFolder against the presetsPath kept in a settings
 * file. Files must exist before creation; PresetReloadingMiradel exposes findInitPreset so the
 * lookup can run a second time.
 */
#include "HostileDocuments.h"
#include "SettingsRootFixture.h"

#include <gtest/gtest.h>

namespace
{
using testing_support::ProductUnderTest;
using testing_support::SettingsRootFixture;
using testing_support::valuesOf;

/** A preset file as the maker ships it, under the given root element name. */
juce::String presetText (const ProductUnderTest& product, const juce::String& rootName)
{
    // The switch, Type, Frequency and Slope attributes give the four numbers of presetValues.
    // CurrentWidth and CurrentHeight are included so the test can show that a preset never changes
    // the editor size. The CRLF line ends match the shipped text.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<" + rootName
           + " presetName=\"Init\" majorVersion=\"1\" minorVersion=\"3\" revisionVersion=\"0\"\r\n    "
           + product.switchAttribute + "=\"1.0\" Type=\"1.0\" Frequency=\"0.5\" Slope=\"1.0\" CurrentWidth=\"300\" CurrentHeight=\"780\"/>\r\n";
}

// What valuesOf must report once presetText's file is applied, in the order the four attributes
// are written.
const std::vector<float> presetValues { 1.0f, 1.0f, 0.5f, 1.0f };

// Reads each parameter's own default, in getVeskonParameters() order, so a rejected preset can be
// checked against valuesOf without per-product numbers.
std::vector<float> defaultsOf (const veskon::VK_AudioProcessor& processor)
{
    std::vector<float> values;

    for (const auto* parameter : processor.getVeskonParameters())
        values.push_back (parameter->getDefaultValue());

    return values;
}

// What writePreset puts at a case's path. Every kind except ownRoot and lowerCaseOwnRoot must be
// rejected, leaving the defaults in place.
enum class Content
{
    ownRoot,
    lowerCaseOwnRoot,
    otherProductsRoot,
    // Attribute text with no element around it.
    notXml,
    // The preset text cut off before Slope, so its element is never closed.
    cutShort,
    // A DOCTYPE whose entity refers to itself, used as the presetName value.
    documentType,
    empty,
    // A directory standing where the preset file should be.
    folder
};

// One row of presetCases: where the file goes, what it holds, and whether construction must apply
// it.
struct PresetCase
{
    const char* description;
    const char* path; // below the product's presets folder
    Content content;
    // True only when the processor must end with presetValues and the preset name Init.
    bool applied;
};

// Lets gtest print a case by its description in failure messages.
std::ostream& operator<< (std::ostream& stream, const PresetCase& presetCase)
{
    return stream << presetCase.description;
}

// Only a file named exactly 00 - INIT.vkp, one folder below the presets folder (hidden folders
// count), is taken. Its root name must match the product's own, ignoring letter case. Every other
// row breaks one of these conditions and expects the defaults.
const PresetCase presetCases[] = {
    { "OneLevelDown", "Factory/00 - INIT.vkp", Content::ownRoot, true },
    { "InAHiddenFolder", ".hidden/00 - INIT.vkp", Content::ownRoot, true },
    { "RootNameInLowerCase", "Factory/00 - INIT.vkp", Content::lowerCaseOwnRoot, true },
    { "DirectlyInThePresetsFolder", "00 - INIT.vkp", Content::ownRoot, false },
    { "TwoLevelsDown", "Factory/Sub/00 - INIT.vkp", Content::ownRoot, false },
    { "OtherExtension", "Factory/00 - INIT.xml", Content::ownRoot, false },
    { "NoExtension", "Factory/00 - INIT", Content::ownRoot, false },
    { "NameInOtherLetterCase", "Factory/00 - init.vkp", Content::ownRoot, false },
    { "NameWithMoreText", "Factory/00 - INIT 2.vkp", Content::ownRoot, false },
    { "OtherProductsRoot", "Factory/00 - INIT.vkp", Content::otherProductsRoot, false },
    { "NotXml", "Factory/00 - INIT.vkp", Content::notXml, false },
    { "CutShort", "Factory/00 - INIT.vkp", Content::cutShort, false },
    { "SelfReferringEntity", "Factory/00 - INIT.vkp", Content::documentType, false },
    { "EmptyFile", "Factory/00 - INIT.vkp", Content::empty, false },
    { "FolderWithThePresetsName", "Factory/00 - INIT.vkp", Content::folder, false },
};

class DefaultPreset : public SettingsRootFixture, public ::testing::WithParamInterface<std::tuple<ProductUnderTest, PresetCase>>
{
protected:
    // Parent folders are made first. An ASSERT inside the lambda or the switch returns only from
    // that scope, so the calling test records the failure and still runs on.
    void writePreset (const ProductUnderTest& product, const PresetCase& presetCase) const
    {
        const auto file = presetsFolder (product.name).getChildFile (presetCase.path);
        ASSERT_TRUE (file.getParentDirectory().createDirectory());

        const auto write = [&file] (const juce::String& text)
        { ASSERT_TRUE (file.replaceWithText (text, false, false, nullptr)); };

        switch (presetCase.content)
        {
            case Content::ownRoot: write (presetText (product, product.stateRootName)); break;
            // Only the root name's letter case changes, and the processor must still accept it.
            case Content::lowerCaseOwnRoot: write (presetText (product, juce::String (product.stateRootName).toLowerCase())); break;
            // A well-formed preset of the other product, which this product must refuse.
            case Content::otherProductsRoot: write (presetText (product, testing_support::otherProduct (product).stateRootName)); break;
            case Content::notXml: write ("presetName=\"Init\" Frequency=\"0.5\""); break;
            case Content::cutShort: write (presetText (product, product.stateRootName).upToFirstOccurrenceOf (" Slope", false, false)); break;
            // Drops the XML declaration so the DOCTYPE comes first, and puts the self-referring
            // entity into presetName. The preset must not be applied.
            case Content::documentType: write ("<!DOCTYPE z [p q <!ENTITY a \"xxx&a;\">]>" + presetText (product, product.stateRootName).fromFirstOccurrenceOf ("?>", false, false).replace ("Init", "&a;")); break;
            case Content::empty: write ({}); break;
            // A directory takes the preset's exact path, so something with that name exists but is
            // not a file.
            case Content::folder: ASSERT_TRUE (file.createDirectory()); break;
        }
    }
};

TEST_P (DefaultPreset, IsAppliedAtConstructionOnlyWhenFoundAndValid)
{
    const auto& product = std::get<0> (GetParam());
    const auto& presetCase = std::get<1> (GetParam());
    writePreset (product, presetCase);

    // The lookup runs during creation, so the file has to be in place before this call.
    const auto processor = product.create();

    if (presetCase.applied)
    {
        EXPECT_EQ (valuesOf (*processor), presetValues);
        EXPECT_EQ (processor->getPresetName(), "Init");
    }
    else
    {
        EXPECT_EQ (valuesOf (*processor), defaultsOf (*processor));
        EXPECT_EQ (processor->getPresetName(), "");
    }

    // A preset never sets the editor size.
    EXPECT_EQ (processor->currentWidth.load(), 200);
    EXPECT_EQ (processor->currentHeight.load(), 520);

    // The first prepare keeps what construction left: the preset or the defaults.
    const auto beforePrepare = valuesOf (*processor);
    // The rate and block size are arbitrary. The point is that the first prepare must leave the
    // parameters as construction set them.
    processor->prepareToPlay (44100.0, 256);
    EXPECT_EQ (valuesOf (*processor), beforePrepare);
}

// Every product is crossed with every row. The test name joins the product name and the case
// description, so both must consist only of characters gtest accepts in names.
INSTANTIATE_TEST_SUITE_P (Layouts, DefaultPreset, ::testing::Combine (::testing::ValuesIn (testing_support::allProducts()), ::testing::ValuesIn (presetCases)), [] (const auto& testInfo)
                          { return std::string (std::get<0> (testInfo.param).name) + "_" + std::get<1> (testInfo.param).description; });

//==============================================================================
/** What a default preset can be besides a document: a pipe, a device or a folder. */
struct HostilePreset
{
    const char* name;
    // Puts the hostile thing at the given path and returns whether that worked, which the test
    // asserts.
    std::function<bool (const juce::File& file, const ProductUnderTest& product)> put;
};

std::ostream& operator<< (std::ostream& stream, const HostilePreset& preset)
{
    return stream << preset.name;
}

std::vector<HostilePreset> hostilePresets()
{
    std::vector<HostilePreset> presets;

    // Each hostile document is built around the product's own root name and the same values as
    // presetText, so only the document's shape can make the lookup fail.
    for (const auto& document : testing_support::hostileDocuments())
        presets.push_back ({ document.name, [&document] (const juce::File& file, const ProductUnderTest& product)
                             {
                                 const auto attributes = std::string ("presetName=\"Init\" ") + product.switchAttribute + "=\"1.0\" Type=\"1.0\" Frequency=\"0.5\" Slope=\"1.0\"";
                                 const auto text = document.make (product.stateRootName, attributes);
                                 return file.replaceWithData (text.data(), text.size());
                             } });

    // Then three special paths take the file's place. Reading a pipe with no writer can wait
    // forever, and /dev/zero never ends, so these check that construction neither blocks nor
    // applies anything.
    for (const auto kind : { testing_support::HostilePath::fifo, testing_support::HostilePath::symlinkToDevZero, testing_support::HostilePath::devNull })
        presets.push_back ({ testing_support::describe (kind), [kind] (const juce::File& file, const ProductUnderTest&)
                             { return testing_support::makeHostilePath (file, kind); } });

    return presets;
}

class HostileDefaultPreset : public SettingsRootFixture, public ::testing::WithParamInterface<std::tuple<ProductUnderTest, HostilePreset>>
{
};

TEST_P (HostileDefaultPreset, LeavesTheDefaultsWithoutBlocking)
{
    const auto& product = std::get<0> (GetParam());
    const auto file = presetsFolder (product.name).getChildFile ("Factory/00 - INIT.vkp");
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    ASSERT_TRUE (std::get<1> (GetParam()).put (file, product));

    std::unique_ptr<veskon::VK_AudioProcessor> processor;
    // The processor is created inside finishesWithoutBlocking, and its values are checked only
    // after that call reports back.
    EXPECT_TRUE (testing_support::finishesWithoutBlocking (file, [&]
                                                           { processor = product.create(); }));

    // Stops before dereferencing if creation did not leave a processor.
    ASSERT_NE (processor, nullptr);
    EXPECT_EQ (valuesOf (*processor), defaultsOf (*processor));
    EXPECT_EQ (processor->getPresetName(), "");
}

INSTANTIATE_TEST_SUITE_P (Presets, HostileDefaultPreset, ::testing::Combine (::testing::ValuesIn (testing_support::allProducts()), ::testing::ValuesIn (hostilePresets())), [] (const auto& testInfo)
                          { return std::string (std::get<0> (testInfo.param).name) + "_" + std::get<1> (testInfo.param).name; });

class DefaultPresetValues : public SettingsRootFixture, public ::testing::WithParamInterface<ProductUnderTest>
{
};

TEST_P (DefaultPresetValues, ThatAreNotFiniteNumbersTakeTheDefaults)
{
    const auto& product = GetParam();
    const auto file = presetsFolder (product.name).getChildFile ("Factory/00 - INIT.vkp");
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    // Every value is a non-finite spelling. The name Init is still taken, so the file counts as
    // found, yet each parameter must fall back to its default rather than hold NaN or infinity.
    ASSERT_TRUE (file.replaceWithText (juce::String ("<") + product.stateRootName + " presetName=\"Init\" " + product.switchAttribute
                                       + "=\"nan\" Type=\"inf\" Frequency=\"-nan\" Slope=\"-inf\"/>"));

    const auto processor = product.create();
    EXPECT_EQ (processor->getPresetName(), "Init");
    EXPECT_EQ (valuesOf (*processor), defaultsOf (*processor));
}

INSTANTIATE_TEST_SUITE_P (Presets, DefaultPresetValues, ::testing::ValuesIn (testing_support::allProducts()), [] (const auto& testInfo)
                          { return std::string (testInfo.param.name); });

//==============================================================================
class DefaultPresetFolder : public SettingsRootFixture
{
protected:
    // Writes the product's settings file with the given text as presetsPath, pasted into the
    // attribute as it is, so the tests pass plain paths.
    void writeSettingsWithPresetsPath (const juce::String& presetsPath) const
    {
        ASSERT_TRUE (settingsFolder().createDirectory());
        const juce::String text = "<VSKPLG_1449872754_Plugin_Settings pluginName=\"Miradel\" settingsVersion=\"3\" presetsPath=\""
                                  + presetsPath + "\"/>";
        ASSERT_TRUE (settingsFolder().getChildFile ("Miradel.vks").replaceWithText (text, false, false, nullptr));
    }

    // Every DefaultPresetFolder test uses the first product, whose settings file and preset root
    // names are written out literally.
    const ProductUnderTest& miradel = testing_support::allProducts()[0];
};

TEST_F (DefaultPresetFolder, PresetsPathFromTheSettingsFileIsSearched)
{
    const auto custom = root.getChildFile ("My Presets");
    writeSettingsWithPresetsPath (custom.getFullPathName() + "/");

    // The default folder holds a preset too, but it is not the one in use.
    const auto inDefaultFolder = presetsFolder ("Miradel").getChildFile ("Factory/00 - INIT.vkp");
    ASSERT_TRUE (inDefaultFolder.getParentDirectory().createDirectory());
    // A preset name other than Init would show that the default folder was read instead of the
    // custom one.
    ASSERT_TRUE (inDefaultFolder.replaceWithText ("<Miradel_Preset presetName=\"Default folder\"/>", false, false, nullptr));

    const auto inCustomFolder = custom.getChildFile ("Mine/00 - INIT.vkp");
    ASSERT_TRUE (inCustomFolder.getParentDirectory().createDirectory());
    // The custom folder holds the real preset one level down, in Mine, as the lookup requires.
    ASSERT_TRUE (inCustomFolder.replaceWithText (presetText (miradel, "Miradel_Preset"), false, false, nullptr));

    const auto processor = miradel.create();
    EXPECT_EQ (processor->getPresetName(), "Init");
    EXPECT_EQ (valuesOf (*processor), presetValues);
}

TEST_F (DefaultPresetFolder, EmptyPresetsPathFindsNothing)
{
    writeSettingsWithPresetsPath ({});

    const auto processor = miradel.create();
    // An empty presetsPath must leave an empty File rather than resolve to some folder.
    EXPECT_EQ (processor->settings.presetsFolder, juce::File());
    EXPECT_EQ (processor->getPresetName(), "");
    EXPECT_EQ (valuesOf (*processor), defaultsOf (*processor));
}

TEST_F (DefaultPresetFolder, MissingPresetsFolderLeavesTheDefaults)
{
    const auto processor = miradel.create();
    // Nothing was written here, so creation must neither make the presets folder nor change the
    // defaults.
    EXPECT_FALSE (presetsFolder ("Miradel").exists());
    EXPECT_EQ (processor->getPresetName(), "");
    EXPECT_EQ (valuesOf (*processor), defaultsOf (*processor));
}

/** Miradel with its default-preset lookup open to a second run, so that the
    preset can meet values other than the construction defaults. */
class PresetReloadingMiradel : public MiradelAudioProcessor
{
public:
    using MiradelAudioProcessor::findInitPreset;
};

TEST_F (DefaultPresetFolder, PresetAttributesMissingTakeDefaults)
{
    const auto file = presetsFolder ("Miradel").getChildFile ("Factory/00 - INIT.vkp");
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    // Only Frequency is given and there is no presetName. The name stays empty, but Frequency
    // still takes 1.0 and every other parameter takes its default.
    ASSERT_TRUE (file.replaceWithText ("<Miradel_Preset Frequency=\"1.0\"/>", false, false, nullptr));

    PresetReloadingMiradel processor;
    // The defaults with Frequency at 1.0; the other three parameters default to 0.
    const std::vector<float> expected { 0.0f, 0.0f, 1.0f, 0.0f };
    EXPECT_EQ (valuesOf (processor), expected);
    EXPECT_EQ (processor.getPresetName(), "");

    // At construction the defaults are in force anyway; away from them, a
    // missing attribute must still bring its parameter back to the default.
    for (auto* parameter : processor.getVeskonParameters())
        parameter->setValueNotifyingHost (0.75f);

    // Running the lookup again after every parameter is set to 0.75 shows that missing attributes
    // are reset to their defaults, not left as they were.
    processor.findInitPreset();
    EXPECT_EQ (valuesOf (processor), expected);
    // The derived filter state follows the parameters as well: with Type and Slope back at 0,
    // filterType is 0 and filterOrder is 2.
    EXPECT_EQ (processor.filterType.load(), 0);
    EXPECT_EQ (processor.filterOrder.load(), 2);
}

} // namespace
