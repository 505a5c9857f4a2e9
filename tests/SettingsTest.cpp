/*
 * Tests how the settings store reads, rewrites and saves a product's settings file, with every
 * folder under the fixture's temporary root. The table-driven test puts chosen file text in the
 * Settings folder, builds a PluginSettings, calls loadSettings, and then checks both the store's
 * members and the file's bytes. expectedFileText rebuilds the writer's exact layout, so a
 * rewritten file is compared as text. Other tests cover hostile files and paths, which save
 * targets are written and what saveSettings reports, a save and load round trip, and the default
 * file written when a processor is built. Each test must create the Settings folder itself,
 * because without it the store writes nothing.
 */
#include "HostileDocuments.h"
#include "SettingsRootFixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
using testing_support::SettingsRootFixture;

constexpr juce::uint32 miradelCode = 0x566B4D72; // 'VkMr'
constexpr juce::uint32 tarnvelCode = 0x566B5476; // 'VkTv'

// The fixed names for one product: the display name and code passed to the PluginSettings
// constructor, and the root element name the writer uses.
struct ProductNames
{
    const char* displayName;
    juce::uint32 code;
    const char* settingsRoot;
};

// The name must match exactly. Any other text, "tarnvel" included, gets the other product's names.
ProductNames namesOf (const juce::String& product)
{
    if (product == "Tarnvel")
        return { "Tarnvel", tarnvelCode, "VSKPLG_1449874550_Plugin_Settings" };

    return { "Miradel", miradelCode, "VSKPLG_1449872754_Plugin_Settings" };
}

/** The folders and flags that a settings file holds. */
struct SettingsValues
{
    // The store's folder members, and the fixture's expectations for them, end in "/". That is why
    // the default paths are compared with a trailing separator.
    juce::String presetsPath, samplesPath, settingsPath, irFilesPath;
    // Flags are written as "1" or "0".
    bool newsfeedDisabled = false;
    bool usingLegacyParameters = false;
    /** The written child element, e.g. <CUSTOM_SETTINGS a="1"/>; empty for none. */
    juce::String customChild;
};

/** The exact text of a settings file as the writer lays it out: the
    declaration, CR LF line ends, and a new line after each attribute that
    takes the line past 60 characters. The folders under the test root are
    long enough that each path attribute ends its line. */
juce::String expectedFileText (const ProductNames& names, const SettingsValues& values)
{
    // The root name varies by product, and the continuation indent is derived from its length.
    const juce::String rootName (names.settingsRoot);
    // Each continued line gets CR LF and then root length plus one spaces. For the 33-character
    // root name that is 34 spaces, then the attribute's own leading space, so continued attributes
    // line up under pluginName after "<" and the name.
    const auto newLine = "\r\n" + juce::String::repeatedString (" ", rootName.length() + 1);
    // Returns the attribute value with its quotes, for example "1".
    const auto flag = [] (bool on)
    { return on ? "\"1\"" : "\"0\""; };

    // The writer always emits settingsVersion 3, whatever version was read. pluginName,
    // settingsVersion and presetsPath share the first line, and newsfeedDisabled and
    // usingLegacyParameters share the last.
    auto text = juce::String ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n")
                + "<" + rootName + " pluginName=\"" + names.displayName + "\" settingsVersion=\"3\""
                + " presetsPath=\"" + values.presetsPath + "\""
                + newLine + " samplesPath=\"" + values.samplesPath + "\""
                + newLine + " settingsPath=\"" + values.settingsPath + "\""
                + newLine + " irFilesPath=\"" + values.irFilesPath + "\""
                + newLine + " newsfeedDisabled=" + flag (values.newsfeedDisabled)
                + " usingLegacyParameters=" + flag (values.usingLegacyParameters);

    // With no custom child the root element closes itself.
    if (values.customChild.isEmpty())
        return text + "/>\r\n";

    // The one custom child goes on its own line, indented two spaces, and is followed by a closing
    // tag with the same root name.
    return text + ">\r\n  " + values.customChild + "\r\n</" + rootName + ">\r\n";
}

