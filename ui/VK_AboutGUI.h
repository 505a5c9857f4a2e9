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

    /** Where the logo is drawn, relative to the panel: below the close
        button, at its own size where it fits within the margins, else as
        wide as the margins allow, in proportion. */
    juce::Rectangle<int> getLogoBounds() const;

    /** The close button in the panel's top right corner, clear of the logo. */
    static juce::Rectangle<int> getCloseButtonBounds (int panelWidth);

    static constexpr int closeButtonSize = 24;
    static constexpr int closeButtonInset = 2;
    /** The least room either side of the logo. */
    static constexpr int logoMargin = 7;
    /** Between the close button and the logo. */
    static constexpr int logoGap = 4;
    /** The paragraphs' text size, lowered where they would need a scroll bar. */
    static constexpr float contentFontHeight = 12.0f;
    static constexpr float minimumContentFontHeight = 9.0f;

    juce::TextEditor contentBox;
    juce::Label productLabel;
    juce::Label versionLabel;
    juce::Label footerLabel;
    juce::TextButton closeButton;

    /** The maker's logo. */
    const juce::Image logoImage;

    /** "v1.3", CR LF, then the build string in parentheses. */
    static juce::String makeVersionText (const EditorTexts& texts);
    /** The three paragraphs of contentBox, separated by CR LF CR LF. */
    static juce::String makeContentText (const EditorTexts& texts);

private:
    void fitContentToBox();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VK_AboutGUI)
};

} // namespace veskon
