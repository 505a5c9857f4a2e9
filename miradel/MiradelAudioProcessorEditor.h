#pragma once

#include "MiradelAudioProcessor.h"
#include "ParameterSwitch.h"
#include "VK_EditorFrame.h"

/** Miradel's window: the frequency knob, the character pair, the slope pair
    (12 dB, 24 dB) and the side-solo switch on the common editor frame. */
class MiradelAudioProcessorEditor : public veskon::VK_EditorFrame
{
public:
    explicit MiradelAudioProcessorEditor (MiradelAudioProcessor&);
    ~MiradelAudioProcessorEditor() override;

    void buttonClicked (juce::Button*) override;

    static const veskon::EditorTexts texts;

    veskon::VK_ImageButton butterworthButton, besselButton, slope12Button, slope24Button, sideSoloButton;

private:
    void layoutProductControls (const veskon::EditorScale&) override;
    void refreshProductControls() override;

    veskon::SwitchPair characterSwitch, slopeSwitch;
    veskon::OnOffSwitch sideSoloSwitch;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MiradelAudioProcessorEditor)
};
