#pragma once

#include "Problem.h"
#include "VK_AudioProcessor.h"

#include <memory>
#include <optional>
#include <vector>

namespace veskon::render
{

enum class Product
{
    miradel,
    tarnvel
};

/** "miradel" or "tarnvel", in any letter case. */
std::optional<Product> findProduct (const juce::String& name);
juce::String getProductName (Product product);
std::unique_ptr<VK_AudioProcessor> createProcessor (Product product);

/** One parameter value, normalised, by parameter index. */
struct ParameterValue
{
    int index;
    float value;
};

/** Everything that sets up a processor for a run: the product, an optional
    preset element and the values given on the command line, applied after it. */
struct RenderSettings
{
    Product product = Product::tarnvel;
    std::shared_ptr<const juce::XmlElement> preset;
    std::vector<ParameterValue> values;
};

/** The number that `text` spells as a plain decimal ("0.5", "-1", "2e-3"),
    or nothing: hexadecimal, a leading zero that could mean octal ("010"),
    "nan", "inf" and any other text are refused, never read as something else. */
std::optional<double> readDecimal (const juce::String& text);

/** As readDecimal, for a whole number without fraction or exponent. */
std::optional<int> readWholeDecimal (const juce::String& text);

/** Reads "NAME=VALUE". NAME is a parameter's name (spaces optional) or its ID,
    in any letter case. VALUE is one of the parameter's display texts, read the
    way a host reads typed text, or a normalised number from 0 to 1. */
Problem parseParameterValue (const VK_AudioProcessor& processor, const juce::String& assignment, ParameterValue& result);

/** Reads a preset file and checks that it belongs to the product. */
Problem loadPreset (const VK_AudioProcessor& processor, const juce::File& file, std::shared_ptr<const juce::XmlElement>& result);

/** What a prepared processor runs on silence before the first input sample:
    longer than any glide of the filters after the prepare step. */
constexpr int settleSamples = 8192;

/** Sets a processor up as a host does when it opens a project and starts
    playback: lays out the buses for `numChannels`, applies the preset and the
    values as the project's state, runs the prepare step, then runs silence
    for settleSamples, so that the first input sample meets the filters
    settled at these settings. */
Problem prepareProcessor (VK_AudioProcessor& processor,
                          const RenderSettings& settings,
                          int numChannels,
                          double sampleRate,
                          int blockSize);

/** "Butterworth 100Hz 12dB": the texts of the settings that shape the response. */
juce::String describeFilter (const VK_AudioProcessor& processor);

/** The cutoff in Hz that the processor's Frequency setting selects. */
float getCutoffHz (const VK_AudioProcessor& processor);

/** The parameter called `name` (as in parseParameterValue), or nullptr. */
VK_NewFloatParameter* findParameter (const VK_AudioProcessor& processor, const juce::String& name);

} // namespace veskon::render
