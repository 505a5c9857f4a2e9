/*
 * Builds the plug-in's window on the shared editor frame. The constructor ties the character pair
 * and the bypass switch to their parameters, registers every switch with accessible names taken
 * from the parameters' own texts, and ends with completeConstruction. Layout places each control
 * through the frame's scale. Clicks go to the switch helpers, and slope clicks go straight to the
 * Slope parameter. Refresh relights the buttons from the processor's current state.
 */
#include "TarnvelAudioProcessorEditor.h"

#include "TarnvelArt.h"

const veskon::EditorTexts TarnvelAudioProcessorEditor::texts {
    "Tarnvel",
    "Simple variable slope High Pass filter.",
    "b0001.7aa6a2f",
    veskon::links::tarnvelManual,
};

TarnvelAudioProcessorEditor::TarnvelAudioProcessorEditor (TarnvelAudioProcessor& owner)
    : VK_EditorFrame (owner, texts, veskon::loadEditorArt (TarnvelArt::getNamedResource), owner.frequencyParameter),
      tarnvel (owner),
      characterSwitch (butterworthButton, besselButton, *owner.typeParameter),
      bypassSwitch (bypassButton, *owner.bypassParameter)
{
    // Named by the parameters' own texts, as a host names the values.
    const auto radio = juce::AccessibilityRole::radioButton;
    auto& type = *owner.typeParameter;
    auto& slope = *owner.slopeParameter;
    addSwitch (butterworthButton, type.getText (0.0f, 64), type.getName (64), radio);
    addSwitch (besselButton, type.getText (1.0f, 64), type.getName (64), radio);
    for (size_t i = 0; i < slopeButtons.size(); ++i)
        addSwitch (slopeButtons[i], slope.getText (slopeValues[i], 64), slope.getName (64), radio);
    addSwitch (bypassButton, owner.bypassParameter->getName (64), {}, juce::AccessibilityRole::toggleButton);

    // Called last, once every switch has been added to the frame.
    completeConstruction();
}

TarnvelAudioProcessorEditor::~TarnvelAudioProcessorEditor() = default;

void TarnvelAudioProcessorEditor::layoutProductControls (const veskon::EditorScale& scale)
{
    namespace layout = veskon::layout;
    butterworthButton.setBounds (buttonBounds (scale, layout::butterworthButton));
    besselButton.setBounds (buttonBounds (scale, layout::besselButton));

    // The step scales with the vertical factor although it is horizontal: the art is drawn for this.
    for (size_t i = 0; i < slopeButtons.size(); ++i)
        slopeButtons[i].setBounds (scale.placeInRow (layout::tarnvelFirstSlopeButton, layout::buttonImage,
                                                     layout::tarnvelSlopeStep, (int) i));

    bypassButton.setBounds (buttonBounds (scale, layout::bottomSwitch));
}

// Lights the slope buttons by hand as a radio group: only the button at index is on.
// dontSendNotification keeps listeners from hearing the change. An index past the end turns every
// button off.
void TarnvelAudioProcessorEditor::lightSlopeButton (size_t index)
{
    for (size_t i = 0; i < slopeButtons.size(); ++i)
        slopeButtons[i].setToggleState (i == index, juce::dontSendNotification);
}

void TarnvelAudioProcessorEditor::buttonClicked (juce::Button* button)
{
    // Each helper is offered every click; the slope loop below then matches the button by address.
    characterSwitch.handleClick (button);
    bypassSwitch.handleClick (button);

    for (size_t i = 0; i < slopeButtons.size(); ++i)
    {
        if (button == &slopeButtons[i])
        {
            // A lit button stays lit and sends its value again.
            tarnvel.slopeParameter->setValueNotifyingHost (slopeValues[i]);
            lightSlopeButton (i);
        }
    }
}

void TarnvelAudioProcessorEditor::refreshProductControls()
{
    characterSwitch.refresh();

    // slopeSections is the processor's decoded section count, read atomically because the audio
    // thread writes it. For example, 3 sections lights button index 2.
    const auto sections = tarnvel.slopeSections.load();
    // A count outside 1 to the number of buttons leaves the lit button as it was.
    if (sections >= 1 && sections <= (int) slopeButtons.size())
        lightSlopeButton ((size_t) sections - 1);

    bypassSwitch.refresh();
}
