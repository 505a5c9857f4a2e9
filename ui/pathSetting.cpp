#include "pathSetting.h"

#include "PanelStyle.h"

namespace veskon
{

pathSetting::pathSetting()
    : chooseFolder (nativeFolderChooser())
{
    setUpPanelLabel (pathLabel, {}, juce::Font (15.0f, juce::Font::bold), juce::Justification::centredLeft);
    addAndMakeVisible (pathLabel);

    pathField.setMultiLine (false);
    pathField.setReadOnly (true);
    pathField.setCaretVisible (false);
    addAndMakeVisible (pathField);

    browseButton.setButtonText ("...");
    browseButton.addListener (this);
    addAndMakeVisible (browseButton);

    setSize (400, 30);
}

pathSetting::~pathSetting()
{
    browseButton.removeListener (this);
}

void pathSetting::paint (juce::Graphics& g)
{
    g.fillAll (panelColour);
}

void pathSetting::resized()
{
    pathLabel.setBounds (8, 8, 64, 24);
    pathField.setBounds (80, 8, 240, 24);
    browseButton.setBounds (336, 8, 31, 24);
}

void pathSetting::setRow (const juce::String& name, const juce::String& path)
{
    pathLabel.setText (name, juce::dontSendNotification);

    // A screen reader hears which folder, not "dot dot dot".
    const auto folder = name.upToLastOccurrenceOf (":", false, false).trim() + " folder";
    setTitle (folder);
    pathField.setTitle (folder);
    browseButton.setTitle ("Choose " + folder);
    setCurrentPath (path);
}

void pathSetting::setCurrentPath (const juce::String& path)
{
    currentPath = path;
    pathField.setText (path, false);
}

void pathSetting::setFolderChooser (FolderChooser chooser)
{
    chooseFolder = std::move (chooser);
}

juce::String pathSetting::asFolderPath (const juce::File& folder)
{
    const auto path = folder.getFullPathName();
    const auto separator = juce::File::getSeparatorChar();
    return path.endsWithChar (separator) ? path : path + separator;
}

void pathSetting::buttonClicked (juce::Button* button)
{
    if (button != &browseButton)
        return;

    // A new choice replaces one still open; the row owns it, so a closed
    // editor ends it and its callback never reaches a deleted row.
    lastChoice.reset();
    lastChoice = chooseFolder ("Select new path...", [this] (const juce::File& folder)
                               { folderChosen (folder); });
}

void pathSetting::folderChosen (const juce::File& folder)
{
    // A cancelled choice gives an empty File and leaves the row as it was.
    if (folder != juce::File())
        setCurrentPath (asFolderPath (folder));
}

} // namespace veskon
