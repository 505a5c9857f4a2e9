#pragma once

#include "Dsp.h"
#include "VK_AudioProcessor.h"

/** Miradel: high-passes the side (L - R) of a stereo signal and leaves the mid alone.

    Both filter designs receive every change of settings and glide to it over
    1024 samples; Type selects which one filters the side. A change of Type
    crossfades from one design's output to the other's over those 1024
    samples, both running, the incoming one from its own old memory (in direct
    form I that memory is of the signal's size, and measured it starts no
    louder than silence would).
    Mute Mid is read for every sample so that side solo follows automation exactly.
*/
class MiradelAudioProcessor : public veskon::VK_AudioProcessor
{
public:
    MiradelAudioProcessor();
    ~MiradelAudioProcessor() override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    juce::AudioProcessorEditor* createEditor() override;

    static constexpr int transitionSamples = 1024;

    using ButterworthDesign = Dsp::SmoothedFilterDesign<Dsp::Butterworth::Design::HighPass<4>, 1, Dsp::GlideSection>;
    using BesselDesign = Dsp::SmoothedFilterDesign<Dsp::Bessel::Design::HighPass<4>, 1, Dsp::GlideSection>;

    const ButterworthDesign& getButterworthDesign() const noexcept { return butterworthDesign; }
    const BesselDesign& getBesselDesign() const noexcept { return besselDesign; }

protected:
    /** Where the block step reads Mute Mid, once per sample: the product's own
        parameter, or a stand-in that moves within a block as sample-accurate
        automation would, which a test cannot send otherwise. */
    void readMuteMidFrom (const juce::AudioProcessorParameter& source) noexcept { muteMidSource = &source; }

private:
    void restartFilters (double sampleRate) override;
    void handSettingsToDesigns (double sampleRate, int order, float cutoffHz) noexcept;
    void handPendingSettingsToDesigns (double sampleRate) noexcept;
    void processMidSide (float* left, float* right, int numSamples, bool butterworth) noexcept;
    void filterSide (float* side, int numSamples, bool butterworth) noexcept;

    Dsp::Params filterParams;
    BesselDesign besselDesign { transitionSamples };
    ButterworthDesign butterworthDesign { transitionSamples };
    juce::AudioBuffer<float> midBuffer, sideBuffer;
    /** Where the Type crossfade stands: 0 is the Butterworth design alone,
        transitionSamples the Bessel design alone. */
    int besselShare = 0;

public:
    // Declared after the filters, so that they are made first, and fixed for
    // the processor's life.
    veskon::VK_NewFloatParameter* const muteMidParameter;
    veskon::VK_NewFloatParameter* const typeParameter;
    veskon::VK_NewFloatParameter* const frequencyParameter;
    veskon::VK_NewFloatParameter* const slopeParameter;

private:
    const juce::AudioProcessorParameter* muteMidSource = muteMidParameter;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MiradelAudioProcessor)
};
