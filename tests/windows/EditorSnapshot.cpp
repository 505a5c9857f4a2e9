// Draws both products' editors offscreen, as a host would show them, so the
// Windows build's pictures can be checked without a window: under Wine the
// Windows editor window draws only its first frame. One source, built for
// Windows and natively; scripts/test-windows.sh compares the two sets.
//
//   veskon_editor_snapshot draw <folder>
//       writes <product>_<width>x<height>.png and <product>_about_<width>x<height>.png
//       for each product at each size with art of its own
//   veskon_editor_snapshot compare <a.png> <b.png>
//       fails unless both have the same size and at most 0.5 % of the pixels
//       differ by more than 24 in any channel: the same layout, art and
//       lettering, with room for the platforms' own smoothing of glyph edges
// Exit code 0 on success, 1 on a failed check, 2 on a usage error.

#include "MiradelAudioProcessor.h"
#include "MiradelAudioProcessorEditor.h"
#include "TarnvelAudioProcessor.h"
#include "TarnvelAudioProcessorEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>

namespace
{
constexpr struct
{
    int width, height;
} sizes[] { { 133, 346 }, { 200, 520 }, { 300, 780 } };

bool writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out (file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
}

template <class Processor, class Editor>
bool draw (const juce::String& product, const juce::File& folder)
{
    Processor processor;
    bool written = true;

    for (const auto size : sizes)
    {
        processor.currentWidth = size.width;
        processor.currentHeight = size.height;
        Editor editor (processor);
        editor.timerCallback();
        const auto name = juce::String (size.width) + "x" + juce::String (size.height) + ".png";
        written = writePng (editor.createComponentSnapshot (editor.getLocalBounds()), folder.getChildFile (product + "_" + name)) && written;

        editor.aboutPanel.setVisible (true);
        written = writePng (editor.createComponentSnapshot (editor.getLocalBounds()), folder.getChildFile (product + "_about_" + name)) && written;
    }
    return written;
}

int compare (const juce::File& first, const juce::File& second)
{
    const auto a = juce::ImageFileFormat::loadFrom (first), b = juce::ImageFileFormat::loadFrom (second);
    if (! a.isValid() || ! b.isValid())
    {
        std::cout << "cannot read " << (a.isValid() ? second : first).getFullPathName() << std::endl;
        return 1;
    }
    if (a.getBounds() != b.getBounds())
    {
        std::cout << "sizes differ: " << a.getBounds().toString() << " and " << b.getBounds().toString() << std::endl;
        return 1;
    }

    int differing = 0, largest = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            const auto distance = std::max ({ std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                              std::abs (p.getBlue() - q.getBlue()) });
            largest = std::max (largest, distance);
            differing += distance > 24 ? 1 : 0;
        }

    const auto share = 100.0 * differing / (a.getWidth() * a.getHeight());
    std::cout << differing << " pixels differ (" << juce::String (share, 3) << " %), by at most " << largest << std::endl;
    return share <= 0.5 ? 0 : 1;
}
} // namespace

int main (int argc, char* argv[])
{
    const juce::ArgumentList arguments (argc, argv);
    if (arguments.size() == 2 && arguments[0].text == "draw")
    {
        const juce::ScopedJuceInitialiser_GUI gui;
        const auto folder = arguments[1].resolveAsFile();
        folder.createDirectory();
        const auto written = draw<MiradelAudioProcessor, MiradelAudioProcessorEditor> ("miradel", folder)
                             && draw<TarnvelAudioProcessor, TarnvelAudioProcessorEditor> ("tarnvel", folder);
        return written ? 0 : 1;
    }
    if (arguments.size() == 3 && arguments[0].text == "compare")
        return compare (arguments[1].resolveAsFile(), arguments[2].resolveAsFile());

    std::cerr << "Usage: veskon_editor_snapshot draw <folder>\n"
                 "       veskon_editor_snapshot compare <a.png> <b.png>\n";
    return 2;
}
