#pragma once

#include "FolderChooser.h"

namespace veskon
{

/** One folder row of the settings window: its name, the folder as text and a
    "..." button that asks for another folder. A chosen folder only changes
    the row; the settings window's Save copies it into the settings store. */
class pathSetting : public juce::Component, public juce::Button::Listener
{
public:
    pathSetting();
    ~pathSetting() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    /** The browse button starts a folder choice, owned by this row. */
    void buttonClicked (juce::Button* button) override;

    /** Sets the row's name and folder, e.g. "Presets:" and "/Users/Shared/Veskon/Presets/Miradel/". */
    void setRow (const juce::String& name, const juce::String& path);

    /** Sets currentPath and the field that shows it. */
    void setCurrentPath (const juce::String& path);

    /** Replaces the system's folder chooser (tests use their own). */
    void setFolderChooser (FolderChooser chooser);

    /** `folder`'s full path, ending in exactly one separator ("/", a backslash on Windows). */
    static juce::String asFolderPath (const juce::File& folder);

    juce::String currentPath;
    juce::Label pathLabel;
    juce::TextEditor pathField;
    juce::TextButton browseButton;

private:
    void folderChosen (const juce::File& folder);

    FolderChooser chooseFolder;
    /** The last choice started, kept until the next one or the row's end:
        deleting it from inside its own callback is not safe. */
    std::unique_ptr<FolderChoice> lastChoice;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (pathSetting)
};

} // namespace veskon