// Joins name=value pairs with ";" in the set's own order, so the tests check order as well as
// content. An empty value gives "alpha=", and an empty set gives "".
juce::String customSettingsAsText (const juce::NamedValueSet& settings)
{
    juce::StringArray pairs;

    for (const auto& entry : settings)
        pairs.add (entry.name.toString() + "=" + entry.value.toString());

    return pairs.joinIntoString (";");
}

// Says whether the file must still hold exactly the bytes the test wrote, or exactly the text the
// writer produces for the expected values.
enum class FileAfterLoading
{
    unchanged,
    rewritten
};

// One row of the load table: the file put on disk, and every member and file outcome expected
// after loadSettings.
struct SettingsFileCase
{
    // Also used as the test name, so it must hold only letters, digits and underscores.
    const char* description;
    const char* product;  // whose settings are loaded
    const char* fileName; // in the default settings folder; nullptr: no file
    const char* content;  // "{root}" stands for the test's root folder
    // Expected members; a null path means the product's default folder.
    const char* presetsPath;
    const char* samplesPath;
    const char* settingsPath;
    const char* irFilesPath;
    // The version read from the file, or 0 when the attribute is absent. Where the file is left
    // alone the store keeps 3.
    int loadedSettingsVersion;
    bool newsfeedDisabled;
    bool usingLegacyParameters;
    const char* customSettings; // "name=value;..." in list order
    // For the missing-file row, rewritten means loading writes a new default file.
    FileAfterLoading fileAfter;
    // Only compared when fileAfter is rewritten. The file's Custom_Settings comes back as
    // CUSTOM_SETTINGS.
    const char* customChildWritten;
};

std::ostream& operator<< (std::ostream& stream, const SettingsFileCase& settingsCase)
{
    return stream << settingsCase.description;
}

