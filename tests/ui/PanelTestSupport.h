#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ui_testing
{

/** Stands in for a product editor: a window on the desktop that owns the panels. */
class EditorStandIn : public juce::Component
{
public:
    EditorStandIn (int width, int height)
    {
        setBounds (100, 100, width, height);
        addToDesktop (0);
        setVisible (true);
    }

    ~EditorStandIn() override { removeFromDesktop(); }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::white); }
};

} // namespace ui_testing
