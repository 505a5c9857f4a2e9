#pragma once

#include "EditorLayout.h"

#include <juce_graphics/juce_graphics.h>

#include <utility>
#include <vector>

namespace veskon
{

/** The five images of an editor, at one size. */
struct EditorArtSet
{
    juce::Image background, knobStrip, buttonOff, buttonOver, buttonOn;
};

/** A product's editor art: the reference set, drawn at twice the reference
    size and scaled by the editor's scale rule, and a set for each size of
    layout::editorSizesWithOwnArt, drawn at that editor's exact pixels. */
struct EditorArt
{
    EditorArtSet reference;
    std::vector<std::pair<layout::Size, EditorArtSet>> ownSizes;

    /** The set drawn for an editor of exactly this size, or null when the
        reference set is to be scaled. */
    const EditorArtSet* forEditorSize (int width, int height) const noexcept;
};

/** The images' base names, in the order of EditorArtSet's members. */
inline constexpr const char* editorArtImages[] { "background", "knob_strip", "button_off", "button_over", "button_on" };

/** The file of an image of the art: "knob_strip.png" for the reference set,
    "knob_strip_133x346.png" for the set of a 133 x 346 editor. */
juce::String editorArtFileName (const char* image, layout::Size editorSize);

/** A product's binary-data lookup by resource name (`getNamedResource`). */
using NamedResourceLookup = const char* (*) (const char* resourceName, int& dataSizeInBytes);

/** Reads a product's editor art; every product embeds it under the same file names. */
EditorArt loadEditorArt (NamedResourceLookup namedResource);

} // namespace veskon
