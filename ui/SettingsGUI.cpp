/*
 * Builds the settings window's content and moves values between it and a PluginSettings store. The
 * constructor copies the store's four folders and two flags into the rows and toggles once. Save
 * copies all of them back, hidden ones included, writes the file, hides the window and reports the
 * outcome through the alert launcher. Cancel only hides the window. The folder chooser and the
 * alert launcher can be replaced after construction.
 */
#include "SettingsGUI.h"

#include "PanelStyle.h"
#include "VK_SettingsDocumentWindow.h"

namespace veskon
{

// Shown after Save: the first when saveSettings reports success, the second when it fails.
const char* const SettingsGUI::savedMessage = "Please, restart your DAW to apply the new saved settings.";
const char* const SettingsGUI::saveFailedMessage = "The settings could not be saved. Please check that the settings folder exists and can be written to.";

SettingsGUI::SettingsGUI (PluginSettings& settingsToUse, const juce::String& productNameToUse, SettingsRowVisibility visibility)
    : rowVisibility (visibility),
      settingsStore (&settingsToUse),
      productName (productNameToUse),
      showAlert (nativeAlertLauncher())
{
    setUpPanelLabel (headingLabel, "PATHS", juce::Font (12.0f, juce::Font::bold));
    addAndMakeVisible (headingLabel);

    noteLabel.setName ("noteLabel");
    setUpPanelLabel (noteLabel, "(Please restart the plugin after saving)", juce::Font (10.0f, juce::Font::italic));
    addAndMakeVisible (noteLabel);

    settingsRow.setRow ("Settings:", settingsStore->settingsPath);
    presetsRow.setRow ("Presets:", settingsStore->presetsPath);
    samplesRow.setRow ("Samples:", settingsStore->samplesPath);
    irFilesRow.setRow ("IR:", settingsStore->irFilesPath);

    // Every row is added even when it will be hidden; the setVisible calls below decide what
    // shows.
    for (auto* row : { &settingsRow, &presetsRow, &samplesRow, &irFilesRow })
        addAndMakeVisible (row);

    saveButton.setName ("saveButton");
    saveButton.setButtonText ("Save");
    cancelButton.setName ("cancelButton");
    cancelButton.setButtonText ("Cancel");
    newsfeedToggle.setButtonText ("Disable Newsfeed");
    legacyParametersToggle.setButtonText ("Use Legacy Parameters");

    // The toggles take the stored flags before any listener is added, and without notification.
    newsfeedToggle.setToggleState (settingsStore->newsfeedDisabled, juce::dontSendNotification);
    legacyParametersToggle.setToggleState (settingsStore->usingLegacyParameters, juce::dontSendNotification);

    // All four buttons report to this component; clicks on the two toggles reach buttonClicked but
    // are ignored there, because their states are read only on Save.
    for (auto* button : std::initializer_list<juce::Button*> { &saveButton, &cancelButton, &newsfeedToggle, &legacyParametersToggle })
    {
        button->addListener (this);
        addAndMakeVisible (button);
    }

    settingsRow.setVisible (rowVisibility.settingsRow);
    presetsRow.setVisible (rowVisibility.presetsRow);
    samplesRow.setVisible (rowVisibility.samplesRow);
    irFilesRow.setVisible (rowVisibility.irFilesRow);
    legacyParametersToggle.setVisible (rowVisibility.legacyParametersToggle);

    setSize (400, 300);
}

SettingsGUI::~SettingsGUI()
{
    // Removes the listener from the same four buttons it was added to.
    for (auto* button : std::initializer_list<juce::Button*> { &saveButton, &cancelButton, &newsfeedToggle, &legacyParametersToggle })
        button->removeListener (this);
}

void SettingsGUI::paint (juce::Graphics& g)
{
    g.fillAll (panelColour);
}

void SettingsGUI::resized()
{
    headingLabel.setBounds (0, 10, getWidth(), 15);
    noteLabel.setBounds (0, 25, getWidth(), 15);
    // Fixed positions for the 400 x 300 size set in the constructor; hidden rows keep their slots.
    settingsRow.setBounds (0, 50, 400, 30);
    presetsRow.setBounds (0, 80, 400, 30);
    samplesRow.setBounds (0, 140, 400, 30);
    irFilesRow.setBounds (0, 170, 400, 30);
    legacyParametersToggle.setBounds (10, 190, 200, 20);
    newsfeedToggle.setBounds (10, 220, 200, 20);
    saveButton.setBounds (110, 260, 80, 24);
    cancelButton.setBounds (saveButton.getX() + 90, 260, 80, 24);
}

void SettingsGUI::setFolderChooser (const FolderChooser& chooser)
{
    for (auto* row : { &settingsRow, &presetsRow, &samplesRow, &irFilesRow })
        row->setFolderChooser (chooser);
}

void SettingsGUI::setAlertLauncher (AlertLauncher launcher)
{
    showAlert = std::move (launcher);
}

void SettingsGUI::buttonClicked (juce::Button* button)
{
    if (button == &saveButton)
        save();
    else if (button == &cancelButton)
        hideWindow(); // the rows keep the edits until the editor closes
}

void SettingsGUI::save()
{
    // Hidden rows are copied too, so they save whatever path they were loaded with.
    settingsStore->settingsPath = settingsRow.currentPath;
    settingsStore->presetsPath = presetsRow.currentPath;
    settingsStore->samplesPath = samplesRow.currentPath;
    settingsStore->irFilesPath = irFilesRow.currentPath;
    settingsStore->newsfeedDisabled = newsfeedToggle.getToggleState();
    settingsStore->usingLegacyParameters = legacyParametersToggle.getToggleState();

    // The window is hidden whether or not the write succeeded; only the alert text tells the two
    // cases apart.
    const bool saved = settingsStore->saveSettings();
    hideWindow();

    // The running processor keeps its presets folder: loading fixed it.
    showAlert (juce::MessageBoxOptions()
                   .withIconType (juce::MessageBoxIconType::InfoIcon)
                   .withTitle (productName)
                   .withMessage (saved ? savedMessage : saveFailedMessage)
                   .withButton ("OK"));
}

void SettingsGUI::hideWindow()
{
    // Does nothing when the component is not inside a VK_SettingsDocumentWindow.
    if (auto* window = findParentComponentOfClass<VK_SettingsDocumentWindow>())
        window->setVisible (false);
}

} // namespace veskon
