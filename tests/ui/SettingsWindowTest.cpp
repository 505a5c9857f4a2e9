/*
 * Drives the settings window of each product through clicks, against a settings file written
 * before the processor is created. Folder choices and alerts never reach the system: the window
 * gets a chooser factory that records each title and returns a FakeFolderChoice, whose lifetime
 * marks the open question, and an alert launcher that records the options. Each test builds a
 * processor that loads the file, then an editor that owns the window bound to the processor's
 * settings store. It checks what the window shows, what a save or cancel writes, and what a newly
 * created processor reads back. A separate test checks how one path row formats a chosen folder.
 */
#include "PanelTestSupport.h"
#include "QuendaLookAndFeel.h"
#include "SettingsRootFixture.h"
#include "UiTestSupport.h"
#include "VK_SettingsWindow.h"

#include <gtest/gtest.h>

namespace
{
using testing_support::ProductUnderTest;

/** Stands in for the system's folder chooser: records each question and lets
    the test answer the open one. */
struct FolderChooserLog
{
    // Counts of choices begun and ended, and each title asked with; every FakeFolderChoice updates
    // these from its constructor and destructor.
    int started = 0;
    int ended = 0;
    juce::StringArray titles;
    /** The open question's callback; empty once the question ended. */
    veskon::FolderChosenCallback openCallback;

    // Delivers an answer to the open choice; the fatal assertion returns from this helper only, so
    // a test with no open choice records a failure and does not call an empty callback.
    void answer (const juce::File& folder)
    {
        ASSERT_TRUE (openCallback != nullptr) << "no folder choice is open";
        openCallback (folder);
    }
};

class FakeFolderChoice : public veskon::FolderChoice
{
public:
    // Made by the chooser factory for each question; it counts the start and keeps the callback
    // until it is destroyed.
    FakeFolderChoice (FolderChooserLog& logToUse, veskon::FolderChosenCallback callback)
        : log (logToUse)
    {
        ++log.started;
        log.openCallback = std::move (callback);
    }

    // Destruction ends the question, after which answer fails; tests use this to show that a
    // replaced or abandoned choice can no longer change a row.
    ~FakeFolderChoice() override
    {
        ++log.ended;
        log.openCallback = nullptr;
    }

private:
    FolderChooserLog& log;
};

/** The editor of a product as far as the settings window sees it: it owns the
    window, and the window reaches the processor's settings store. */
struct EditorWithSettingsWindow
{
    // Members are built in order: look and feel, the 200×346 editor window, then the settings
    // window bound to the editor, the store and the product's name; they are destroyed in reverse,
    // so the settings window goes before the editor.
    EditorWithSettingsWindow (veskon::PluginSettings& store, const juce::String& productName, FolderChooserLog& chooserLog, std::vector<juce::MessageBoxOptions>& alerts)
        : editor (200, 346),
          window (editor, store, productName)
    {
        // Away from the screen's edges, so that the centred window fits on Xvfb's small screen.
        editor.setTopLeftPosition (150, 60);
        // The editor gets the custom look and feel; a test checks that the settings panel does not
        // inherit it.
        editor.setLookAndFeel (&lookAndFeel);
        // Each browse records its title and returns a FakeFolderChoice holding the callback, so a
        // test answers through chooserLog.
        window.setFolderChooser ([&chooserLog] (const juce::String& title, veskon::FolderChosenCallback callback)
                                 {
                                     chooserLog.titles.add (title);
                                     return std::make_unique<FakeFolderChoice> (chooserLog, std::move (callback)); });
        // Alerts are recorded and not shown, so tests can read their title, message, icon and
        // buttons.
        window.setAlertLauncher ([&alerts] (const juce::MessageBoxOptions& options)
                                 { alerts.push_back (options); });
    }

    // Detaches the editor from lookAndFeel, which as the first member is destroyed last.
    ~EditorWithSettingsWindow() { editor.setLookAndFeel (nullptr); }