// Rows where the file is left unchanged expect every default, so the store takes nothing from a
// file it rejects. In the version-2 row settingsPath is null because the file's value equals the
// default folder.
const SettingsFileCase settingsFileCases[] = {
    { "MissingFileIsWrittenWithDefaults", "Miradel", nullptr, nullptr,
      nullptr, nullptr, nullptr, nullptr, 3, false, false, "", FileAfterLoading::rewritten, "" },

    { "Version2IsReadAndRewrittenAsVersion3", "Miradel", "Miradel.vks",
      R"(<?xml version="1.0" encoding="UTF-8"?>
<VSKPLG_1449872754_Plugin_Settings pluginName="Miradel" settingsVersion="2"
  presetsPath="{root}/Elsewhere/Presets/" samplesPath="{root}/Elsewhere/Samples/"
  settingsPath="{root}/Veskon/Settings/" irFilesPath="{root}/Elsewhere/IRs/"
  newsfeedDisabled="1" usingLegacyParameters="1"/>)",
      "{root}/Elsewhere/Presets/", "{root}/Elsewhere/Samples/", nullptr, "{root}/Elsewhere/IRs/",
      2, true, true, "", FileAfterLoading::rewritten, "" },

    { "NoVersionIsReadAsZeroAndRewritten", "Miradel", "Miradel.vks",
      R"(<VSKPLG_1449872754_Plugin_Settings pluginName="Miradel" presetsPath="{root}/Elsewhere/Presets/"/>)",
      "{root}/Elsewhere/Presets/", nullptr, nullptr, nullptr, 0, false, false, "", FileAfterLoading::rewritten, "" },

    { "MiradelFileCopiedAsTarnvelsIsLeftAlone", "Tarnvel", "Tarnvel.vks",
      R"(<VSKPLG_1449872754_Plugin_Settings pluginName="Miradel" settingsVersion="2" presetsPath="{root}/Elsewhere/Presets/"/>)",
      nullptr, nullptr, nullptr, nullptr, 3, false, false, "", FileAfterLoading::unchanged, "" },

    { "OlderRootNameIsDeletedAndReplacedByDefaults", "Miradel", "Miradel.vks",
      R"(<1449872754_Plugin_Settings pluginName="Miradel" settingsVersion="3" presetsPath="{root}/Elsewhere/Presets/"/>)",
      nullptr, nullptr, nullptr, nullptr, 3, false, false, "", FileAfterLoading::rewritten, "" },

    { "OlderRootNameOfTheOtherProductIsLeftAlone", "Tarnvel", "Tarnvel.vks",
      R"(<1449872754_Plugin_Settings pluginName="Miradel" settingsVersion="2"/>)",
      nullptr, nullptr, nullptr, nullptr, 3, false, false, "", FileAfterLoading::unchanged, "" },

    { "LowerCaseRootIsAccepted", "Miradel", "Miradel.vks",
      R"(<vskplg_1449872754_plugin_settings pluginName="Miradel" settingsVersion="3" presetsPath="{root}/Elsewhere/Presets/"/>)",
      "{root}/Elsewhere/Presets/", nullptr, nullptr, nullptr, 3, false, false, "", FileAfterLoading::unchanged, "" },

    { "LowerCasePluginNameIsIgnored", "Miradel", "Miradel.vks",
      R"(<VSKPLG_1449872754_Plugin_Settings pluginName="miradel" settingsVersion="2" presetsPath="{root}/Elsewhere/Presets/"/>)",
      nullptr, nullptr, nullptr, nullptr, 3, false, false, "", FileAfterLoading::unchanged, "" },

    { "MissingPluginNameIsIgnored", "Miradel", "Miradel.vks",
      R"(<VSKPLG_1449872754_Plugin_Settings settingsVersion="1" presetsPath="{root}/Elsewhere/Presets/"/>)",
      nullptr, nullptr, nullptr, nullptr, 3, false, false, "", FileAfterLoading::unchanged, "" },

    { "AttributeNamesAreComparedExactly", "Miradel", "Miradel.vks",
      R"(<VSKPLG_1449872754_Plugin_Settings pluginName="Miradel" settingsVersion="3" PresetsPath="{root}/Elsewhere/Presets/" NewsfeedDisabled="1"/>)",
      nullptr, nullptr, nullptr, nullptr, 3, false, false, "", FileAfterLoading::unchanged, "" },

    { "EmptyPresetsPathIsKept", "Miradel", "Miradel.vks",
      R"(<VSKPLG_1449872754_Plugin_Settings pluginName="Miradel" settingsVersion="3" presetsPath=""/>)",
      "", nullptr, nullptr, nullptr, 3, false, false, "", FileAfterLoading::unchanged, "" },

    { "SettingsPathElsewhereIsReadAndTheFileStays", "Miradel", "Miradel.vks",
      R"(<VSKPLG_1449872754_Plugin_Settings pluginName="Miradel" settingsVersion="3" settingsPath="{root}/Other/Settings/"/>)",
      nullptr, nullptr, "{root}/Other/Settings/", nullptr, 3, false, false, "", FileAfterLoading::unchanged, "" },

    { "CustomSettingsAreKeptInOrder", "Miradel", "Miradel.vks",
      R"(<VSKPLG_1449872754_Plugin_Settings pluginName="Miradel" settingsVersion="2"><Custom_Settings a="1" b="x"/></VSKPLG_1449872754_Plugin_Settings>)",
      nullptr, nullptr, nullptr, nullptr, 2, false, false, "a=1;b=x", FileAfterLoading::rewritten, R"(<CUSTOM_SETTINGS a="1" b="x"/>)" },

    { "FlagSkipsLeadingBlanks", "Miradel", "Miradel.vks",
      R"(<VSKPLG_1449872754_Plugin_Settings pluginName="Miradel" settingsVersion="3" newsfeedDisabled="  yes" usingLegacyParameters="no"/>)",
      nullptr, nullptr, nullptr, nullptr, 3, true, false, "", FileAfterLoading::unchanged, "" },

    { "FlagsTakeTheirFirstCharacter", "Tarnvel", "Tarnvel.vks",
      R"(<VSKPLG_1449874550_Plugin_Settings pluginName="Tarnvel" settingsVersion="3" newsfeedDisabled="True" usingLegacyParameters="0 but 1"/>)",
      nullptr, nullptr, nullptr, nullptr, 3, true, false, "", FileAfterLoading::unchanged, "" },

    { "NotXmlIsLeftAlone", "Miradel", "Miradel.vks",
      "pluginName=\"Miradel\" settingsVersion=\"2\" <<< not XML",
      nullptr, nullptr, nullptr, nullptr, 3, false, false, "", FileAfterLoading::unchanged, "" },

    { "TruncatedXmlIsLeftAlone", "Miradel", "Miradel.vks",
      R"(<VSKPLG_1449872754_Plugin_Settings pluginName="Miradel" settingsVersion="2" presetsPath="{root}/Else)",
      nullptr, nullptr, nullptr, nullptr, 3, false, false, "", FileAfterLoading::unchanged, "" },

    { "FileCutBetweenAttributesIsLeftAlone", "Miradel", "Miradel.vks",
      R"(<VSKPLG_1449872754_Plugin_Settings pluginName="Miradel" settingsVersion="2" presetsPath="{root}/Elsewhere/Presets/" )",
      nullptr, nullptr, nullptr, nullptr, 3, false, false, "", FileAfterLoading::unchanged, "" },

    // JUCE's reader expands this entity until the stack overflows.
    { "DocumentTypeIsLeftAlone", "Miradel", "Miradel.vks",
      R"(<!DOCTYPE z [p q <!ENTITY a "xxx&a;">]><VSKPLG_1449872754_Plugin_Settings pluginName="Miradel" settingsVersion="2" presetsPath="&a;"/>)",
      nullptr, nullptr, nullptr, nullptr, 3, false, false, "", FileAfterLoading::unchanged, "" },

    { "EmptyFileIsLeftAlone", "Miradel", "Miradel.vks", "",
      nullptr, nullptr, nullptr, nullptr, 3, false, false, "", FileAfterLoading::unchanged, "" },

    { "ForeignRootIsLeftAlone", "Miradel", "Miradel.vks",
      R"(<Miradel_Preset pluginName="Miradel" settingsVersion="1"/>)",
      nullptr, nullptr, nullptr, nullptr, 3, false, false, "", FileAfterLoading::unchanged, "" },
};

