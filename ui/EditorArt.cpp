/*
 * Loads a product's editor art from its embedded binary data: a reference set of five images, plus
 * one set for each size in layout::editorSizesWithOwnArt. Each image is looked up by a resource
 * name built from its file name. An editor calls forEditorSize to get the set drawn at its exact
 * pixels, or null when it should scale the reference set.
 */
#include "EditorArt.h"

namespace veskon
{

const EditorArtSet* EditorArt::forEditorSize (int width, int height) const noexcept
{
    // A linear scan over the sizes with their own art, two here.
    for (const auto& [size, set] : ownSizes)
        if (size == layout::Size { width, height })
            return &set;

    return nullptr;
}

juce::String editorArtFileName (const char* image, layout::Size editorSize)
{
    if (editorSize == layout::referenceSize)
        return juce::String (image) + ".png";

    // For ("knob_strip", 133 x 346) this gives "knob_strip_133x346.png", which loadSet looks up as
    // "knob_strip_133x346_png".
    return juce::String (image) + "_" + juce::String (editorSize.width) + "x" + juce::String (editorSize.height) + ".png";
}

EditorArt loadEditorArt (NamedResourceLookup namedResource)
{
    const auto loadSet = [namedResource] (layout::Size editorSize)
    {
        std::vector<juce::Image> images;

        for (const auto* image : editorArtImages)
        {
            // Binary data names its resources after the file, with the dot as an underscore.
            const auto resourceName = editorArtFileName (image, editorSize).replaceCharacter ('.', '_');
            int size = 0;
            const auto* data = namedResource (resourceName.toRawUTF8(), size);
            // A missing resource gives an invalid image rather than failing the load, so only that
            // image stays blank.
            images.push_back (data == nullptr ? juce::Image() : juce::ImageCache::getFromMemory (data, size));
        }

        return EditorArtSet { images[0], images[1], images[2], images[3], images[4] };
    };

    EditorArt art { loadSet (layout::referenceSize), {} };

    for (const auto size : layout::editorSizesWithOwnArt)
        art.ownSizes.emplace_back (size, loadSet (size));

    return art;
}

} // namespace veskon
