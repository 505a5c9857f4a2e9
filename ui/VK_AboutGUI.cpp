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
    // Small enough for the three paragraphs to fit the box without scrolling.
    contentBox.setFont (juce::Font (12.0f));
    contentBox.setText (makeContentText (texts), false);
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

juce::Rectangle<int> VK_AboutGUI::getLogoBounds() const
{
    if (! logoImage.isValid())
        return {};

    const auto width = getWidth();
    const auto imageWidth = logoImage.getWidth();
    const auto imageHeight = logoImage.getHeight();

    // Unscaled and centred, the left edge truncated as (w / 2 - imageWidth / 2).
    if (imageWidth <= width)
        return { (int) ((float) width / 2.0f - (float) (imageWidth / 2)), 10, imageWidth, imageHeight };

    // A panel narrower than the logo (a small editor) shows it whole, scaled down.
    return { 0, 10, width, imageHeight * width / imageWidth };
}

void VK_AboutGUI::paint (juce::Graphics& g)
{
    g.fillAll (panelColour);

    const auto logoBounds = getLogoBounds();

    if (logoBounds.getWidth() == logoImage.getWidth())
        g.drawImageAt (logoImage, logoBounds.getX(), logoBounds.getY());
    else if (logoImage.isValid())
        g.drawImage (logoImage, logoBounds.toFloat());
}

void VK_AboutGUI::resized()
{
    const auto width = getWidth();
    productLabel.setBounds (0, 50, width, 15);
    versionLabel.setBounds (0, productLabel.getY() + 18, width, 25);
    contentBox.setBounds (3, versionLabel.getBottom() + 25, width - 3, 160);
    footerLabel.setBounds (0, 320, width, 15);
    closeButton.setBounds (width - 25, 0, 24, 24);
}

void VK_AboutGUI::buttonClicked (juce::Button* button)
{
    if (button != &closeButton)
        return;

    if (auto* layer = getParentComponent())
        layer->setVisible (false);
}

} // namespace veskon
