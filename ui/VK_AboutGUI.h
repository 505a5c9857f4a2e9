#pragma once

#include "EditorTexts.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace veskon
{

/** The about panel: the maker's logo, the product's name, version and build,
    a short description and the maker's footer, closed with its "x" button.

    It sets no look and feel of its own, so its labels draw with the editor's. */
class VK_AboutGUI : public juce::Component, public juce::Button::Listener
{
public:
    explicit VK_AboutGUI (const EditorTexts& texts);
    ~VK_AboutGUI() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    /** The close button hides the parent, the translucent layer. */
    void buttonClicked (juce::Button* button) override;

    /** Where the logo is drawn, relative to the panel. */
    juce::Rectangle<int> getLogoBounds() const;

    juce::TextEditor contentBox;
    juce::Label productLabel;
    juce::Label versionLabel;
    juce::Label footerLabel;
    juce::TextButton closeButton;

    /** The maker's logo, drawn unscaled where it fits. */
    const juce::Image logoImage;

    /** "v1.3", CR LF, then the build string in parentheses. */
    static juce::String makeVersionText (const EditorTexts& texts);
    /** The three paragraphs of contentBox, separated by CR LF CR LF. */
    static juce::String makeContentText (const EditorTexts& texts);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VK_AboutGUI)
};

} // namespace veskon
