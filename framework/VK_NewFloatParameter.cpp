/*
 * Implements the parameter class. Each instance keeps its normalised value in an atomic, and
 * setValue both stores it and decodes it by role into the owning processor's filter settings, then
 * raises filtersDirty for the audio thread. The role is chosen once at construction from the
 * trimmed name and the product's variant. That role then drives getText, getDisplayTexts and text
 * parsing. Parsing compares against the same display arrays that getText and getDisplayTexts use,
 * so a shown text maps back to the step that shows it. Host NaNs are caught in denormalise,
 * setValue and getValueForText.
 */
#include "VK_NewFloatParameter.h"

#include "VK_AudioProcessor.h"

#include <cmath>

namespace veskon
{

VK_NewFloatParameter::VK_NewFloatParameter (VK_AudioProcessor& ownerToUse,
                                            const ParameterVariant& variantToUse,
                                            const juce::String& parameterID,
                                            const juce::String& parameterName,
                                            juce::NormalisableRange<float> rangeToUse,
                                            const juce::String& parameterLabel,
                                            float defaultValueInRange)
    : juce::AudioProcessorParameterWithID (parameterID, parameterName, juce::AudioProcessorParameterWithIDAttributes().withLabel (parameterLabel)),
      frequencyLabels (juce::StringArray::fromTokens ("12Hz|22Hz|33Hz|47Hz|68Hz|100Hz|150Hz|220Hz|330Hz|470Hz|680Hz|1kHz", "|", {})),
      slopeLabels (juce::StringArray::fromTokens ("6dB|12dB|18dB|24dB", "|", {})),
      owner (ownerToUse),
      variant (variantToUse),
      range (rangeToUse),
      defaultValue (defaultValueInRange),
      nameCopy (parameterName),
      labelCopy (parameterLabel),
      kind (parameterName.trim()),
      role (roleFor (kind, variantToUse))
{
}

VK_NewFloatParameter::~VK_NewFloatParameter() = default;

// Names are compared exactly after trimming. The variant's switch name is checked before the fixed
// names, and any unmatched name gets Role::other, whose text is a plain number.
VK_NewFloatParameter::Role VK_NewFloatParameter::roleFor (const juce::String& kind, const ParameterVariant& variant)
{
    if (kind == variant.onOffSwitchName)
        return Role::onOffSwitch;
    if (kind == "Type")
        return Role::type;
    if (kind == "Frequency")
        return Role::frequency;
    if (kind == "Slope")
        return Role::slope;
    return Role::other;
}

float VK_NewFloatParameter::denormalise (float normalisedValue) const noexcept
{
    // Hosts do send NaN; it must never turn into a table index.
    if (std::isnan (normalisedValue))
        return range.start;

    // Clamping first keeps a host value outside 0..1 at the range ends, so it never decodes past
    // the first or last table entry.
    return range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, normalisedValue));
}

// Example: 2.6 gives 3 when decoding to nearest, and 2 when truncating.
int VK_NewFloatParameter::toSetting (float valueInRange) const noexcept
{
    // roundToInt gives ties to even (0.5 -> 0); truncation is Tarnvel's rule.
    return variant.decodesToNearest ? juce::roundToInt (valueInRange) : (int) valueInRange;
}

void VK_NewFloatParameter::setValue (float newValue)
{
    // A NaN would reach the host, the state and the audio as a value that
    // means nothing; the current value is the safe one to keep.
    if (! std::isfinite (newValue))
        return;

    // Counted first, so that whoever sees the new value also sees its count.
    storeCount.fetch_add (1, std::memory_order_relaxed);
    value.store (newValue, std::memory_order_release);

    // Decodes the value just stored, so the settings written below match what getValue now
    // returns.
    const auto x = denormalise (newValue);

    switch (role)
    {
        case Role::type:
            owner.filterType.store (toSetting (x), std::memory_order_relaxed);
            break;
        case Role::frequency:
            owner.frequencyIndex.store (toSetting (x), std::memory_order_relaxed);
            break;
        case Role::slope:
            // Miradel's switch: setting 1 selects order 4, and any other setting selects order 2.
            if (variant.slopeIsOrderSwitch)
                owner.filterOrder.store (toSetting (x) == 1 ? 4 : 2, std::memory_order_relaxed);
            else
                owner.slopeSections.store (toSetting (x), std::memory_order_relaxed);
            break;
        case Role::onOffSwitch:
        case Role::other:
            break;
    }

    // Release: the audio thread that sees the flag also sees the settings above.
    owner.filtersDirty.store (true, std::memory_order_release);
}