    QuendaLookAndFeel lookAndFeel;
    ui_testing::EditorStandIn editor;
    veskon::VK_SettingsWindow window;
};

void click (juce::Component& component)
{
    // Clicks at the component's local centre, for example (40, 12) for the 80×24 save button.
    ui_testing::clickThroughPeer (component, component.getLocalBounds().getCentre().toFloat());
}

int desktopWindowsNamed (const juce::String& name)
{
    // Counts top-level desktop components with the given name; 0 while no settings window has been
    // opened.
    int count = 0;
    auto& desktop = juce::Desktop::getInstance();

    for (int i = 0; i < desktop.getNumComponents(); ++i)
        count += desktop.getComponent (i)->getName() == name ? 1 : 0;

    return count;
}

/** A product whose settings file holds values away from the defaults in
    every place the window does not show, with its settings window open. */
class SettingsWindowTest : public testing_support::SettingsRootFixture, public ::testing::WithParamInterface<ProductUnderTest>
{
protected:
    // Writes the settings file, then creates the processor and asserts it read the samples path
    // and legacy flag; both are away from the defaults, so the assertions prove the file was
    // loaded.
    void SetUp() override
    {
        ASSERT_TRUE (settingsFolder().createDirectory());
        ASSERT_TRUE (settingsFile().replaceWithText (initialFileText(), false, false, nullptr));

        processor = GetParam().create();
        ASSERT_EQ (store().samplesPath, samplesFolder());
        ASSERT_TRUE (store().usingLegacyParameters);
        // The editor comes after the processor because its window holds the processor's store.
        editor = std::make_unique<EditorWithSettingsWindow> (store(), GetParam().name, chooserLog, alerts);
    }

    void TearDown() override
    {
        // Editor first, so the window is gone before the store it refers to.
        editor.reset();
        processor.reset();
    }

    juce::String product() const { return GetParam().name; }
    juce::File settingsFile() const { return settingsFolder().getChildFile (product() + ".vks"); }
    // The samples path written into the file and expected back from the store and the samples row.
    juce::String samplesFolder() const { return rootPath() + "/Samples Elsewhere/"; }

    // The root element's name depends on the product; the file holds samplesPath,
    // usingLegacyParameters and a CUSTOM_SETTINGS child the window never shows, which the save
    // tests check are kept.
    juce::String initialFileText() const
    {
        const juce::String rootName (product() == "Miradel" ? "VSKPLG_1449872754_Plugin_Settings" : "VSKPLG_1449874550_Plugin_Settings");
        return "<" + rootName + " pluginName=\"" + product() + "\" settingsVersion=\"3\" samplesPath=\"" + samplesFolder()
               + "\" usingLegacyParameters=\"1\"><CUSTOM_SETTINGS a=\"1\" b=\"x\"/></" + rootName + ">";
    }

    std::unique_ptr<juce::XmlElement> readFile (const juce::File& file) const
    {
        // A missing or malformed file gives nullptr with a non-fatal failure naming the path, so
        // callers still check for nullptr.
        auto xml = juce::parseXML (file);
        EXPECT_NE (xml, nullptr) << file.getFullPathName();
        return xml;
    }

    veskon::PluginSettings& store() { return processor->settings; }
    veskon::VK_SettingsWindow& window() { return editor->window; }

    /** Opens the window; the test stops here unless the window and its content exist. */
    void openWindow()
    {
        // A fatal assertion here returns only from openWindow, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop the test.
        window().open();
        ASSERT_NE (editor->window.getWindow(), nullptr) << "the window did not open";
        ASSERT_NE (editor->window.getPanel(), nullptr) << "the window has no content";
    }

    /** The content and the desktop window, once openWindow has found them. */
    veskon::SettingsGUI& panel() { return *editor->window.getPanel(); }
    veskon::VK_SettingsDocumentWindow& documentWindow() { return *editor->window.getWindow(); }

    /** Opens the window, asks the presets row for a folder and answers it. */
    void choosePresetsFolder (const juce::File& folder)
    {
        ASSERT_NO_FATAL_FAILURE (openWindow());
        // The presets row's browse button opens one choice, which is answered at once with the
        // folder.
        click (panel().presetsRow.browseButton);
        chooserLog.answer (folder);
    }

