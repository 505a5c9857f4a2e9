// veskon-parameter-steps <Miradel|Tarnvel>
//
// Prints each stepped parameter of the product with the text of every step,
// one parameter a line: "<ID>=<text>|<text>...", the steps at the normalised
// values 0, 1/(n-1), ..., 1. The LV2 build writes them into the bundle's
// Turtle as labelled scale points, so the labels are the parameters' own
// texts and cannot drift from them. Fails if a step's value would show
// another text than its label, or if two parameters share a name.

#include "MiradelAudioProcessor.h"
#include "TarnvelAudioProcessor.h"

#include <iostream>
#include <memory>

namespace
{
std::unique_ptr<veskon::VK_AudioProcessor> createProcessor (const juce::String& product)
{
    if (product == "Miradel")
        return std::make_unique<MiradelAudioProcessor>();
    if (product == "Tarnvel")
        return std::make_unique<TarnvelAudioProcessor>();
    return {};
}

int listSteps (const juce::String& product)
{
    const auto processor = createProcessor (product);

    if (processor == nullptr)
    {
        std::cerr << "unknown product: " << product << "\n";
        return 2;
    }

    juce::StringArray names;

    for (auto* parameter : processor->getVeskonParameters())
    {
        const auto name = parameter->getName (1024);

        if (names.contains (name))
        {
            std::cerr << product << ": two parameters are named " << name << "\n";
            return 1;
        }

        names.add (name);
        const auto texts = parameter->getDisplayTexts();

        if (texts.isEmpty())
            continue;

        for (int step = 0; step < texts.size(); ++step)
        {
            const auto value = (float) step / (float) (texts.size() - 1);

            if (parameter->getText (value, 1024) != texts[step] || texts[step].containsAnyOf ("\"|,\\\n"))
            {
                std::cerr << product << ": " << name << " shows \"" << parameter->getText (value, 1024)
                          << "\" at its step " << step << ", labelled \"" << texts[step] << "\"\n";
                return 1;
            }
        }

        std::cout << parameter->getParameterID() << "=" << texts.joinIntoString ("|") << "\n";
    }

    return 0;
}
} // namespace

int main (int argc, char* argv[])
{
    if (argc != 2)
    {
        std::cerr << "usage: veskon-parameter-steps <Miradel|Tarnvel>\n";
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI juceRuntime;

    // A processor reads, and may write, its settings file: on the build
    // machine that goes to a folder of its own, not the user's documents.
    const auto settingsRoot = juce::File::createTempFile ("veskon-parameter-steps");
    settingsRoot.createDirectory();
    veskon::PluginSettings::setRootFolderForTesting (settingsRoot);

    const auto result = listSteps (argv[1]);
    settingsRoot.deleteRecursively();
    return result;
}
