/*
 * Shows the about panel centred on a translucent layer over the whole editor, shrinking the panel
 * to fit when the editor is smaller. Escape hides the layer, Tab stays inside it, and a screen
 * reader sees a dialog; setPanelSize lays the panel out again at once.
 */
#include "VK_NewAboutComponent.h"

#include "EditorLayout.h"

namespace veskon
{

VK_NewAboutComponent::VK_NewAboutComponent (const EditorTexts& texts)
    : panel (texts),
      panelWidth (layout::aboutPanelAtConstruction.width),
      panelHeight (layout::aboutPanelAtConstruction.height)
{
    setTitle ("About " + juce::String (texts.displayName));
    // Keeps Tab cycling among the panel's controls while the layer is shown.
    setFocusContainerType (FocusContainerType::keyboardFocusContainer);
    addAndMakeVisible (panel);
}

VK_NewAboutComponent::~VK_NewAboutComponent() = default;

void VK_NewAboutComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0x33000000));
}

void VK_NewAboutComponent::resized()
{
    // At the smallest editor size the panel would reach past the editor's
    // edges, and its close button with it: keep it inside.
    panel.setBounds (getLocalBounds().withSizeKeepingCentre (juce::jmin (panelWidth, getWidth()),
                                                             juce::jmin (panelHeight, getHeight())));
}

bool VK_NewAboutComponent::keyPressed (const juce::KeyPress& key)
{
    // Other keys return false, so they go on to the parents.
    if (! key.isKeyCode (juce::KeyPress::escapeKey))
        return false;

    setVisible (false);
    return true;
}

std::unique_ptr<juce::AccessibilityHandler> VK_NewAboutComponent::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::dialogWindow);
}

void VK_NewAboutComponent::setPanelSize (int width, int height)
{
    panelWidth = width;
    panelHeight = height;
    // Called directly because the layer's bounds may not change: a 600 x 400 panel on a 500 x 600
    // layer gets 500 x 400, centred.
    resized();
}

} // namespace veskon