    FolderChooserLog chooserLog;
    std::vector<juce::MessageBoxOptions> alerts;
    std::unique_ptr<veskon::VK_AudioProcessor> processor;
    std::unique_ptr<EditorWithSettingsWindow> editor;
};

TEST_P (SettingsWindowTest, NothingReachesTheDesktopUntilOpened)
{
    // The fixture's editor stand-in is on the desktop; the window is not.
    const auto peersBefore = juce::ComponentPeer::getNumPeers();
    EXPECT_EQ (desktopWindowsNamed ("Settings"), 0);
    EXPECT_EQ (window().getWindow(), nullptr);
    EXPECT_EQ (window().getPanel(), nullptr);
    EXPECT_FALSE (window().isOnDesktop());

    ASSERT_NO_FATAL_FAILURE (openWindow());
    EXPECT_EQ (desktopWindowsNamed ("Settings"), 1);
    // Opening adds exactly one peer, the settings window's own.
    EXPECT_EQ (juce::ComponentPeer::getNumPeers(), peersBefore + 1);

    // Opening again shows the same window.
    documentWindow().closeButtonPressed();
    ASSERT_NO_FATAL_FAILURE (openWindow());
    EXPECT_EQ (desktopWindowsNamed ("Settings"), 1);
    EXPECT_EQ (juce::ComponentPeer::getNumPeers(), peersBefore + 1);
}

TEST_P (SettingsWindowTest, DesktopWindowIsNamedGreyAndClosableOnly)
{
    ASSERT_NO_FATAL_FAILURE (openWindow());
    auto& desktopWindow = documentWindow();

    EXPECT_EQ (desktopWindow.getName(), "Settings");
    // A grey background, the system's title bar, and of the title-bar buttons only close.
    EXPECT_EQ (desktopWindow.getBackgroundColour(), juce::Colour (0xFF808080));
    EXPECT_TRUE (desktopWindow.isUsingNativeTitleBar());
    EXPECT_TRUE (desktopWindow.isOnDesktop());
    EXPECT_NE (desktopWindow.getPeer(), nullptr);

    const auto flags = desktopWindow.getDesktopWindowStyleFlags();
    EXPECT_NE (flags & juce::ComponentPeer::windowHasCloseButton, 0);
    EXPECT_EQ (flags & juce::ComponentPeer::windowHasMinimiseButton, 0);
    EXPECT_EQ (flags & juce::ComponentPeer::windowHasMaximiseButton, 0);

    // The editor's look and feel stays on the editor.
    EXPECT_EQ (&panel().getLookAndFeel(), &juce::LookAndFeel::getDefaultLookAndFeel());
    EXPECT_EQ (&panel().presetsRow.getLookAndFeel(), &juce::LookAndFeel::getDefaultLookAndFeel());
}

TEST_P (SettingsWindowTest, FixedTextsAndLayout)
{
    ASSERT_NO_FATAL_FAILURE (openWindow());
    auto& gui = panel();
    // The panel is 400×300 at the window's origin; the table gives each part's bounds in its
    // parent, the last three inside the presets row.
    EXPECT_EQ (gui.getBounds(), juce::Rectangle<int> (0, 0, 400, 300));

    EXPECT_EQ (gui.headingLabel.getText(), "PATHS");
    EXPECT_EQ (gui.noteLabel.getText(), "(Please restart the plugin after saving)");
    EXPECT_EQ (gui.noteLabel.getName(), "noteLabel");
    EXPECT_EQ (gui.saveButton.getButtonText(), "Save");
    EXPECT_EQ (gui.saveButton.getName(), "saveButton");
    EXPECT_EQ (gui.cancelButton.getButtonText(), "Cancel");
    EXPECT_EQ (gui.cancelButton.getName(), "cancelButton");
    EXPECT_EQ (gui.newsfeedToggle.getButtonText(), "Disable Newsfeed");
    EXPECT_EQ (gui.legacyParametersToggle.getButtonText(), "Use Legacy Parameters");

    const struct
    {
        juce::Component& component;
        juce::Rectangle<int> bounds;
    } places[] {
        { gui.headingLabel, { 0, 10, 400, 15 } },
        { gui.noteLabel, { 0, 25, 400, 15 } },
        { gui.settingsRow, { 0, 50, 400, 30 } },
        { gui.presetsRow, { 0, 80, 400, 30 } },
        { gui.samplesRow, { 0, 140, 400, 30 } },
        { gui.irFilesRow, { 0, 170, 400, 30 } },
        { gui.legacyParametersToggle, { 10, 190, 200, 20 } },
        { gui.newsfeedToggle, { 10, 220, 200, 20 } },
        { gui.saveButton, { 110, 260, 80, 24 } },
        { gui.cancelButton, { 200, 260, 80, 24 } },
        { gui.presetsRow.pathLabel, { 8, 8, 64, 24 } },
        { gui.presetsRow.pathField, { 80, 8, 240, 24 } },
        { gui.presetsRow.browseButton, { 336, 8, 31, 24 } },
    };

    for (const auto& place : places)
        EXPECT_EQ (place.component.getBounds(), place.bounds) << place.component.getName();

    // All four rows share a read-only single-line field with no caret and a browse button labelled
    // with three dots.
    for (auto* row : { &gui.settingsRow, &gui.presetsRow, &gui.samplesRow, &gui.irFilesRow })
    {
        EXPECT_EQ (row->browseButton.getButtonText(), "...");
        EXPECT_TRUE (row->pathField.isReadOnly());
        EXPECT_FALSE (row->pathField.isMultiLine());
        EXPECT_FALSE (row->pathField.isCaretVisible());
    }
}

TEST_P (SettingsWindowTest, RowsAndCheckBoxesComeFromTheStoreWhenFirstOpened)
{
    // A change to the store before the window is first opened shows in it...
    store().irFilesPath = "/before opening/";
    ASSERT_NO_FATAL_FAILURE (openWindow());
    auto& gui = panel();
    // Expected label, path and visibility per row: the settings and samples rows are hidden,
    // presets and IR shown, and each path ends in a slash.
    const struct
    {
        veskon::pathSetting& row;
        const char* name;
        juce::String path;
        bool visible;
    } rows[] {
        { gui.settingsRow, "Settings:", rootPath() + "/Veskon/Settings/", false },
        { gui.presetsRow, "Presets:", rootPath() + "/Veskon/Presets/" + product() + "/", true },
        { gui.samplesRow, "Samples:", samplesFolder(), false },
        { gui.irFilesRow, "IR:", "/before opening/", true },
    };

    // ...later ones do not reach the window, however often it opens.
    documentWindow().closeButtonPressed();
    // Changed while the window is hidden; the reopened panel still shows the first values and an
    // unticked newsfeed box.
    store().presetsPath = "/changed/";
    store().newsfeedDisabled = true;
    ASSERT_NO_FATAL_FAILURE (openWindow());

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        EXPECT_EQ (row.row.pathLabel.getText(), row.name);
        EXPECT_EQ (row.row.currentPath, row.path);
        EXPECT_EQ (row.row.pathField.getText(), row.path);
        EXPECT_EQ (row.row.isVisible(), row.visible);
    }

