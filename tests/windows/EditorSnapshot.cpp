// Draws both products' editors offscreen, as a host would show them, so the
// Windows build's pictures can be checked without a window: under Wine the
// Windows editor window draws only its first frame. One source, built for
// Windows and natively; scripts/test-windows.sh compares the two sets.
//
//   veskon_editor_snapshot draw <folder>
//       writes <product>_<width>x<height>.png and <product>_about_<width>x<height>.png
//       for each product at each size with art of its own, and beside each a
//       .txt file listing the areas ("x y w h" per line) of text drawn in the
//       platform's own sans-serif font rather than the embedded one
//   veskon_editor_snapshot compare <a.png> <b.png> [<areas.txt>]
//       fails unless both have the same size and, outside the listed areas, at
//       most 0.5 % of the pixels differ by more than 24 in any channel: the
//       same layout, art and embedded lettering, with room for the platforms'
//       smoothing of glyph edges. Inside the areas each platform draws its own
//       font, so differences there are reported, not failed.
// Exit code 0 on success, 1 on a failed check, 2 on a usage error.

#include "MiradelAudioProcessor.h"
#include "MiradelAudioProcessorEditor.h"
#include "TarnvelAudioProcessor.h"
#include "TarnvelAudioProcessorEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <optional>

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

/** Where `root` shows text in the platform's default sans-serif font, in its own coordinates. */
juce::RectangleList<int> systemFontAreas (juce::Component& root)
{
    juce::RectangleList<int> areas;
    std::function<void (juce::Component&)> visit = [&] (juce::Component& parent)
    {
        for (auto* child : parent.getChildren())
        {
            if (! child->isVisible())
                continue;
            std::optional<juce::Font> font;
            if (auto* label = dynamic_cast<juce::Label*> (child))
                font = label->getFont();
            else if (auto* editor = dynamic_cast<juce::TextEditor*> (child))
                font = editor->getFont();
            if (font && font->getTypefaceName() == juce::Font::getDefaultSansSerifFontName())
                areas.addWithoutMerging (root.getLocalArea (child, child->getLocalBounds()));
            visit (*child);
        }
    };
    visit (root);
    return areas;
}

bool writeSnapshot (juce::Component& editor, const juce::File& file)
{
    juce::String areas;
    for (const auto& area : systemFontAreas (editor))
        areas << area.getX() << " " << area.getY() << " " << area.getWidth() << " " << area.getHeight() << "\n";
    return writePng (editor.createComponentSnapshot (editor.getLocalBounds()), file)
           && file.withFileExtension ("txt").replaceWithText (areas);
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
        written = writeSnapshot (editor, folder.getChildFile (product + "_" + name)) && written;

        editor.getAboutPanel().setVisible (true);
        written = writeSnapshot (editor, folder.getChildFile (product + "_about_" + name)) && written;
    }
    return written;
}

juce::RectangleList<int> readAreas (const juce::File& file)
{
    juce::RectangleList<int> areas;
    juce::StringArray lines;
    file.readLines (lines);
    for (const auto& line : lines)
    {
        const auto numbers = juce::StringArray::fromTokens (line, " ", "");
        if (numbers.size() == 4)
            areas.addWithoutMerging ({ numbers[0].getIntValue(), numbers[1].getIntValue(), numbers[2].getIntValue(), numbers[3].getIntValue() });
    }
    return areas;
}

int compare (const juce::File& first, const juce::File& second, const juce::RectangleList<int>& systemFont)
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

    int differing = 0, largest = 0, differingInSystemFont = 0;
    juce::Rectangle<int> where;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            const auto distance = std::max ({ std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                              std::abs (p.getBlue() - q.getBlue()) });
            if (distance <= 24)
                continue;
            if (systemFont.containsPoint ({ x, y }))
            {
                ++differingInSystemFont;
                continue;
            }
            ++differing;
            largest = std::max (largest, distance);
            where = where.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : where.getUnion ({ x, y, 1, 1 });
        }

    const auto share = 100.0 * differing / (a.getWidth() * a.getHeight());
    std::cout << differing << " pixels differ (" << juce::String (share, 3) << " %)";
    if (differing > 0)
        std::cout << " by at most " << largest << ", within " << where.toString();
    if (differingInSystemFont > 0)
        std::cout << "; in the platform's own font: " << differingInSystemFont << " pixels differ";
    std::cout << std::endl;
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
    if ((arguments.size() == 3 || arguments.size() == 4) && arguments[0].text == "compare")
        return compare (arguments[1].resolveAsFile(), arguments[2].resolveAsFile(),
                        arguments.size() == 4 ? readAreas (arguments[3].resolveAsFile()) : juce::RectangleList<int>());

    std::cerr << "Usage: veskon_editor_snapshot draw <folder>\n"
                 "       veskon_editor_snapshot compare <a.png> <b.png> [<areas.txt>]\n";
    return 2;
}
