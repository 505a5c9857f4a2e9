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

    // The fade goes on where it stands: a host may prepare before or after it
    // restores a state, and either way the sound must be the same.
    bypassFade.setLength (switchFadeSamples (sampleRate));
}

bool TarnvelAudioProcessor::isBypassOn (bool hostBypassed) const noexcept
{
    // Only 0 filters, so automation between 0 and 1 counts as bypassed (and shows "On").
    return hostBypassed || veskon::VK_NewFloatParameter::isSwitchOn (bypassParameter->getValue());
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

void TarnvelAudioProcessor::runCascadeBesideTheInput (float* left, float* right, int numSamples, int active) noexcept
{
    // The input is kept aside in pieces on the stack, the sections run on the
    // buffer, and the output fades between the two (or is the input again).
    constexpr int pieceSize = 256;
    std::array<float, pieceSize> dryLeft, dryRight;

    for (int start = 0; start < numSamples; start += pieceSize)
    {
        const int count = juce::jmin (pieceSize, numSamples - start);
        float* const pieceLeft = left + start;
        float* const pieceRight = right != nullptr ? right + start : nullptr;

        std::copy (pieceLeft, pieceLeft + count, dryLeft.begin());
        if (pieceRight != nullptr)
            std::copy (pieceRight, pieceRight + count, dryRight.begin());

        runCascade (pieceLeft, pieceRight, count, active);

        if (bypassFade.restsOnIncoming())
        {
            std::copy (dryLeft.begin(), dryLeft.begin() + count, pieceLeft);
            if (pieceRight != nullptr)
                std::copy (dryRight.begin(), dryRight.begin() + count, pieceRight);
            continue;
        }

        for (int i = 0; i < count; ++i)
        {
            const double inputShare = bypassFade.next();
            pieceLeft[i] = (float) Dsp::crossfade ((double) pieceLeft[i], (double) dryLeft[(size_t) i], inputShare);
            if (pieceRight != nullptr)
                pieceRight[i] = (float) Dsp::crossfade ((double) pieceRight[i], (double) dryRight[(size_t) i], inputShare);
        }
    }
}

void TarnvelAudioProcessor::processBlockWithHostBypass (juce::AudioBuffer<float>& buffer, bool hostBypassed) noexcept
{
    // No flush-to-zero here: it would change the output for tiny inputs, and
    // the sections' own flush already keeps their states clear of subnormals.
    const int numInputs = getTotalNumInputChannels();
    const int numOutputs = prepareOutputChannels (buffer, juce::jmin (numInputs, 2));
    const int numSamples = buffer.getNumSamples();

    updateFilters();

    // Read once: the whole block heads for the filtered sound or the input.
    bypassFade.setTarget (isBypassOn (hostBypassed));

    if (numSamples <= 0 || numOutputs < 1)
        return;

    // Once per block, so that a block never changes its section count half-way;
    // a change takes effect at the next block start along with its coefficients.
    const int active = activeSections();
    float* const left = buffer.getWritePointer (0);
    float* const right = numOutputs == 2 && (numInputs == 1 || numInputs == 2) ? buffer.getWritePointer (1) : nullptr;

    if (bypassFade.restsOnOutgoing())
        runCascade (left, right, numSamples, active);
    else
        runCascadeBesideTheInput (left, right, numSamples, active);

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
