#pragma once

#include "CascadeLanes.h"
#include "Crossfade.h"
#include "HighPassSection.h"
#include "VK_AudioProcessor.h"

#include <array>

/** Tarnvel: a high-pass of one to four cascaded second-order sections per channel.

    The parameters decode into the base class's filterType, frequencyIndex and
    slopeSections and raise filtersDirty; the block step hands them to the
    sections at its start. Bypass and the section count are read once per
    block. Bypass, like the host's bypass, fades to the input over a switch
    fade; the sections run on while bypassed, so that the filter comes back
    from the live signal.
*/
class TarnvelAudioProcessor : public veskon::VK_AudioProcessor
{
public:
    TarnvelAudioProcessor();
    ~TarnvelAudioProcessor() override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    juce::AudioProcessorEditor* createEditor() override;

    /** If filtersDirty is set, gives every section its cutoff and Q from the
        current settings and clears the flag; otherwise does nothing. A section
        count outside 1..4 leaves the sections untouched. */
    void updateFilters() noexcept;

    static constexpr int maxSlopeSections = 4;
    static constexpr int numSections = 2 * maxSlopeSections;

    /** Q of each section, per character (Butterworth, Bessel) and section count:
        the second-order factors of the polynomials of order 2k, to two decimals.
        The values are single precision on purpose, as the coefficients are bit-exact.
        Sections beyond the count get a Q all the same, so all of them stay valid. */
    static constexpr float qTable[2][maxSlopeSections][maxSlopeSections] {
        { { 0.71f, 0.71f, 0.71f, 0.71f },
          { 0.54f, 1.31f, 0.71f, 0.71f },
          { 0.52f, 0.71f, 1.93f, 0.71f },
          { 0.51f, 0.60f, 0.90f, 2.56f } },
        { { 0.58f, 0.58f, 0.58f, 0.58f },
          { 0.52f, 0.81f, 0.58f, 0.58f },
          { 0.51f, 0.61f, 1.02f, 0.58f },
          { 0.51f, 0.56f, 0.71f, 1.23f } }
    };

    /** Sections 0..3 filter channel 0 (left or mono), 4..7 channel 1. */
    const veskon::HighPassSection& getSection (int index) const noexcept { return sections[(size_t) index]; }

    /** Runs the cascade's block path for that instruction set from now on;
        false, changing nothing, where this machine cannot run it. The widest
        one the machine supports is chosen at construction. */
    bool useInstructionSet (veskon::CascadeInstructionSet instructionSet) noexcept;

    veskon::VK_NewFloatParameter* bypassParameter = nullptr;
    veskon::VK_NewFloatParameter* typeParameter = nullptr;
    veskon::VK_NewFloatParameter* frequencyParameter = nullptr;
    veskon::VK_NewFloatParameter* slopeParameter = nullptr;

protected:
    void processBlockWithHostBypass (juce::AudioBuffer<float>& buffer, bool hostBypassed) noexcept override;

private:
    void restartFilters (double sampleRate) override;
    int activeSections() const noexcept;
    bool isBypassOn (bool hostBypassed) const noexcept;
    void runCascade (float* left, float* right, int numSamples, int active) noexcept;
    void runCascadeBesideTheInput (float* left, float* right, int numSamples, int active) noexcept;
    void clearNonFiniteStates() noexcept;

    std::array<veskon::HighPassSection, numSections> sections {};
    veskon::CascadeRunner cascadeRunner = veskon::cascadeRunnerFor (veskon::widestCascadeInstructionSet());
    /** From the filtered sound (outgoing) to the input. */
    Dsp::Crossfade bypassFade { switchFadeSamples (44100.0) };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TarnvelAudioProcessor)
};