    // The newsfeed box is shown; the legacy box is hidden yet ticked from the file's
    // usingLegacyParameters.
    EXPECT_TRUE (gui.newsfeedToggle.isVisible());
    EXPECT_FALSE (gui.newsfeedToggle.getToggleState());
    EXPECT_FALSE (gui.legacyParametersToggle.isVisible());
    EXPECT_TRUE (gui.legacyParametersToggle.getToggleState());
}

TEST_P (SettingsWindowTest, OpensOnTopCentredOnTheEditorAtThePanelsSize)
{
    ASSERT_NO_FATAL_FAILURE (openWindow());
    auto& desktopWindow = documentWindow();

    EXPECT_TRUE (desktopWindow.isVisible());
    // Always on top, with the panel as content and exactly the panel's 400×300 size.
    EXPECT_TRUE (desktopWindow.isAlwaysOnTop());
    EXPECT_EQ (desktopWindow.getContentComponent(), &panel());
    EXPECT_EQ (desktopWindow.getWidth(), 400);
    EXPECT_EQ (desktopWindow.getHeight(), 300);
    // The 200×346 editor at (150, 60) has its screen centre at (250, 233), and the window's centre
    // must match it.
    EXPECT_EQ (desktopWindow.getScreenBounds().getCentre(), editor->editor.getScreenBounds().getCentre());

    // Opened again after the editor moved, it centres on the editor again.
    desktopWindow.closeButtonPressed();
    // Moved to (170, 70), centre (270, 243); reopening must follow the editor.
    editor->editor.setTopLeftPosition (170, 70);
    ASSERT_NO_FATAL_FAILURE (openWindow());
    EXPECT_TRUE (desktopWindow.isVisible());
    EXPECT_EQ (desktopWindow.getScreenBounds().getCentre(), editor->editor.getScreenBounds().getCentre());
}

