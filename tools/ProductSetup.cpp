/*
 * Turns command-line choices into a prepared processor. Product names map to processor types,
 * parameters are found by name or ID, and values are read as display texts or normalised numbers.
 * Presets are checked against the product's state root before they are accepted. prepareProcessor
 * then applies layout, preset and values in that order, prepares the processor and runs silence,
 * so what parseParameterValue and loadPreset return takes effect only there. describeFilter and
 * getCutoffHz read a processor's current settings back for labels.
 */
#include "ProductSetup.h"

#include "MiradelAudioProcessor.h"
#include "TarnvelAudioProcessor.h"
#include "VK_XmlReading.h"

#include <cmath>
#include <cstdlib>
#include <regex>

namespace veskon::render
{

std::optional<Product> findProduct (const juce::String& name)
{
    // Compared without regard to letter case; any other text gives no product.
    if (name.equalsIgnoreCase ("miradel"))
        return Product::miradel;
    if (name.equalsIgnoreCase ("tarnvel"))
        return Product::tarnvel;
    return std::nullopt;
}

juce::String getProductName (Product product)
{
    // Any product other than miradel is named Tarnvel, as createProcessor also falls through to
    // it.
    return product == Product::miradel ? "Miradel" : "Tarnvel";
}

std::unique_ptr<VK_AudioProcessor> createProcessor (Product product)
{
    if (product == Product::miradel)
        return std::make_unique<MiradelAudioProcessor>();
    return std::make_unique<TarnvelAudioProcessor>();
}

VK_NewFloatParameter* findParameter (const VK_AudioProcessor& processor, const juce::String& name)
{
    // Spaces are removed from the wanted name and from each parameter's name, so "mute mid" and
    // "MuteMid" both match "Mute Mid". The ID is compared as it stands, and the first matching
    // parameter in list order wins.
    const auto wanted = name.removeCharacters (" ");

    for (auto* parameter : processor.getVeskonParameters())
        if (wanted.equalsIgnoreCase (parameter->getName (100).removeCharacters (" "))
            || wanted.equalsIgnoreCase (parameter->getParameterID()))
            return parameter;

    return nullptr;
}

namespace
{
juce::String listParameters (const VK_AudioProcessor& processor)
{
    juce::StringArray names;

    for (const auto* parameter : processor.getVeskonParameters())
        names.add (parameter->getName (100).quoted() + " (" + parameter->getParameterID() + ")");

    return names.joinIntoString (", ");
}

} // namespace

std::optional<double> readDecimal (const juce::String& text)
{
    // The pattern refuses a leading zero before further digits, a bare or trailing point and any
    // prefix: "0.5" and "2e-3" pass, while "010", ".5" and "0x10" fail. The regex is built once,
    // on first use.
    static const std::regex decimal ("[+-]?(0|[1-9][0-9]*)(\\.[0-9]+)?([eE][+-]?[0-9]+)?");
    const auto trimmed = text.trim().toStdString();

    if (! std::regex_match (trimmed, decimal))
        return std::nullopt;

    const double number = std::strtod (trimmed.c_str(), nullptr);
    // A matching text can still overflow: "1e999" reads as infinity and is refused here.
    return std::isfinite (number) ? std::optional<double> (number) : std::nullopt;
}

std::optional<int> readWholeDecimal (const juce::String& text)
{
    // At most nine digits after a non-zero first digit keep every match inside int, so stoi cannot
    // throw: "999999999" passes, "1234567890" is refused.
    static const std::regex whole ("[+-]?(0|[1-9][0-9]{0,8})");
    const auto trimmed = text.trim().toStdString();

    if (! std::regex_match (trimmed, whole))
        return std::nullopt;

    return std::stoi (trimmed);
}

Problem parseParameterValue (const VK_AudioProcessor& processor, const juce::String& assignment, ParameterValue& result)
{
    if (! assignment.containsChar ('='))
        return Problem::usage ("--set needs NAME=VALUE, got " + assignment.quoted());

    // Split at the first '=', so the value may itself contain '='; both halves are trimmed.
    const auto name = assignment.upToFirstOccurrenceOf ("=", false, false).trim();
    const auto text = assignment.fromFirstOccurrenceOf ("=", false, false).trim();
    auto* parameter = findParameter (processor, name);

    if (parameter == nullptr)
        return Problem::usage ("unknown parameter " + name.quoted() + " for " + processor.getName() + "; its parameters are " + listParameters (processor));

    // The index is stored before the value is checked, so after a failed parse `result` is partly
    // filled and must be ignored.
    result.index = parameter->getParameterIndex();

    // Display texts are tried before numbers, so a value that reads both ways is taken as the
    // display text.
    if (const auto displayed = parameter->findValueForDisplayText (text))
    {
        result.value = *displayed;
        return {};
    }

    if (const auto number = readDecimal (text))
    {
        // Both ends are allowed: "0" and "1" pass, "1.5" is refused.
        if (*number < 0.0 || *number > 1.0)
            return Problem::usage ("value " + text.quoted() + " for " + parameter->getName (100) + " is out of range: a number is a normalised value from 0 to 1");

        result.value = (float) *number;
        return {};
    }

    return Problem::usage ("unknown value " + text.quoted() + " for " + parameter->getName (100) + "; use one of "
                           + parameter->getDisplayTexts().joinIntoString (", ") + " or a decimal number from 0 to 1");
}

Problem loadPreset (const VK_AudioProcessor& processor, const juce::File& file, std::shared_ptr<const juce::XmlElement>& result)
{
    auto read = XmlReading::readFile (file);
    const juce::String rootName = processor.getProductInfo().stateRootName;

    if (read.element == nullptr)
        return Problem::failure ("cannot read preset " + file.getFullPathName() + ": " + read.refusal);

    // The root tag is compared with the product's state root name, ignoring letter case.
    if (! read.element->getTagName().equalsIgnoreCase (rootName))
        return Problem::failure ("preset " + file.getFullPathName() + " is not a " + processor.getName() + " preset (its root is "
                                 + read.element->getTagName().quoted() + ", not " + rootName.quoted() + ")");

    // Only a matching element is handed over; on any failure `result` keeps what it held.
    result = std::move (read.element);
    return {};
}

Problem prepareProcessor (VK_AudioProcessor& processor,
                          const RenderSettings& settings,
                          int numChannels,
                          double sampleRate,
                          int blockSize)
{
    // One channel gives mono, two give stereo, any other count discrete channels; input and output
    // get the same set.
    const auto layout = numChannels == 1 ? juce::AudioChannelSet::mono()
                                         : (numChannels == 2 ? juce::AudioChannelSet::stereo() : juce::AudioChannelSet::discreteChannels (numChannels));
    juce::AudioProcessor::BusesLayout buses;
    buses.inputBuses.add (layout);
    buses.outputBuses.add (layout);

    if (! processor.setBusesLayout (buses))
    {
        // The message is chosen by the product in the settings.
        if (settings.product == Product::miradel)
            return Problem::failure ("Miradel filters the side of a stereo signal and takes stereo files only, not "
                                     + juce::String (numChannels) + "-channel audio");

        return Problem::failure ("Tarnvel takes mono or stereo files only, not " + juce::String (numChannels) + "-channel audio");
    }

    // As a host opens a project: the whole state goes in before the first
    // prepare, which keeps a state restored before it.
    if (settings.preset != nullptr)
        processor.applyStateXml (*settings.preset);

    const auto& parameters = processor.getVeskonParameters();

    // Values go in after the preset and in command-line order, so a later --set of the same
    // parameter overrides an earlier one and the preset. Each index comes from
    // parseParameterValue.
    for (const auto& value : settings.values)
        parameters[value.index]->setValueNotifyingHost (value.value);

    // Rate and block size are stored before prepareToPlay receives them.
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);