// Adds root substitution and default-path lookup to the temporary-root fixture for each table row.
class SettingsFile : public SettingsRootFixture, public ::testing::WithParamInterface<SettingsFileCase>
{
protected:
    // Replaces every "{root}" with the root path, which has no trailing separator, so
    // "{root}/Elsewhere/" becomes root + "/Elsewhere/".
    juce::String withRoot (const juce::String& text) const { return text.replace ("{root}", rootPath()); }

    // A null row path means "whatever default the store computed", so the expectations follow the
    // store's own defaults rather than repeating them.
    juce::String expectedPath (const char* path, const juce::String& defaultPath) const
    {
        return path == nullptr ? defaultPath : withRoot (path);
    }
};

TEST_P (SettingsFile, MembersAfterLoadingAndTheFileOnDisk)
{
    const auto& settingsCase = GetParam();
    const auto names = namesOf (settingsCase.product);
    const auto product = juce::String (names.displayName);
    // The folder must exist before loading; with no Settings folder the store writes nothing.
    ASSERT_TRUE (settingsFolder().createDirectory());

    // The file checked afterwards is always the product's own name plus ".vks", whatever name the
    // row wrote to.
    const auto file = settingsFolder().getChildFile (juce::String (names.displayName) + ".vks");
    juce::String contentWritten;

    // With no file, contentWritten stays empty.
    if (settingsCase.fileName != nullptr)
    {
        contentWritten = withRoot (settingsCase.content);
        // With asUnicode false, no header bytes and a null line-ending argument, the text is
        // written as given, so an unchanged file can be compared byte for byte.
        ASSERT_TRUE (settingsFolder().getChildFile (settingsCase.fileName).replaceWithText (contentWritten, false, false, nullptr));
    }

    veskon::PluginSettings settings (names.displayName, names.code);
    settings.loadSettings();

    // rootFolder has no trailing separator, while every default folder has one.
    const auto makerFolder = rootPath() + "/Veskon";
    EXPECT_EQ (settings.rootFolder, rootPath());
    EXPECT_EQ (settings.defaultSettingsFolder, makerFolder + "/Settings/");
    EXPECT_EQ (settings.defaultPresetsFolder, makerFolder + "/Presets/" + product + "/");
    EXPECT_EQ (settings.defaultSamplesFolder, makerFolder + "/Samples/" + product + "/");
    EXPECT_EQ (settings.defaultIrFilesFolder, makerFolder + "/IRs/" + product + "/");
    EXPECT_EQ (settings.settingsFileName, product + ".vks");

    // Built from the store's defaults and the row, and used both for the member checks and, when
    // rewritten, for the expected file text.
    SettingsValues expected;
    expected.presetsPath = expectedPath (settingsCase.presetsPath, settings.defaultPresetsFolder);
    expected.samplesPath = expectedPath (settingsCase.samplesPath, settings.defaultSamplesFolder);
    expected.settingsPath = expectedPath (settingsCase.settingsPath, settings.defaultSettingsFolder);
    expected.irFilesPath = expectedPath (settingsCase.irFilesPath, settings.defaultIrFilesFolder);
    expected.newsfeedDisabled = settingsCase.newsfeedDisabled;
    expected.usingLegacyParameters = settingsCase.usingLegacyParameters;
    expected.customChild = settingsCase.customChildWritten;

    EXPECT_EQ (settings.presetsPath, expected.presetsPath);
    EXPECT_EQ (settings.samplesPath, expected.samplesPath);
    EXPECT_EQ (settings.settingsPath, expected.settingsPath);
    EXPECT_EQ (settings.irFilesPath, expected.irFilesPath);
    EXPECT_EQ (settings.loadedSettingsVersion, settingsCase.loadedSettingsVersion);
    EXPECT_EQ (settings.newsfeedDisabled, settingsCase.newsfeedDisabled);
    EXPECT_EQ (settings.usingLegacyParameters, settingsCase.usingLegacyParameters);
    EXPECT_EQ (customSettingsAsText (settings.customSettings), juce::String (settingsCase.customSettings));

    // An empty presetsPath must leave presetsFolder as a default juce::File, so that case is
    // checked on its own.
    if (expected.presetsPath.isEmpty())
        EXPECT_EQ (settings.presetsFolder, juce::File());
    else
        EXPECT_EQ (settings.presetsFolder, juce::File (expected.presetsPath));

    // The file exists in every row: either the test put it there or loading wrote it.
    ASSERT_TRUE (file.existsAsFile());

    // Rewritten files are compared with the exact writer layout for the expected values, so they
    // hold version 3 and the values just read.
    if (settingsCase.fileAfter == FileAfterLoading::unchanged)
        EXPECT_EQ (file.loadFileAsString(), contentWritten);
    else
        EXPECT_EQ (file.loadFileAsString(), expectedFileText (names, expected));

    // Nothing but the product's own file is written.
    EXPECT_EQ (settingsFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
}

// Rows are named by their description.
INSTANTIATE_TEST_SUITE_P (Files, SettingsFile, ::testing::ValuesIn (settingsFileCases), [] (const auto& testInfo)
                          { return std::string (testInfo.param.description); });

// No extra state; it exists so the TEST_F cases get their own suite name.
class SettingsStore : public SettingsRootFixture
{
};

//==============================================================================
/** A settings file that is hostile as a document or as a path. */
struct HostileSettingsCase
{
    // Used as the test name.
    std::string name;
    // Creates the hostile file or path at the given location and reports whether that worked.
    std::function<bool (const juce::File& file)> put;
};

std::ostream& operator<< (std::ostream& stream, const HostileSettingsCase& settingsCase)
{
    return stream << settingsCase.name;
}

// Makes one case for each hostile document, and one for each of three hostile path kinds.
std::vector<HostileSettingsCase> hostileSettingsCases()
{
    std::vector<HostileSettingsCase> cases;

    for (const auto& document : testing_support::hostileDocuments())
        cases.push_back ({ document.name, [&document] (const juce::File& file)
                           {
                               // Each document carries the real root name and attributes that
                               // differ from the defaults, so any value read from it would show in
                               // the checks for presetsPath and newsfeedDisabled.
                               const auto text = document.make (namesOf ("Miradel").settingsRoot, "pluginName=\"Miradel\" settingsVersion=\"2\" presetsPath=\"/elsewhere/\" newsfeedDisabled=\"1\"");
                               return file.replaceWithData (text.data(), text.size());
                           } });

    // Here describe(kind) supplies the test name and makeHostilePath creates the entry.
    for (const auto kind : { testing_support::HostilePath::fifo, testing_support::HostilePath::symlinkToDevZero, testing_support::HostilePath::devNull })
        cases.push_back ({ testing_support::describe (kind), [kind] (const juce::File& file)
                           { return testing_support::makeHostilePath (file, kind); } });

    return cases;
}

class HostileSettingsFile : public SettingsRootFixture, public ::testing::WithParamInterface<HostileSettingsCase>
{
};

// Loading must finish, take nothing from the file and never rewrite it.
TEST_P (HostileSettingsFile, IsLeftAloneAndTheDefaultsStay)
{
    ASSERT_TRUE (settingsFolder().createDirectory());
    const auto file = settingsFolder().getChildFile ("Miradel.vks");
    ASSERT_TRUE (GetParam().put (file));
    // Modification time and size are taken before loading, so a rewrite shows up even if the text
    // were the same.
    const auto modified = file.getLastModificationTime();
    const auto size = file.getSize();

    veskon::PluginSettings settings ("Miradel", miradelCode);
    // loadSettings runs inside the helper, which also receives the file. The test expects true
    // from it.
    EXPECT_TRUE (testing_support::finishesWithoutBlocking (file, [&]
                                                           { settings.loadSettings(); }));

    EXPECT_EQ (settings.presetsPath, rootPath() + "/Veskon/Presets/Miradel/");
    // 3 is the value the store keeps when it reads nothing, as in the table's rejected rows.
    EXPECT_EQ (settings.loadedSettingsVersion, 3);
    EXPECT_FALSE (settings.newsfeedDisabled);
    EXPECT_EQ (file.getLastModificationTime(), modified) << "not rewritten";
    EXPECT_EQ (file.getSize(), size);
    // Only the hostile entry itself may be in the folder.
    EXPECT_EQ (settingsFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
}

// Case names come straight from the document or path description.
INSTANTIATE_TEST_SUITE_P (Files, HostileSettingsFile, ::testing::ValuesIn (hostileSettingsCases()), [] (const auto& testInfo)
                          { return testInfo.param.name; });

// The store never creates the Settings folder: loading writes nothing, and saveSettings returns
// false until the folder exists.
TEST_F (SettingsStore, MissingSettingsFolderWritesNothingAndKeepsDefaults)
{
    veskon::PluginSettings settings ("Miradel", miradelCode);
    settings.loadSettings();

    EXPECT_EQ (settings.presetsPath, rootPath() + "/Veskon/Presets/Miradel/");
    EXPECT_EQ (settings.settingsPath, rootPath() + "/Veskon/Settings/");
    EXPECT_EQ (settings.loadedSettingsVersion, 3);
    EXPECT_FALSE (settings.newsfeedDisabled);
    EXPECT_TRUE (allFilesBelowRoot().isEmpty());

    settings.newsfeedDisabled = true;
    EXPECT_FALSE (settings.saveSettings());
    EXPECT_TRUE (allFilesBelowRoot().isEmpty());

    // Once the folder exists the same store saves and says so.
    ASSERT_TRUE (settingsFolder().createDirectory());
    // The same store then saves and returns true, with no reload needed.
    EXPECT_TRUE (settings.saveSettings());
}

// A settingsPath outside the default folder makes the save write identical text to both places.
TEST_F (SettingsStore, SettingsPathElsewhereGetsTheSaveAndTheDefaultFileToo)
{
    ASSERT_TRUE (settingsFolder().createDirectory());
    const auto otherFolder = root.getChildFile ("Other").getChildFile ("Settings");
    ASSERT_TRUE (otherFolder.createDirectory());

    const auto defaultFile = settingsFolder().getChildFile ("Miradel.vks");
    const juce::String content = "<VSKPLG_1449872754_Plugin_Settings pluginName=\"Miradel\" settingsVersion=\"3\" settingsPath=\""
                                 + otherFolder.getFullPathName() + "/\"/>";
    ASSERT_TRUE (defaultFile.replaceWithText (content, false, false, nullptr));

    veskon::PluginSettings settings ("Miradel", miradelCode);
    settings.loadSettings();
    settings.newsfeedDisabled = true;
    EXPECT_TRUE (settings.saveSettings());

    // Aggregate order follows SettingsValues: the presets, samples, settings and IR folders, then
    // newsfeedDisabled, usingLegacyParameters and customChild.
    SettingsValues expected { settings.defaultPresetsFolder, settings.defaultSamplesFolder, otherFolder.getFullPathName() + "/", settings.defaultIrFilesFolder, true, false, {} };
    EXPECT_EQ (otherFolder.getChildFile ("Miradel.vks").loadFileAsString(), expectedFileText (namesOf ("Miradel"), expected));
    // The default file also records the other settingsPath, which is how the next load finds the
    // redirect.
    EXPECT_EQ (defaultFile.loadFileAsString(), expectedFileText (namesOf ("Miradel"), expected));

    // Reading uses the default folder, so what was saved comes back.
    veskon::PluginSettings reloaded ("Miradel", miradelCode);
    reloaded.loadSettings();
    EXPECT_TRUE (reloaded.newsfeedDisabled);
    // The redirect is kept as written, with a trailing "/".
    EXPECT_EQ (reloaded.settingsPath, otherFolder.getFullPathName() + "/");
}

// Each row sets where settingsPath points and which folders exist, and says what saveSettings
// should report and which files should appear.
struct SaveTargetCase
{
    const char* description;
    const char* settingsPath; // "{root}" stands for the test's root folder
    bool defaultFolderExists;
    bool otherFolderExists;
    bool reportedWritten;
    bool defaultFileWritten;
    bool otherFileWritten;
};

std::ostream& operator<< (std::ostream& stream, const SaveTargetCase& saveCase)
{
    return stream << saveCase.description;
}

// Together the rows show that true is reported only when every file that applies was written. An
// empty, relative or default settingsPath has the default file as its only target.
// "OtherFolderMissing" writes the default file and still reports false.
const SaveTargetCase saveTargetCases[] = {
    { "DefaultFolder", "{root}/Veskon/Settings/", true, false, true, true, false },
    { "DefaultFolderMissing", "{root}/Veskon/Settings/", false, false, false, false, false },
    { "OtherFolder", "{root}/Other/", true, true, true, true, true },
    { "OtherFolderMissing", "{root}/Other/", true, false, false, true, false },
    { "OtherFolderOnlyExists", "{root}/Other/", false, true, false, false, true },
    { "EmptyPathWritesTheDefaultOnly", "", true, false, true, true, false },
    { "RelativePathWritesTheDefaultOnly", "./", true, false, true, true, false },
};

class SettingsSaveTarget : public SettingsRootFixture, public ::testing::WithParamInterface<SaveTargetCase>
{
};

TEST_P (SettingsSaveTarget, WritesWhereItMayAndReportsWhetherItDid)
{
    const auto& saveCase = GetParam();
    const auto otherFolder = root.getChildFile ("Other");
    const auto workingFolder = root.getChildFile ("Host working folder");
    ASSERT_TRUE (workingFolder.createDirectory());

    if (saveCase.defaultFolderExists)
    {
        ASSERT_TRUE (settingsFolder().createDirectory());
    }

    if (saveCase.otherFolderExists)
    {
        ASSERT_TRUE (otherFolder.createDirectory());
    }

    veskon::PluginSettings settings ("Miradel", miradelCode);
    settings.loadSettings();
    // Set after loading, so the value from the file or the default is overridden for the save.
    settings.settingsPath = juce::String (saveCase.settingsPath).replace ("{root}", rootPath());
    settings.usingLegacyParameters = true;

    const auto previousWorkingFolder = juce::File::getCurrentWorkingDirectory();
    // Switched only around the save, and restored before any check, so later tests see the
    // original working directory.
    workingFolder.setAsCurrentWorkingDirectory();
    const bool written = settings.saveSettings();
    previousWorkingFolder.setAsCurrentWorkingDirectory();

    EXPECT_EQ (written, saveCase.reportedWritten);
    EXPECT_EQ (settingsFolder().getChildFile ("Miradel.vks").existsAsFile(), saveCase.defaultFileWritten);
    EXPECT_EQ (otherFolder.getChildFile ("Miradel.vks").existsAsFile(), saveCase.otherFileWritten);
    EXPECT_EQ (workingFolder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}

INSTANTIATE_TEST_SUITE_P (Folders, SettingsSaveTarget, ::testing::ValuesIn (saveTargetCases), [] (const auto& testInfo)
                          { return std::string (testInfo.param.description); });

// A save followed by a fresh load returns the saved values, custom settings included.
TEST_F (SettingsStore, SavedValuesAreReadBackByTheNextLoad)
{
    ASSERT_TRUE (settingsFolder().createDirectory());

    veskon::PluginSettings settings ("Tarnvel", tarnvelCode);
    settings.loadSettings();
    // The path ends in "/", and presetsFolder holds the same folder without it.
    settings.presetsPath = rootPath() + "/My Presets/";
    settings.usingLegacyParameters = true;
    settings.customSettings.set ("zeta", "last");
    settings.customSettings.set ("alpha", "");
    // The result is not checked here, because the folder exists and the reload proves the write.
    settings.saveSettings();

    veskon::PluginSettings reloaded ("Tarnvel", tarnvelCode);
    reloaded.loadSettings();
    EXPECT_EQ (reloaded.presetsPath, rootPath() + "/My Presets/");
    EXPECT_EQ (reloaded.presetsFolder, juce::File (rootPath() + "/My Presets"));
    EXPECT_TRUE (reloaded.usingLegacyParameters);
    EXPECT_FALSE (reloaded.newsfeedDisabled);
    EXPECT_EQ (reloaded.loadedSettingsVersion, 3);
    EXPECT_EQ (customSettingsAsText (reloaded.customSettings), "zeta=last;alpha=");
}

// Building a processor loads its settings. With the folder present and no file there, that writes
// the product's default file.
TEST_F (SettingsStore, ConstructingEachProductWritesItsOwnDefaultFile)
{
    ASSERT_TRUE (settingsFolder().createDirectory());

    for (const auto& product : testing_support::allProducts())
    {
        SCOPED_TRACE (product.name);
        const auto processor = product.create();
        const auto& settings = processor->settings;

        // Every member at its default, with no custom child.
        SettingsValues expected { settings.defaultPresetsFolder, settings.defaultSamplesFolder, settings.defaultSettingsFolder, settings.defaultIrFilesFolder, false, false, {} };
        EXPECT_EQ (settingsFolder().getChildFile (juce::String (product.name) + ".vks").loadFileAsString(),
                   expectedFileText (namesOf (product.name), expected));
        // Equals the fixture's Veskon/Presets/<product> folder, which is the default presets path
        // without its trailing "/".
        EXPECT_EQ (settings.presetsFolder, presetsFolder (product.name));
    }
}

} // namespace
