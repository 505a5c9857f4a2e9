#pragma once

#include "LogoMenu.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <ostream>

namespace ui_testing
{

/** Each product's texts as its editor hands them to the shared panels. */
inline const veskon::EditorTexts miradelTexts { "Miradel",
                                                "HighPass filter designed to process only the side part of a stereo signal.",
                                                "b0001.59bff5a",
                                                veskon::links::miradelManual };

inline const veskon::EditorTexts tarnvelTexts { "Tarnvel",
                                                "Simple variable slope High Pass filter.",
                                                "b0001.7aa6a2f",
                                                veskon::links::tarnvelManual };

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

namespace veskon
{
inline std::ostream& operator<< (std::ostream& stream, const EditorTexts& texts)
{
    return stream << texts.displayName;
}
} // namespace veskon