    // A host runs a prepared plug-in on silence until playback starts, so
    // what the prepare set in motion (Miradel glides from the construction
    // settings to these over 1024 samples) is over by the first sample.
    // Silence leaves the filters' memories at zero: only the glide moves.
    juce::AudioBuffer<float> silence (numChannels, blockSize);
    juce::MidiBuffer midi;

    // Whole blocks run, so the silence is settleSamples rounded up: 16 blocks of 512, or 9 blocks
    // (9000 samples) of 1000. The buffer is cleared each time because processBlock writes into it.
    for (int done = 0; done < settleSamples; done += blockSize)
    {
        silence.clear();
        processor.processBlock (silence, midi);
    }

    return {};
}

juce::String describeFilter (const VK_AudioProcessor& processor)
{
    juce::StringArray texts;

    // A name the product lacks is skipped, so the text holds only what the product has.
    for (const auto* name : { "Type", "Frequency", "Slope" })
        if (const auto* parameter = findParameter (processor, name))
            texts.add (parameter->getCurrentValueAsText());

    for (const auto* name : { "Mute Mid", "Bypass" })
        if (const auto* parameter = findParameter (processor, name))
            if (VK_NewFloatParameter::isSwitchOn (parameter->getValue()))
                texts.add (parameter->getName (100));

    return texts.joinIntoString (" ");
}

float getCutoffHz (const VK_AudioProcessor& processor)
{
    // The index is clamped into the table: -1 reads the first entry, a value past the end reads
    // the last.
    return VK_AudioProcessor::frequencyTable[(size_t) juce::jlimit (0, VK_AudioProcessor::numFrequencies - 1, processor.frequencyIndex.load())];
}

} // namespace veskon::render
