#pragma once

#include "PluginSettings.h"
#include "pathSetting.h"

namespace veskon
{

/** Which rows and check boxes of the settings window are shown. Hidden ones
    are still saved. */
struct SettingsRowVisibility
{
    bool settingsRow = false;
    bool presetsRow = true;
    bool samplesRow = false;
    bool irFilesRow = true;
    bool legacyParametersToggle = false;
};

/** The content of the settings window, 400 x 300: four folder rows, two
    check boxes, Save and Cancel. The rows are filled from the settings store
    once; Save copies every row and check box back, visible or not, and
    writes the file; Cancel only hides the window, keeping the edits in the
    rows for the next time it opens. */
class SettingsGUI : public juce::Component, public juce::Button::Listener
{
public:
    SettingsGUI (PluginSettings& settingsStore, const juce::String& productName, SettingsRowVisibility rowVisibility = {});
    ~SettingsGUI() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    /** Save or Cancel. */
    void buttonClicked (juce::Button* button) override;

    /** Replaces the system's folder chooser in every row. */
    void setFolderChooser (const FolderChooser& chooser);
    /** Replaces the system's alert shown after a save. */
    void setAlertLauncher (AlertLauncher launcher);

    /** The texts of the alert after a save. */
    static const char* const savedMessage;
    static const char* const saveFailedMessage;

    const SettingsRowVisibility rowVisibility;
    PluginSettings* const settingsStore;
    juce::Label headingLabel;
    juce::Label noteLabel;
    pathSetting settingsRow, presetsRow, samplesRow, irFilesRow;
    juce::TextButton saveButton;
    juce::TextButton cancelButton;
    juce::ToggleButton newsfeedToggle;
    juce::ToggleButton legacyParametersToggle;

private:
    void save();
    void hideWindow();

    const juce::String productName;
    AlertLauncher showAlert;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsGUI)
};

} // namespace veskon
