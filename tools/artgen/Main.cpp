/*
 * Command-line entry for the art tool, with two modes. With --icons it draws only the program
 * icons into the given folder and exits. Otherwise it needs the repository root as its first
 * argument, writes every committed image below it, and can add preview sheets with --preview. It
 * exits with 0 on success, 1 when any file could not be written and 2 on bad usage.
 */
#include "ArtGenerator.h"

#include <juce_events/juce_events.h>

#include <iostream>

namespace
{
bool writePreviews (const juce::File& folder)
{
    bool allWritten = true;
    for (auto* product : { &veskon::artgen::miradelArt(), &veskon::artgen::tarnvelArt() })
    {
        // The three sizes at which the art is shown unscaled in its steps.
        for (auto [width, height] : { std::pair { 133, 346 }, { 200, 520 }, { 300, 780 } })
        {
            // For width 200 and height 520 this gives "<lowercased title>_200x520", saved as
            // ".png" and as "_zoom.png".
            const auto name = juce::String (product->title).toLowerCase() + "_" + juce::String (width) + "x"
                              + juce::String (height);
            const auto preview = veskon::artgen::composePreview (*product, width, height);
            // The write comes before the && so a failure earlier in the loop never skips writing
            // the later files.
            allWritten = veskon::artgen::writePng (preview, folder.getChildFile (name + ".png")) && allWritten;

            // Pixel for pixel, three times larger: where a switch drifts off its slot.
            juce::Image zoomed (juce::Image::RGB, width * 3, height * 3, false);
            juce::Graphics g (zoomed);
            // Low quality means nearest-neighbour sampling, so each source pixel becomes a sharp
            // 3x3 block instead of being blurred.
            g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
            g.drawImageTransformed (preview, juce::AffineTransform::scale (3.0f));
            allWritten = veskon::artgen::writePng (zoomed, folder.getChildFile (name + "_zoom.png")) && allWritten;
        }
    }
    return allWritten;
}
/** The programs' icons in the desktop's hicolor layout below `folder`:
    <size>x<size>/apps/veskon-<product>.png. */
bool writeIcons (const juce::File& folder)
{
    bool allWritten = true;
    for (auto* product : { &veskon::artgen::miradelArt(), &veskon::artgen::tarnvelArt() })
        for (const int size : { 16, 22, 24, 32, 48, 64, 128, 256 })
        {
            const auto name = "veskon-" + juce::String (product->title).toLowerCase() + ".png";
            // For size 48 this is "48x48/apps/veskon-<lowercased title>.png"; writePng creates the
            // missing folders.
            const auto file = folder.getChildFile (juce::String (size) + "x" + juce::String (size)).getChildFile ("apps").getChildFile (name);
            allWritten = veskon::artgen::writePng (veskon::artgen::renderIcon (*product, size), file) && allWritten;
        }
    return allWritten;
}
} // namespace

int main (int argc, char* argv[])
{
    const juce::ArgumentList arguments (argc, argv);
    // This is checked before the root argument, so with --icons no repository art is written, even
    // when a root is given.
    if (const auto iconFolder = arguments.getValueForOption ("--icons"); iconFolder.isNotEmpty())
    {
        const juce::ScopedJuceInitialiser_GUI juce;
        const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (iconFolder);
        if (! writeIcons (folder))
        {
            std::cerr << "Could not write the icons into " << folder.getFullPathName() << "\n";
            return 1;
        }
        std::cout << "Icons written into " << folder.getFullPathName() << "\n";
        return 0;
    }

    // Index 0 is the first argument after the executable; an option in that place means no root
    // was given.
    if (arguments.size() < 1 || arguments[0].isOption())
    {
        std::cerr << "Usage: " << arguments.executableName << " <repository root> [--preview=<folder>]\n"
                  << "       " << arguments.executableName << " --icons=<folder>\n"
                  << "Draws every PNG of both products' art into the repository, or only the\n"
                  << "programs' icons in the desktop's hicolor layout into <folder>.\n";
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI juce;
    const auto root = arguments[0].resolveAsFile();
    if (! veskon::artgen::writeAllArt (root))
    {
        std::cerr << "Could not write the art below " << root.getFullPathName() << "\n";
        return 1;
    }
    std::cout << "Art written below " << root.getFullPathName() << "\n";

    // Previews are drawn only after all the art was written, because a failed write returns 1
    // above.
    if (const auto previewFolder = arguments.getValueForOption ("--preview"); previewFolder.isNotEmpty())
    {
        const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (previewFolder);
        if (! writePreviews (folder))
        {
            std::cerr << "Could not write the previews into " << folder.getFullPathName() << "\n";
            return 1;
        }
        std::cout << "Previews written into " << folder.getFullPathName() << "\n";
    }
    return 0;
}