TEST_P (SettingsWindowTest, CancelKeepsTheEditForTheNextOpenAndLeavesTheFile)
{
    // The raw text of the file, to show cancel leaves it unchanged.
    const auto fileBefore = settingsFile().loadFileAsString();
    const auto newFolder = root.getChildFile ("Picked Presets");

    ASSERT_NO_FATAL_FAILURE (choosePresetsFolder (newFolder));
    // One choice was asked, with this title; the chosen folder appears with a trailing slash.
    EXPECT_EQ (chooserLog.titles, juce::StringArray ("Select new path..."));
    EXPECT_EQ (panel().presetsRow.pathField.getText(), newFolder.getFullPathName() + "/");
    click (panel().newsfeedToggle);
    EXPECT_TRUE (panel().newsfeedToggle.getToggleState());

    // Cancel hides the window and writes nothing: the file, the store's presets path and newsfeed
    // flag stay as they were, and no alert is raised.
    click (panel().cancelButton);
    EXPECT_FALSE (documentWindow().isVisible());
    EXPECT_EQ (settingsFile().loadFileAsString(), fileBefore);
    EXPECT_EQ (store().presetsPath, rootPath() + "/Veskon/Presets/" + product() + "/");
    EXPECT_FALSE (store().newsfeedDisabled);
    EXPECT_TRUE (alerts.empty());

    // Yet the same window reopens with the cancelled edits still in its row and check box.
    ASSERT_NO_FATAL_FAILURE (openWindow());
    EXPECT_EQ (panel().presetsRow.currentPath, newFolder.getFullPathName() + "/");
    EXPECT_EQ (panel().presetsRow.pathField.getText(), newFolder.getFullPathName() + "/");
    EXPECT_TRUE (panel().newsfeedToggle.getToggleState());

    // A new editor shows what is stored.
    editor = std::make_unique<EditorWithSettingsWindow> (store(), product(), chooserLog, alerts);
    // Replacing the editor destroys the old window; the new one reads the stored values, not the
    // cancelled edits.
    ASSERT_NO_FATAL_FAILURE (openWindow());
    EXPECT_EQ (panel().presetsRow.currentPath, rootPath() + "/Veskon/Presets/" + product() + "/");
    EXPECT_FALSE (panel().newsfeedToggle.getToggleState());
}

TEST_P (SettingsWindowTest, CancelledChoiceLeavesTheRow)
{
    ASSERT_NO_FATAL_FAILURE (openWindow());
    const auto before = panel().presetsRow.currentPath;
    // An empty File is the answer of a cancelled choice; the row keeps its path and field text.
    ASSERT_NO_FATAL_FAILURE (choosePresetsFolder (juce::File()));
    EXPECT_EQ (panel().presetsRow.currentPath, before);
    EXPECT_EQ (panel().presetsRow.pathField.getText(), before);
}

TEST_P (SettingsWindowTest, SaveWritesTheChosenFolderAndKeepsEverythingElse)
{
    // The folder loaded at start, to show a save leaves the running store's folder alone.
    const auto presetsFolderBefore = store().presetsFolder;
    const auto newFolder = root.getChildFile ("Picked Presets");
    ASSERT_NO_FATAL_FAILURE (choosePresetsFolder (newFolder));
    click (panel().newsfeedToggle);
    click (panel().saveButton);

    EXPECT_FALSE (documentWindow().isVisible());

    const auto xml = readFile (settingsFile());
    ASSERT_NE (xml, nullptr);
    // presetsPath takes the chosen folder with a trailing slash; the samples path and legacy flag
    // keep the file's values.
    EXPECT_EQ (xml->getStringAttribute ("presetsPath"), newFolder.getFullPathName() + "/");
    EXPECT_EQ (xml->getStringAttribute ("samplesPath"), samplesFolder());
    // Neither the settings nor the IR path was in the file, so these are the defaults built from
    // the root path and the product.
    EXPECT_EQ (xml->getStringAttribute ("settingsPath"), rootPath() + "/Veskon/Settings/");
    EXPECT_EQ (xml->getStringAttribute ("irFilesPath"), rootPath() + "/Veskon/IRs/" + product() + "/");
    EXPECT_EQ (xml->getStringAttribute ("newsfeedDisabled"), "1");
    EXPECT_EQ (xml->getStringAttribute ("usingLegacyParameters"), "1");

    // The custom child survives with both attributes, in order and unchanged.
    const auto* custom = xml->getChildByName ("CUSTOM_SETTINGS");
    ASSERT_NE (custom, nullptr);
    ASSERT_EQ (custom->getNumAttributes(), 2);
    EXPECT_EQ (custom->getAttributeName (0), "a");
    EXPECT_EQ (custom->getAttributeValue (0), "1");
    EXPECT_EQ (custom->getAttributeName (1), "b");
    EXPECT_EQ (custom->getAttributeValue (1), "x");

    // Exactly one info alert, titled with the product, asking for a restart, with a single OK
    // button.
    ASSERT_EQ (alerts.size(), 1u);
    EXPECT_EQ (alerts[0].getTitle(), product());
    EXPECT_EQ (alerts[0].getMessage(), "Please, restart your DAW to apply the new saved settings.");
    EXPECT_EQ (alerts[0].getIconType(), juce::MessageBoxIconType::InfoIcon);
    ASSERT_EQ (alerts[0].getNumButtons(), 1);
    EXPECT_EQ (alerts[0].getButtonText (0), "OK");

    // The running processor keeps the folder it loaded with; a new one reads the saved one.
    EXPECT_EQ (store().presetsFolder, presetsFolderBefore);
    const auto next = GetParam().create();
    EXPECT_EQ (next->settings.presetsFolder, newFolder);
}