float VK_NewFloatParameter::getDefaultValue() const
{
    // The default is held in range units, so it is converted and clamped here. A default outside
    // the range reports the nearer end.
    return juce::jlimit (0.0f, 1.0f, range.convertTo0to1 (defaultValue));
}

juce::String VK_NewFloatParameter::getName (int) const
{
    return nameCopy;
}

juce::String VK_NewFloatParameter::getLabel() const
{
    // The label is shown only inside fallbackText, so a host does not append it a second time.
    return {};
}

juce::String VK_NewFloatParameter::fallbackText (float valueInRange) const
{
    return juce::String (valueInRange) + " " + labelCopy;
}

juce::String VK_NewFloatParameter::getText (float v, int) const
{
    const auto x = denormalise (v);
    const auto labelAt = [] (const juce::StringArray& labels, int index)
    { return juce::isPositiveAndBelow (index, labels.size()) ? labels[index] : juce::String(); };

    switch (role)
    {
        case Role::onOffSwitch:
            return isSwitchOn (v) ? "On" : "Off";
        case Role::type:
            // Bessel shows only at exactly 1.0, and every other value reads Butterworth.
            return v == 1.0f ? "Bessel" : "Butterworth";
        case Role::frequency:
            // Always truncated, even where the filter rounds to nearest.
            return labelAt (frequencyLabels, (int) x);
        case Role::slope:
            if (variant.slopeIsOrderSwitch)
                return v == 1.0f ? "24dB" : "12dB";
            // The slope texts start at 6dB for setting 1, hence the minus one: 3.0 gives index 2,
            // "18dB". Setting 0 gives index -1, which labelAt turns into an empty text.
            return labelAt (slopeLabels, (int) x - 1);
        case Role::other:
            break;
    }

    return fallbackText (x);
}

juce::StringArray VK_NewFloatParameter::getDisplayTexts() const
{
    switch (role)
    {
        case Role::onOffSwitch:
            return { "Off", "On" };
        case Role::type:
            return { "Butterworth", "Bessel" };
        case Role::frequency:
            return frequencyLabels;
        case Role::slope:
            return variant.slopeIsOrderSwitch ? juce::StringArray { "12dB", "24dB" } : slopeLabels;
        case Role::other:
            break;
    }

    return {};
}

float VK_NewFloatParameter::valueForStep (int stepInRange) const noexcept
{
    // Turns a step in range units back into the 0..1 value a host sends, clamped in case the step
    // lies outside the range.
    return juce::jlimit (0.0f, 1.0f, range.convertTo0to1 ((float) stepInRange));
}

std::optional<float> VK_NewFloatParameter::findValueForDisplayText (const juce::String& text) const
{
    // Hosts pass what the user typed: "100 hz" means the same as "100Hz".
    const auto comparable = [] (const juce::String& s)
    { return s.removeCharacters (" \t").toLowerCase(); };

    const auto wanted = comparable (text);
    const auto texts = getDisplayTexts();

    for (int index = 0; index < texts.size(); ++index)
    {
        if (comparable (texts[index]) != wanted)
            continue;

        switch (role)
        {
            case Role::frequency:
                // The Frequency texts start at step 0, so the text index is the step. Tarnvel's
                // slope texts start at step 1, hence index + 1.
                return valueForStep (index);
            case Role::slope:
                if (! variant.slopeIsOrderSwitch)
                    return valueForStep (index + 1);
                break;
            case Role::onOffSwitch:
            case Role::type:
            case Role::other:
                break;
        }

        // The two-state texts show their second entry at exactly 1.0 only.
        return index == 0 ? 0.0f : 1.0f;
    }

    // No display text matched, so getValueForText falls back to reading a number.
    return std::nullopt;
}

float VK_NewFloatParameter::getValueForText (const juce::String& text) const
{
    if (const auto displayed = findValueForDisplayText (text))
        return *displayed;

    // JUCE's number reader accepts "nan"; a host must never get it back as a value.
    const auto normalised = range.convertTo0to1 (text.getFloatValue());
    // A number outside the range is clamped to the nearer end, e.g. a typed value above the range
    // end gives 1.0.
    return std::isnan (normalised) ? 0.0f : juce::jlimit (0.0f, 1.0f, normalised);
}

void VK_NewFloatParameter::hiResTimerCallback()
{
    stopTimer();
}

} // namespace veskon
