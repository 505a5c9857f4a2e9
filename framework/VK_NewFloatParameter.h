#pragma once

#include "VK_ParameterVariant.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <optional>

namespace veskon
{

class VK_AudioProcessor;

/** The parameter class of both products.

    To the host every parameter is a continuous 0..1 value. Setting it also
    decodes the value into the owning processor's filter settings and raises
    the processor's filtersDirty flag, so the filters pick the change up at
    the start of the next block. The display texts come from the parameter's
    name and the product's variant.
*/
class VK_NewFloatParameter : public juce::AudioProcessorParameterWithID, private juce::HighResolutionTimer
{
public:
    /** @param defaultValueInRange  the default in range units (Miradel always passes 0). */
    VK_NewFloatParameter (VK_AudioProcessor& owner,
                          const ParameterVariant& variant,
                          const juce::String& parameterID,
                          const juce::String& name,
                          juce::NormalisableRange<float> range,
                          const juce::String& label,
                          float defaultValueInRange = 0.0f);

    ~VK_NewFloatParameter() override;

    /** A plain load on x86 (Miradel reads Mute Mid once per sample on the
        audio thread), acquiring: a reader that sees a value also sees the
        store count that came with it. */
    float getValue() const override { return value.load (std::memory_order_acquire); }

    /** How many values have been stored. A reader that takes the count, reads
        the value any number of times, then finds the same count has read one
        and the same value throughout: the audio thread checks a per-sample
        switch this way once per block, not once per sample. */
    juce::uint32 getStoreCount() const noexcept { return storeCount.load (std::memory_order_acquire); }
    /** Stores the value and decodes it. A value that is not a finite number
        (NaN or an infinity, which some hosts send) changes nothing. */
    void setValue (float newValue) override;
    float getDefaultValue() const override;
    juce::String getName (int maximumStringLength) const override;
    juce::String getLabel() const override;
    juce::String getText (float normalisedValue, int maximumStringLength) const override;
    /** A display text of this parameter ("100Hz", "Bessel", "24dB", "On"; any
        case, with or without the space before the unit) gives the value that
        shows it; any other text is read as a number in range units. */
    float getValueForText (const juce::String& text) const override;
    bool isMetaParameter() const override { return false; }

    /** The value in range units; a value that is not a number reads as the range start. */
    float denormalise (float normalisedValue) const noexcept;

    /** The one rule of both on/off switches (Mute Mid, Bypass): on for any
        value above 0, as the editors light their buttons. The audio, the
        displayed text and the render tool all ask this, so that a host's
        value between 0 and 1 never does one thing while it shows another. */
    static bool isSwitchOn (float normalisedValue) noexcept { return normalisedValue > 0.0f; }

    const juce::NormalisableRange<float>& getRange() const noexcept { return range; }

    /** Every text this parameter shows for its steps, in step order; empty for
        a parameter whose text is a plain number. */
    juce::StringArray getDisplayTexts() const;

    /** The normalised value whose text is `text`, compared as in
        getValueForText; nothing if no step shows that text. */
    std::optional<float> findValueForDisplayText (const juce::String& text) const;

    /** The texts of the Frequency steps, "12Hz" to "1kHz". */
    const juce::StringArray frequencyLabels;
    /** The texts of Tarnvel's slope steps, "6dB" to "24dB". */
    const juce::StringArray slopeLabels;

private:
    enum class Role
    {
        onOffSwitch,
        type,
        frequency,
        slope,
        other
    };

    static Role roleFor (const juce::String& kind, const ParameterVariant& variant);
    int toSetting (float valueInRange) const noexcept;
    juce::String fallbackText (float valueInRange) const;
    float valueForStep (int stepInRange) const noexcept;
    void hiResTimerCallback() override;

    VK_AudioProcessor& owner;
    const ParameterVariant& variant;
    const juce::NormalisableRange<float> range;
    const float defaultValue;
    std::atomic<float> value { 0.0f };
    std::atomic<juce::uint32> storeCount { 0 };
    const juce::String nameCopy;
    const juce::String labelCopy;
    const juce::String kind;
    const Role role;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VK_NewFloatParameter)
};

} // namespace veskon