TEST_P (SettingsWindowTest, SaveWithoutChangesRewritesTheSameValues)
{
    ASSERT_NO_FATAL_FAILURE (openWindow());
    // A save with no edits still writes the file and raises the one alert; its values match those
    // loaded, with newsfeedDisabled written as 0.
    click (panel().saveButton);

    const auto xml = readFile (settingsFile());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("presetsPath"), rootPath() + "/Veskon/Presets/" + product() + "/");
    EXPECT_EQ (xml->getStringAttribute ("samplesPath"), samplesFolder());
    EXPECT_EQ (xml->getStringAttribute ("usingLegacyParameters"), "1");
    EXPECT_EQ (xml->getStringAttribute ("newsfeedDisabled"), "0");
    EXPECT_NE (xml->getChildByName ("CUSTOM_SETTINGS"), nullptr);
    ASSERT_EQ (alerts.size(), 1u);
}

TEST_P (SettingsWindowTest, SaveIntoAMissingFolderReportsFailure)
{
    // Without the settings folder the save cannot write; the window still hides, and the single
    // alert reports failure without asking for a restart.
    ASSERT_TRUE (settingsFolder().deleteRecursively());
    ASSERT_NO_FATAL_FAILURE (openWindow());
    click (panel().saveButton);

    EXPECT_FALSE (settingsFile().exists());
    EXPECT_FALSE (documentWindow().isVisible());
    ASSERT_EQ (alerts.size(), 1u);
    EXPECT_EQ (alerts[0].getTitle(), product());
    EXPECT_TRUE (alerts[0].getMessage().contains ("could not be saved")) << alerts[0].getMessage();
    EXPECT_FALSE (alerts[0].getMessage().contains ("restart"));
}

TEST_P (SettingsWindowTest, ChangedSettingsFolderComesBackInANewProcessor)
{
    const auto otherSettings = root.getChildFile ("Other Settings");
    ASSERT_TRUE (otherSettings.createDirectory());

    // The settings row is hidden from the user, but its browse button still works.
    ASSERT_NO_FATAL_FAILURE (openWindow());
    // The settings row is hidden, so its button is clicked in code; triggerClick posts the click
    // asynchronously, and pumping messages lets it run before the choice is answered.
    panel().settingsRow.browseButton.triggerClick();
    testing_support::pumpMessages (50);
    chooserLog.answer (otherSettings);
    click (panel().presetsRow.browseButton);
    chooserLog.answer (root.getChildFile ("Picked Presets"));
    // One save writes both new paths, and the file lands in the newly chosen settings folder under
    // the product's name with the .vks extension.
    click (panel().saveButton);

    // A processor created after the save reports both chosen paths.
    const auto next = GetParam().create();
    EXPECT_EQ (next->settings.settingsPath, otherSettings.getFullPathName() + "/");
    EXPECT_EQ (next->settings.presetsPath, root.getChildFile ("Picked Presets").getFullPathName() + "/");
    EXPECT_TRUE (otherSettings.getChildFile (product() + ".vks").existsAsFile());

    // A second save from the new processor's window comes back too.
    editor = std::make_unique<EditorWithSettingsWindow> (next->settings, product(), chooserLog, alerts);
    // The window now uses the new processor's store; its save must reach a third processor too.
    ASSERT_NO_FATAL_FAILURE (choosePresetsFolder (root.getChildFile ("Second Presets")));
    click (panel().saveButton);
    const auto third = GetParam().create();
    EXPECT_EQ (third->settings.presetsPath, root.getChildFile ("Second Presets").getFullPathName() + "/");
}

