#pragma once

#include "ParameterSwitch.h"
#include "TarnvelAudioProcessor.h"
#include "VK_EditorFrame.h"

#include <array>

/** Tarnvel's window: the frequency knob, the character pair, four slope
    buttons and the bypass switch on the common editor frame. */
class TarnvelAudioProcessorEditor : public veskon::VK_EditorFrame
{
public:
    explicit TarnvelAudioProcessorEditor (TarnvelAudioProcessor&);
    ~TarnvelAudioProcessorEditor() override;

    void buttonClicked (juce::Button*) override;

    static const veskon::EditorTexts texts;
    /** The normalised Slope value each slope button sets; the processor's
        truncation turns them into 1 to 4 sections. */
    static constexpr std::array<float, veskon::layout::tarnvelSlopeButtons> slopeValues { 0.0f, 0.35f, 0.68f, 1.0f };

    veskon::VK_ImageButton butterworthButton, besselButton;
    std::array<veskon::VK_ImageButton, veskon::layout::tarnvelSlopeButtons> slopeButtons;
    veskon::VK_ImageButton bypassButton;

private:
    void layoutProductControls (const veskon::EditorScale&) override;
    void refreshProductControls() override;
    void lightSlopeButton (size_t index);

    TarnvelAudioProcessor& tarnvel;
    veskon::SwitchPair characterSwitch;
    veskon::OnOffSwitch bypassSwitch;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TarnvelAudioProcessorEditor)
};
