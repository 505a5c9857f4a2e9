#pragma once

#include "VK_AboutGUI.h"

namespace veskon
{

/** The translucent layer that covers the whole editor while the about panel
    is shown, with the panel centred on it. Clicks on the layer outside the
    panel go nowhere. The editor adds it last, hidden, and shows it from the
    logo menu; the panel's "x" or Escape hides it again.

    A screen reader sees a dialog titled "About" and the product's name; Tab
    stays among the panel's controls while it is shown. */
class VK_NewAboutComponent : public juce::Component
{
public:
    explicit VK_NewAboutComponent (const EditorTexts& texts);
    ~VK_NewAboutComponent() override;

    void paint (juce::Graphics& g) override;
    /** Centres the panel at panelWidth x panelHeight, never larger than the layer. */
    void resized() override;

    /** Escape hides the layer, as the close button does. */
    bool keyPressed (const juce::KeyPress&) override;

    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    /** Sets panelWidth and panelHeight and lays the panel out again. */
    void setPanelSize (int width, int height);

    VK_AboutGUI panel;
    int panelWidth;
    int panelHeight;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VK_NewAboutComponent)
};

} // namespace veskon
