#pragma once

#include "EditorArt.h"
#include "EditorScale.h"
#include "EditorTexts.h"
#include "FilmStripKnob.h"
#include "LogoMenu.h"
#include "QuendaLookAndFeel.h"
#include "VK_AudioProcessor.h"
#include "VK_ComboBox.h"
#include "VK_ImageButton.h"
#include "VK_NewAboutComponent.h"
#include "VK_SettingsWindow.h"

#include <vector>

namespace veskon
{

/** What both products' editors share: the painted background and the scale
    rule (with the art drawn for the sizes that have their own), the look and feel, the logo menu with its links, about panel and
    settings window, the frequency knob, the image-button recipe, and the
    50 ms timer that keeps controls and locks in step with the processor.

    The editor touches the processor only through its parameters, its lock
    table and its size fields, all safe to read from the message thread while
    audio runs. Everything shown comes from the timer's poll: no parameter
    attachments and no parameter listeners.

    A product's constructor adds its image buttons with addSwitch(), in its
    order, and then calls completeConstruction(). */
class VK_EditorFrame : public juce::AudioProcessorEditor, public juce::Slider::Listener, public juce::ComboBox::Listener, public juce::Button::Listener, public juce::Timer
{
public:
    static constexpr int timerPeriodMs = 50;
    /** The largest size an editor opens at: a damaged state could ask for any size. */
    static constexpr int maximumWidth = 4 * layout::referenceSize.width;
    static constexpr int maximumHeight = 4 * layout::referenceSize.height;

    ~VK_EditorFrame() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void timerCallback() override;
    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;
    void comboBoxChanged (juce::ComboBox*) override;

    VK_AudioProcessor& processor;
    /** The background painted at this size: the art drawn for it, or the reference art. */
    juce::Image background;
    QuendaLookAndFeel lookAndFeel;
    VK_NewAboutComponent aboutPanel;
    /** Puts its desktop window up only when the user first chooses Settings. */
    VK_SettingsWindow settingsWindow;
    VK_ComboBox logoMenu;
    std::unique_ptr<FilmStripKnob> frequencyKnob;
    /** Every knob, in creation order; not owned. */
    std::vector<FilmStripKnob*> knobs;

    /** Opens the logo menu's web links; tests put their own here. */
    LinkOpener openLink = browserLinkOpener();

protected:
    VK_EditorFrame (VK_AudioProcessor& processor, const EditorTexts& texts, const EditorArt& art, juce::AudioProcessorParameter* frequencyParameter);

    /** The image-button recipe: every switch of both products. */
    void addSwitch (VK_ImageButton& button);

    /** The construction steps after the product's controls: locks, the about
        layer above everything, the size and the timer. */
    void completeConstruction();

    /** Places the product's own controls. */
    virtual void layoutProductControls (const EditorScale&) = 0;

    /** Sets the product's buttons from the processor, without notifications. */
    virtual void refreshProductControls() = 0;

    /** Bounds of a button at a reference position. */
    static juce::Rectangle<int> buttonBounds (const EditorScale& scale, layout::Point position)
    {
        return scale.placeArt (position, layout::buttonImage);
    }

    const EditorArt art;

private:
    void exchangeLocks();
    /** Gives the background, the knob and the switches the art drawn for
        this size, or else the reference art for the scale rule to scale. */
    void useArtForSize();

    /** Every switch, in creation order; not owned. */
    std::vector<VK_ImageButton*> switches;
    /** The background was drawn at this editor's own pixels: painted unscaled. */
    bool backgroundFitsSize = false;

    const EditorTexts& texts;
    juce::AudioProcessorParameter* const frequencyParameter;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VK_EditorFrame)
};

} // namespace veskon
