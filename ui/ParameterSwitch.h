#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace veskon
{

/** Two image buttons for the two ends of one parameter (0 and 1), one of them
    always lit. No radio group: a click on the lit button switches to the
    other choice, a click on the dark one selects it. */
class SwitchPair
{
public:
    SwitchPair (juce::Button& forZero, juce::Button& forOne, juce::AudioProcessorParameter& boundParameter) noexcept
        : zeroButton (forZero),
          oneButton (forOne),
          parameter (boundParameter)
    {
    }

    /** Acts on a click whose toggle has already flipped; false if `clicked` is not one of the pair. */
    bool handleClick (juce::Button* clicked);

    /** Zero's button lit exactly when the value is 0, the other one otherwise; no notification. */
    void refresh();

private:
    juce::Button& zeroButton;
    juce::Button& oneButton;
    juce::AudioProcessorParameter& parameter;
};

/** One image button for an on/off parameter. */
class OnOffSwitch
{
public:
    OnOffSwitch (juce::Button& switchButton, juce::AudioProcessorParameter& boundParameter) noexcept
        : button (switchButton),
          parameter (boundParameter)
    {
    }

    /** Sets 1 or 0 from the button's new state; false if `clicked` is another button. */
    bool handleClick (juce::Button* clicked);

    /** Lit while the value is not 0; no notification. */
    void refresh();

private:
    juce::Button& button;
    juce::AudioProcessorParameter& parameter;
};

} // namespace veskon
