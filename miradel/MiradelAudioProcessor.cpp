#include "MiradelAudioProcessor.h"

#include "MiradelAudioProcessorEditor.h"

#include <array>
#include <cstring>
#include <typeinfo>

namespace
{
const veskon::ProductInfo miradelProduct { "Miradel", 0x566B4D72 /* 'VkMr' */, "Miradel_Preset", veskon::miradelParameterVariant };

/** The bit pattern of a float, for comparisons in which -0 and NaN count. */
juce::uint32 bitsOf (float value) noexcept
{
    juce::uint32 bits;
    std::memcpy (&bits, &value, sizeof (bits));
    return bits;
}

/** -0: what the block step writes for a sample of the mid read as muted. */
constexpr juce::uint32 mutedMidBits = 0x80000000u;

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

void MiradelAudioProcessor::handSettingsToDesigns (const Dsp::HighPassSettings& designSettings) noexcept
{
    besselDesign.setSettings (designSettings);
    butterworthDesign.setSettings (designSettings);
}

void MiradelAudioProcessor::handPendingSettingsToDesigns (double sampleRate) noexcept
{
    // Clearing first means a change that lands while we read is kept for the next block.
    if (! filtersDirty.exchange (false, std::memory_order_acquire))
        return;

    const int index = juce::jlimit (0, numFrequencies - 1, frequencyIndex.load (std::memory_order_relaxed));
    handSettingsToDesigns ({ sampleRate, filterOrder.load (std::memory_order_relaxed), (double) frequencyTable[(size_t) index] });
}

bool MiradelAudioProcessor::isMuteMidOn() const noexcept
{
    return veskon::VK_NewFloatParameter::isSwitchOn (muteMidSource->getValue());
}

void MiradelAudioProcessor::restartFilters (double sampleRate)
{
    handSettingsToDesigns ({ sampleRate, 2, (double) frequencyTable[0] });
    handPendingSettingsToDesigns (sampleRate);

    // The fades go on where they stand: a host may prepare before or after it
    // restores a state, and either way the sound must be the same.
    muteMidFade.setLength (switchFadeSamples (sampleRate));
    bypassFade.setLength (switchFadeSamples (sampleRate));
}

void MiradelAudioProcessor::processBlockWithHostBypass (juce::AudioBuffer<float>& buffer, bool hostBypassed) noexcept
{
    juce::ScopedNoDenormals noDenormals;

    const int numInputs = getTotalNumInputChannels();
    const int numOutputs = prepareOutputChannels (buffer, juce::jmin (numInputs, 2));
    const int numSamples = buffer.getNumSamples();
    const bool stereo = numInputs == 2 && numOutputs == 2;
    const bool monoToStereo = numInputs == 1 && numOutputs == 2;

    handPendingSettingsToDesigns (storedSampleRate);
    bypassFade.setTarget (hostBypassed);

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

void MiradelAudioProcessor::fadeMid (const float* left, const float* right, float* mid, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        const float sum = (left[i] + right[i]) * 0.5f;

        // Each sample's switch as the loop read it. A mid that is itself -0
        // tells nothing: the switch is taken to stay, which no one hears.
        if (bitsOf (sum) != mutedMidBits)
            muteMidFade.setTarget (bitsOf (mid[i]) == mutedMidBits);

        mid[i] = (float) ((1.0 - muteMidFade.next()) * (double) sum);
    }
}

void MiradelAudioProcessor::processMidSide (float* left, float* right, int numSamples, bool butterworth) noexcept
{
    auto* mid = midBuffer.getWritePointer (0);
    auto* side = sideBuffer.getWritePointer (0);

    // The side does not depend on the solo, so it is worked out in vectors.
    juce::FloatVectorOperations::subtract (side, left, right, numSamples);
    juce::FloatVectorOperations::multiply (side, 0.5f, numSamples);

    // Mute Mid is read once per sample, so that side solo follows automation
    // inside the block, in one plain loop. A muted sample is written as -0,
    // which the mid of two ordinary samples is not, so that where the switch
    // has moved, fadeMid can tell each sample's read from the result.
    const bool restingMuted = muteMidFade.isHeadingForIncoming();
    bool moved = muteMidFade.isMoving();

    // The switch's type is looked at once per block. Our own parameter is read
    // directly, and counts its stores: the same count after the loop as
    // before it, and a first read where the fade rests, mean that no read
    // moved, which is checked once rather than for every sample.
    if (numSamples > 0 && typeid (*muteMidSource) == typeid (veskon::VK_NewFloatParameter))
    {
        const auto& own = static_cast<const veskon::VK_NewFloatParameter&> (*muteMidSource);
        const auto read = [&own]
        { return veskon::VK_NewFloatParameter::isSwitchOn (own.VK_NewFloatParameter::getValue()); };
        const auto storesBefore = own.getStoreCount();

        const bool first = read();
        moved |= first != restingMuted;
        mid[0] = first ? -0.0f : (left[0] + right[0]) * 0.5f;

        for (int i = 1; i < numSamples; ++i)
            mid[i] = read() ? -0.0f : (left[i] + right[i]) * 0.5f;

        moved |= own.getStoreCount() != storesBefore;
    }
    else
    {
        for (int i = 0; i < numSamples; ++i)
        {
            const bool muteMid = isMuteMidOn();
            moved |= muteMid != restingMuted;
            mid[i] = muteMid ? -0.0f : (left[i] + right[i]) * 0.5f;
        }
    }

    if (moved)
        fadeMid (left, right, mid, numSamples);
    else if (muteMidFade.isHeadingForIncoming())
        juce::FloatVectorOperations::clear (mid, numSamples);

    filterSide (side, numSamples, butterworth);

    // Bypassed, the filters have run on and the input stays as it came.
    if (bypassFade.restsOnIncoming())
        return;

    if (! bypassFade.isMoving())
    {
        juce::FloatVectorOperations::add (left, mid, side, numSamples);
        juce::FloatVectorOperations::subtract (right, mid, side, numSamples);
        return;
    }

    for (int i = 0; i < numSamples; ++i)
    {
        const double inputShare = bypassFade.next();
        left[i] = (float) Dsp::crossfade ((double) (mid[i] + side[i]), (double) left[i], inputShare);
        right[i] = (float) Dsp::crossfade ((double) (mid[i] - side[i]), (double) right[i], inputShare);
    }
}

void MiradelAudioProcessor::filterSide (float* side, int numSamples, bool butterworth) noexcept
{
    typeFade.setTarget (! butterworth);
    int done = 0;

    // A change of Type: both designs run and the output crossfades, so that
    // turning back mid-way fades back from there.
    while (done < numSamples && typeFade.isMoving())
    {
        constexpr int runLength = 64;
        const int count = juce::jmin (runLength, numSamples - done, typeFade.getRemainingSamples());
        std::array<float, runLength> besselSide;
        std::copy (side + done, side + done + count, besselSide.begin());
        butterworthDesign.process (side + done, count);
        besselDesign.process (besselSide.data(), count);

        for (int i = 0; i < count; ++i)
            side[done + i] = (float) Dsp::crossfade ((double) side[done + i], (double) besselSide[(size_t) i], typeFade.next());

        done += count;
    }

    if (done == numSamples)
        return;

    if (butterworth)
        butterworthDesign.process (side + done, numSamples - done);
    else
        besselDesign.process (side + done, numSamples - done);
}