TEST_P (SettingsWindowTest, TitleBarCloseOnlyHidesTheWindow)
{
    ASSERT_NO_FATAL_FAILURE (openWindow());
    // The title-bar close hides the window but keeps it on the desktop, so the next open shows it
    // again.
    documentWindow().closeButtonPressed();

    EXPECT_FALSE (documentWindow().isVisible());
    EXPECT_TRUE (documentWindow().isOnDesktop());
    ASSERT_NO_FATAL_FAILURE (openWindow());
    EXPECT_TRUE (documentWindow().isVisible());
}

TEST_P (SettingsWindowTest, ClosingTheEditorWhileShownRemovesTheWindow)
{
    ASSERT_NO_FATAL_FAILURE (openWindow());
    ASSERT_EQ (desktopWindowsNamed ("Settings"), 1);

    // Destroying the editor, and with it the window it owns, takes the shown settings window off
    // the desktop.
    editor.reset();
    EXPECT_EQ (desktopWindowsNamed ("Settings"), 0);
}

TEST_P (SettingsWindowTest, ClosingTheEditorWhileAFolderChoiceIsOpenEndsIt)
{
    ASSERT_NO_FATAL_FAILURE (openWindow());
    click (panel().presetsRow.browseButton);
    ASSERT_EQ (chooserLog.started, 1);
    ASSERT_EQ (chooserLog.ended, 0);

    // Destroying the editor while a choice is open destroys that choice: the end count rises and
    // its callback is cleared.
    editor.reset();
    EXPECT_EQ (chooserLog.ended, 1);
    EXPECT_TRUE (chooserLog.openCallback == nullptr);
    EXPECT_EQ (desktopWindowsNamed ("Settings"), 0);
}

TEST_P (SettingsWindowTest, ANewChoiceEndsTheOneStillOpen)
{
    ASSERT_NO_FATAL_FAILURE (openWindow());
    click (panel().presetsRow.browseButton);
    // A second browse while the first is open ends the first, so only the second one's answer can
    // reach the row.
    click (panel().presetsRow.browseButton);
    EXPECT_EQ (chooserLog.started, 2);
    EXPECT_EQ (chooserLog.ended, 1);

    chooserLog.answer (root.getChildFile ("Second"));
    EXPECT_EQ (panel().presetsRow.currentPath, root.getChildFile ("Second").getFullPathName() + "/");
}

// One instance per product, each named after its product, so a failure shows which product's
// window it came from.
INSTANTIATE_TEST_SUITE_P (Products, SettingsWindowTest, ::testing::ValuesIn (testing_support::allProducts()), [] (const auto& testInfo)
                          { return std::string (testInfo.param.name); });

//==============================================================================
TEST (pathSetting, ChosenFolderEndsInExactlyOneSlash)
{
    // A normal folder gains one slash; the root folder, whose path already ends in a slash, stays
    // "/" and does not double it.
    const auto temp = juce::File::getSpecialLocation (juce::File::tempDirectory);
    const struct
    {
        juce::File folder;
        juce::String expected;
    } cases[] {
        { temp.getChildFile ("Some Folder"), temp.getFullPathName() + "/Some Folder/" },
        { juce::File ("/"), "/" },
    };

    for (const auto& choice : cases)
    {
        FolderChooserLog log;
        // A fresh row and log per case, so each answer goes to that row's own open choice.
        veskon::pathSetting row;
        row.setRow ("Presets:", "/before/");
        row.setFolderChooser ([&log] (const juce::String&, veskon::FolderChosenCallback callback)
                              { return std::make_unique<FakeFolderChoice> (log, std::move (callback)); });
        row.setBounds (0, 0, 400, 30);
        row.addToDesktop (0);
        row.setVisible (true);

        click (row.browseButton);
        log.answer (choice.folder);
        EXPECT_EQ (row.currentPath, choice.expected);
        EXPECT_EQ (row.pathField.getText(), choice.expected);
    }
}

} // namespace
