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
    Mute Mid is read for every sample so that side solo follows automation
    exactly; it fades the mid out and in over a switch fade. The host's bypass
    fades to the input the same way, the filters running on.
*/
class MiradelAudioProcessor : public veskon::VK_AudioProcessor
{
public:
    MiradelAudioProcessor();
    ~MiradelAudioProcessor() override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    juce::AudioProcessorEditor* createEditor() override;

    static constexpr int transitionSamples = 1024;

    /** Hands every value of both designs' filter memory to `visit`: for checks of what it holds. */
    template <typename Visit>
    void visitFilterMemory (Visit&& visit) const
    {
        butterworthDesign.visitMemory (visit);
        besselDesign.visitMemory (visit);
    }

protected:
    /** Where the block step reads Mute Mid, once per sample: the product's own
        parameter, or a stand-in that moves within a block as sample-accurate
        automation would, which a test cannot send otherwise. */
    void readMuteMidFrom (const juce::AudioProcessorParameter& source) noexcept { muteMidSource = &source; }

protected:
    void processBlockWithHostBypass (juce::AudioBuffer<float>& buffer, bool hostBypassed) noexcept override;

private:
    void restartFilters (double sampleRate) override;
    void handSettingsToDesigns (const Dsp::HighPassSettings& designSettings) noexcept;
    void handPendingSettingsToDesigns (double sampleRate) noexcept;
    void processMidSide (float* left, float* right, int numSamples, bool butterworth) noexcept;
    void fadeMid (const float* left, const float* right, float* mid, int numSamples) noexcept;
    void filterSide (float* side, int numSamples, bool butterworth) noexcept;
    bool isMuteMidOn() const noexcept;

    Dsp::GlidingHighPass besselDesign { Dsp::Character::bessel, transitionSamples };
    Dsp::GlidingHighPass butterworthDesign { Dsp::Character::butterworth, transitionSamples };
    juce::AudioBuffer<float> midBuffer, sideBuffer;
    /** From the Butterworth design's output (outgoing) to the Bessel design's. */
    Dsp::Crossfade typeFade { transitionSamples };
    /** From the mid (outgoing) to silence in its place. */
    Dsp::Crossfade muteMidFade { switchFadeSamples (44100.0) };
    /** From Miradel's sound (outgoing) to the input. */
    Dsp::Crossfade bypassFade { switchFadeSamples (44100.0) };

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
