#include "MiradelAudioProcessor.h"

#include "MiradelAudioProcessorEditor.h"

#include <array>
#include <cmath>

namespace
{
const veskon::ProductInfo miradelProduct { "Miradel", 0x566B4D72 /* 'VkMr' */, "Miradel_Preset", veskon::miradelParameterVariant };

// Until the host announces its block size, pieces of this size keep a
// block step safe.
constexpr int workBufferSizeBeforePrepare = 512;
} // namespace

MiradelAudioProcessor::MiradelAudioProcessor()
    : VK_AudioProcessor (miradelProduct, stereoBuses()),
      midBuffer (1, workBufferSizeBeforePrepare),
      sideBuffer (1, workBufferSizeBeforePrepare),
      muteMidParameter (&addVeskonParameter ("SOLO", "Mute Mid", { 0.0f, 1.0f })),
      typeParameter (&addVeskonParameter ("FTYPE", "Type", { 0.0f, 1.0f })),
      frequencyParameter (&addVeskonParameter ("FFREQ", "Frequency", { 0.0f, (float) (numFrequencies - 1) })),
      slopeParameter (&addVeskonParameter ("FSLOPE", "Slope", { 0.0f, 1.0f }))
{
    applyParameterDefaults();

    loadSettingsAndDefaultPreset();
}

MiradelAudioProcessor::~MiradelAudioProcessor() = default;

bool MiradelAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();
    return output == juce::AudioChannelSet::stereo() && layouts.getMainInputChannelSet() == output;
}

juce::AudioProcessorEditor* MiradelAudioProcessor::createEditor()
{
    return new MiradelAudioProcessorEditor (*this);
}

void MiradelAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    const int size = juce::jmax (1, maximumExpectedSamplesPerBlock);
    midBuffer.setSize (1, size);
    sideBuffer.setSize (1, size);

    prepareFilterState (sampleRate);
}

void MiradelAudioProcessor::handSettingsToDesigns (double sampleRate, int order, float cutoffHz) noexcept
{
    filterParams[0] = sampleRate;
    filterParams[1] = (double) order;
    filterParams[2] = (double) cutoffHz;
    besselDesign.setParams (filterParams);
    butterworthDesign.setParams (filterParams);
}

void MiradelAudioProcessor::handPendingSettingsToDesigns (double sampleRate) noexcept
{
    // Clearing first means a change that lands while we read is kept for the next block.
    if (! filtersDirty.exchange (false, std::memory_order_acquire))
        return;

    const int index = juce::jlimit (0, numFrequencies - 1, frequencyIndex.load (std::memory_order_relaxed));
    handSettingsToDesigns (sampleRate, filterOrder.load (std::memory_order_relaxed), frequencyTable[(size_t) index]);
}

void MiradelAudioProcessor::restartFilters (double sampleRate)
{
    handSettingsToDesigns (sampleRate, 2, frequencyTable[0]);
    handPendingSettingsToDesigns (sampleRate);
}

void MiradelAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    if (isMasterBypassEngaged())
    {
        processBlockBypassed (buffer, midi);
        return;
    }

    juce::ScopedNoDenormals noDenormals;

    const int numInputs = getTotalNumInputChannels();
    const int numOutputs = prepareOutputChannels (buffer, juce::jmin (numInputs, 2));
    const int numSamples = buffer.getNumSamples();
    const bool stereo = numInputs == 2 && numOutputs == 2;
    const bool monoToStereo = numInputs == 1 && numOutputs == 2;

    handPendingSettingsToDesigns (storedSampleRate);

    if (! (stereo || monoToStereo))
        return;

    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getWritePointer (1);

    // Read once, so that a change of type never lands inside a block, also
    // when a long block is processed in pieces.
    const bool butterworth = filterType.load (std::memory_order_relaxed) == 0;

    // A host may send more than it announced; the work buffers hold what it announced.
    const int pieceSize = midBuffer.getNumSamples();

    for (int start = 0; start < numSamples; start += pieceSize)
        processMidSide (left + start, right + start, juce::jmin (pieceSize, numSamples - start), butterworth);
}

void MiradelAudioProcessor::processMidSide (float* left, float* right, int numSamples, bool butterworth) noexcept
{
    auto* mid = midBuffer.getWritePointer (0);
    auto* side = sideBuffer.getWritePointer (0);

    // The side does not depend on the solo, so it is worked out in vectors.
    juce::FloatVectorOperations::subtract (side, left, right, numSamples);
    juce::FloatVectorOperations::multiply (side, 0.5f, numSamples);

    for (int i = 0; i < numSamples; ++i)
    {
        // Read per sample so side solo follows automation inside the block.
        const bool muteMid = veskon::VK_NewFloatParameter::isSwitchOn (muteMidSource->getValue());
        mid[i] = muteMid ? 0.0f : (left[i] + right[i]) * 0.5f;
    }

    filterSide (side, numSamples, butterworth);

    juce::FloatVectorOperations::add (left, mid, side, numSamples);
    juce::FloatVectorOperations::subtract (right, mid, side, numSamples);
}

void MiradelAudioProcessor::filterSide (float* side, int numSamples, bool butterworth) noexcept
{
    const int target = butterworth ? 0 : transitionSamples;
    int done = 0;

    // A change of Type: both designs run and the output crossfades, a
    // sample-by-sample share, so that turning back mid-way fades back from there.
    while (done < numSamples && besselShare != target)
    {
        constexpr int runLength = 64;
        const int count = juce::jmin (runLength, numSamples - done, std::abs (target - besselShare));
        std::array<float, runLength> besselSide;
        std::copy (side + done, side + done + count, besselSide.begin());
        float* butterworthChannel[] = { side + done };
        float* besselChannel[] = { besselSide.data() };
        butterworthDesign.process (count, butterworthChannel);
        besselDesign.process (count, besselChannel);

        const int step = target > besselShare ? 1 : -1;

        for (int i = 0; i < count; ++i)
        {
            besselShare += step;
            const double weight = Dsp::crossfadeWeight ((double) besselShare / (double) transitionSamples);
            side[done + i] = (float) Dsp::crossfade ((double) side[done + i], (double) besselSide[(size_t) i], weight);
        }

        done += count;
    }

    if (done == numSamples)
        return;

    float* sideChannel[] = { side + done };

    if (butterworth)
        butterworthDesign.process (numSamples - done, sideChannel);
    else
        besselDesign.process (numSamples - done, sideChannel);
}
