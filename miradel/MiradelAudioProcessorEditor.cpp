#include "MiradelAudioProcessorEditor.h"

#include "MiradelArt.h"

const veskon::EditorTexts MiradelAudioProcessorEditor::texts {
    "Miradel",
    "HighPass filter designed to process only the side part of a stereo signal.",
    "b0001.59bff5a",
    veskon::links::miradelManual,
};

MiradelAudioProcessorEditor::MiradelAudioProcessorEditor (MiradelAudioProcessor& owner)
    : VK_EditorFrame (owner, texts, veskon::loadEditorArt (MiradelArt::getNamedResource), owner.frequencyParameter),
      characterSwitch (butterworthButton, besselButton, *owner.typeParameter),
      slopeSwitch (slope12Button, slope24Button, *owner.slopeParameter),
      sideSoloSwitch (sideSoloButton, *owner.muteMidParameter)
{
    // Named by the parameters' own texts, as a host names the values.
    const auto radio = juce::AccessibilityRole::radioButton;
    auto& type = *owner.typeParameter;
    auto& slope = *owner.slopeParameter;
    addSwitch (butterworthButton, type.getText (0.0f, 64), type.getName (64), radio);
    addSwitch (besselButton, type.getText (1.0f, 64), type.getName (64), radio);
    addSwitch (slope12Button, slope.getText (0.0f, 64), slope.getName (64), radio);
    addSwitch (slope24Button, slope.getText (1.0f, 64), slope.getName (64), radio);
    addSwitch (sideSoloButton, owner.muteMidParameter->getName (64), {}, juce::AccessibilityRole::toggleButton);

    completeConstruction();
}

MiradelAudioProcessorEditor::~MiradelAudioProcessorEditor() = default;

void MiradelAudioProcessorEditor::layoutProductControls (const veskon::EditorScale& scale)
{
    namespace layout = veskon::layout;
    butterworthButton.setBounds (buttonBounds (scale, layout::butterworthButton));
    // Overlaps the Butterworth button by five reference pixels; added later, it lies above.
    besselButton.setBounds (buttonBounds (scale, layout::besselButton));
    slope12Button.setBounds (buttonBounds (scale, layout::miradelSlope12Button));
    slope24Button.setBounds (buttonBounds (scale, layout::miradelSlope24Button));
    sideSoloButton.setBounds (buttonBounds (scale, layout::bottomSwitch));
}

void MiradelAudioProcessorEditor::buttonClicked (juce::Button* button)
{
    // Each switch acts only on its own buttons.
    characterSwitch.handleClick (button);
    slopeSwitch.handleClick (button);
    sideSoloSwitch.handleClick (button);
}

void MiradelAudioProcessorEditor::refreshProductControls()
{
    // From the normalised values: a Slope of 0.3 lights 24 dB though the filter keeps order 2.
    characterSwitch.refresh();
    slopeSwitch.refresh();
    sideSoloSwitch.refresh();
}
