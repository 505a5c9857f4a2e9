#include "TarnvelAudioProcessor.h"

#include "TarnvelAudioProcessorEditor.h"

namespace
{
const veskon::ProductInfo tarnvelProduct { "Tarnvel", 0x566B5476 /* 'VkTv' */, "Tarnvel_Preset", veskon::tarnvelParameterVariant };

constexpr float defaultSlopeSections = 2.0f;
} // namespace

TarnvelAudioProcessor::TarnvelAudioProcessor()
    : VK_AudioProcessor (tarnvelProduct, stereoBuses())
{
    bypassParameter = &addVeskonParameter ("FBYP", "Bypass", { 0.0f, 1.0f });
    typeParameter = &addVeskonParameter ("FTYPE", "Type", { 0.0f, 1.0f });
    frequencyParameter = &addVeskonParameter ("FFREQ", "Frequency", { 0.0f, (float) (numFrequencies - 1) });
    slopeParameter = &addVeskonParameter ("FSLOPE", "Slope", { 1.0f, (float) maxSlopeSections }, defaultSlopeSections);
    applyParameterDefaults();

    loadSettingsAndDefaultPreset();
}

TarnvelAudioProcessor::~TarnvelAudioProcessor() = default;

bool TarnvelAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();

    if (output != juce::AudioChannelSet::mono() && output != juce::AudioChannelSet::stereo())
        return false;

    return layouts.getMainInputChannelSet() == output;
}

juce::AudioProcessorEditor* TarnvelAudioProcessor::createEditor()
{
    return new TarnvelAudioProcessorEditor (*this);
}

void TarnvelAudioProcessor::prepareToPlay (double sampleRate, int)
{
    prepareFilterState (sampleRate);
}

void TarnvelAudioProcessor::restartFilters (double sampleRate)
{
    for (auto& section : sections)
        section.setSampleRate (sampleRate);

    updateFilters();
}

void TarnvelAudioProcessor::updateFilters() noexcept
{
    // Clearing first means a change that lands while we read is kept for the next block.
    if (! filtersDirty.exchange (false, std::memory_order_acquire))
        return;

    const int slope = slopeSections.load (std::memory_order_relaxed);

    if (slope < 1 || slope > maxSlopeSections)
        return;

    const auto& qRow = qTable[filterType.load (std::memory_order_relaxed) != 0 ? 1 : 0][slope - 1];
    const int index = juce::jlimit (0, numFrequencies - 1, frequencyIndex.load (std::memory_order_relaxed));
    const auto cutoff = (double) frequencyTable[(size_t) index];

    for (size_t s = 0; s < (size_t) maxSlopeSections; ++s)
    {
        sections[s].setHighPass (cutoff, (double) qRow[s]);
        sections[s + maxSlopeSections].setHighPass (cutoff, (double) qRow[s]);
    }
}

int TarnvelAudioProcessor::activeSections() const noexcept
{
    // Bounded so that a stray value can never index past the sections.
    return juce::jlimit (0, maxSlopeSections, slopeSections.load (std::memory_order_relaxed));
}

bool TarnvelAudioProcessor::useInstructionSet (veskon::CascadeInstructionSet instructionSet) noexcept
{
    if (auto runner = veskon::cascadeRunnerFor (instructionSet))
    {
        cascadeRunner = runner;
        return true;
    }

    return false;
}

void TarnvelAudioProcessor::runCascade (float* left, float* right, int numSamples, int active) noexcept
{
    if (active < 1)
        return;

    veskon::CascadeLanes lanes;

    for (int s = 0; s < numSections; ++s)
        sections[(size_t) s].copyInto (lanes, s);

    cascadeRunner (lanes, active, left, right, numSamples);

    for (int s = 0; s < numSections; ++s)
        sections[(size_t) s].setStates (lanes.ic1eq[s], lanes.ic2eq[s]);
}

void TarnvelAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    if (isMasterBypassEngaged())
    {
        processBlockBypassed (buffer, midi);
        return;
    }

    // No flush-to-zero here: it would change the output for tiny inputs, and
    // the sections' own flush already keeps their states clear of subnormals.
    const int numInputs = getTotalNumInputChannels();
    const int numOutputs = prepareOutputChannels (buffer, juce::jmin (numInputs, 2));
    const int numSamples = buffer.getNumSamples();

    updateFilters();

    // Read once: the whole block is either filtered or passed, and only 0
    // filters, so automation between 0 and 1 counts as bypassed (and shows "On").
    const bool bypass = veskon::VK_NewFloatParameter::isSwitchOn (bypassParameter->getValue());

    if (bypass || numSamples <= 0 || numOutputs < 1)
        return;

    // Once per block, so that a block never changes its section count half-way;
    // a change takes effect at the next block start along with its coefficients.
    const int active = activeSections();

    if (numOutputs == 2 && (numInputs == 1 || numInputs == 2))
        runCascade (buffer.getWritePointer (0), buffer.getWritePointer (1), numSamples, active);
    else
        runCascade (buffer.getWritePointer (0), nullptr, numSamples, active);

    clearNonFiniteStates();
}

void TarnvelAudioProcessor::clearNonFiniteStates() noexcept
{
    // A NaN or infinity from the host would recirculate in the states for ever;
    // once the block is done, such a section starts again from silence.
    for (auto& section : sections)
        if (! section.hasFiniteStates())
            section.clearStates();
}
