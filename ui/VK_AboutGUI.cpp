#include "VK_AboutGUI.h"

#include "BoldTypeface.h"
#include "PanelStyle.h"
#include "VeskonArt.h"
#include "VeskonVersion.h"

namespace veskon
{

namespace
{
juce::Image loadLogo()
{
    return juce::ImageCache::getFromMemory (VeskonArt::logo_png, VeskonArt::logo_pngSize);
}
} // namespace

juce::String VK_AboutGUI::makeVersionText (const EditorTexts& texts)
{
    return "v" + juce::String (version::majorMinor) + "\r\n(" + texts.buildString + ")";
}

juce::String VK_AboutGUI::makeContentText (const EditorTexts& texts)
{
    const juce::String product (texts.displayName);
    const juce::StringArray paragraphs {
        texts.aboutSentence,
        "Concept, DSP, programming and GUI by Veskon.",
        "Visit the Veskon website for " + product + "'s terms of use and for support.",
    };
    return paragraphs.joinIntoString ("\r\n\r\n");
}

VK_AboutGUI::VK_AboutGUI (const EditorTexts& texts)
    : logoImage (loadLogo())
{
    contentBox.setName ("contentBox");
    contentBox.setMultiLine (true, true);
    contentBox.setReadOnly (true);
    contentBox.setColour (juce::TextEditor::textColourId, juce::Colours::white);
    contentBox.setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    // Plain paragraphs on the panel, not a field to type in.
    contentBox.setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    contentBox.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    contentBox.setFont (juce::Font (contentFontHeight));
    contentBox.setText (makeContentText (texts), false);
    contentBox.setTitle ("Description");
    contentBox.setExplicitFocusOrder (2);
    addAndMakeVisible (contentBox);

    setUpPanelLabel (productLabel, texts.displayName, makeBoldFont (12.0f));
    addAndMakeVisible (productLabel);

    versionLabel.setName ("versionLabel");
    setUpPanelLabel (versionLabel, makeVersionText (texts), juce::Font (10.0f));
    addAndMakeVisible (versionLabel);

    footerLabel.setName ("footerLabel");
    setUpPanelLabel (footerLabel, "Veskon. All rights reserved.", juce::Font (10.0f));
    addAndMakeVisible (footerLabel);

    closeButton.setButtonText ("x");
    // The reader says what it does, not the letter; Tab reaches it first.
    closeButton.setTitle ("Close");
    closeButton.setExplicitFocusOrder (1);
    closeButton.setColour (juce::TextButton::textColourOffId, juce::Colours::white);
    closeButton.setColour (juce::TextButton::textColourOnId, juce::Colours::white);
    closeButton.setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
    closeButton.addListener (this);
    addAndMakeVisible (closeButton);
}

VK_AboutGUI::~VK_AboutGUI()
{
    closeButton.removeListener (this);
}

juce::Rectangle<int> VK_AboutGUI::getCloseButtonBounds (int panelWidth)
{
    return { panelWidth - closeButtonSize - closeButtonInset, closeButtonInset, closeButtonSize, closeButtonSize };
}

juce::Rectangle<int> VK_AboutGUI::getLogoBounds() const
{
    if (! logoImage.isValid())
        return {};

    const auto width = getWidth();
    const auto imageWidth = logoImage.getWidth();
    const auto imageHeight = logoImage.getHeight();
    // Below the close button, so that the button never covers the logo.
    const auto top = getCloseButtonBounds (width).getBottom() + logoGap;

    // Unscaled and centred, the left edge truncated as (w / 2 - imageWidth / 2).
    if (imageWidth + 2 * logoMargin <= width)
        return { (int) ((float) width / 2.0f - (float) (imageWidth / 2)), top, imageWidth, imageHeight };

    // A narrow panel (the small editor) shows it whole within the margins, in proportion.
    const auto scaledWidth = juce::jmax (1, width - 2 * logoMargin);
    return { (width - scaledWidth) / 2, top, scaledWidth, juce::roundToInt ((float) imageHeight * (float) scaledWidth / (float) imageWidth) };
}

void VK_AboutGUI::paint (juce::Graphics& g)
{
    g.fillAll (panelColour);

    const auto logoBounds = getLogoBounds();

    if (logoBounds.getWidth() == logoImage.getWidth())
    {
        g.drawImageAt (logoImage, logoBounds.getX(), logoBounds.getY());
    }
    else if (logoImage.isValid())
    {
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.drawImage (logoImage, logoBounds.toFloat());
    }

    // A faint edge, so that the panel reads as a card over the editor. Drawn
    // last: images take the opacity of the current colour.
    g.setColour (juce::Colours::white.withAlpha (0.14f));
    g.drawRect (getLocalBounds(), 1);
}

void VK_AboutGUI::resized()
{
    const auto width = getWidth();
    closeButton.setBounds (getCloseButtonBounds (width));
    productLabel.setBounds (0, getLogoBounds().getBottom() + 8, width, 15);
    versionLabel.setBounds (0, productLabel.getY() + 18, width, 25);
    footerLabel.setBounds (0, getHeight() - 20, width, 15);
    contentBox.setBounds (3, versionLabel.getBottom() + 10, width - 3, footerLabel.getY() - 6 - (versionLabel.getBottom() + 10));
    fitContentToBox();
}

void VK_AboutGUI::fitContentToBox()
{
    // The largest text size at which the three paragraphs fit without a
    // scroll bar; a narrow panel wraps them into more lines.
    for (auto height = contentFontHeight; height >= minimumContentFontHeight; height -= 0.5f)
    {
        contentBox.applyFontToAllText (juce::Font (height));
        if (contentBox.getTextHeight() <= contentBox.getHeight())
            return;
    }
}

void VK_AboutGUI::buttonClicked (juce::Button* button)
{
    if (button != &closeButton)
        return;

    if (auto* layer = getParentComponent())
        layer->setVisible (false);
}

} // namespace veskon
