#pragma once

#include "EditorArt.h"
#include "EditorScale.h"
#include "EditorTexts.h"
#include "FilmStripKnob.h"
#include "KeyboardAccess.h"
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
    rule (with the art drawn for the sizes that have their own), the look and
    feel, the logo menu with its links, about panel and settings window, the
    frequency knob, the image-button recipe, and the 50 ms timer that keeps
    controls and locks in step with the processor.

    The editor touches the processor only through its parameters, its lock
    table and its size fields, all safe to read from the message thread while
    audio runs. Everything shown comes from the timer's poll: no parameter
    attachments and no parameter listeners.

    Keyboard and screen reader: the editor is titled with the product's name
    and holds the keyboard focus itself when the host gives it the window,
    using no key then but Tab, which enters the controls. Tab and Shift+Tab
    visit the controls in the order they are drawn, top to bottom and left to
    right; the one with the focus carries a mark that fits the art. With the
    logo menu focused, Shift+F10 or the menu key open it.

    A product's constructor adds its image buttons with addSwitch(), in its
    order, and then calls completeConstruction(). */
class VK_EditorFrame : public juce::AudioProcessorEditor, public juce::Slider::Listener, public juce::ComboBox::Listener, public juce::Button::Listener, public juce::Timer, private juce::FocusChangeListener, private juce::ComponentListener
{
public:
    static constexpr int timerPeriodMs = 50;
    /** The largest size an editor opens at: a damaged state could ask for any size. */
    static constexpr int maximumWidth = 4 * layout::referenceSize.width;
    static constexpr int maximumHeight = 4 * layout::referenceSize.height;

    ~VK_EditorFrame() override;

    void paint (juce::Graphics&) override;
    /** The keyboard focus mark over the control that has the focus. */
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;
    void timerCallback() override;
    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;
    void comboBoxChanged (juce::ComboBox*) override;

    bool keyPressed (const juce::KeyPress&) override;
    bool keyStateChanged (bool isKeyDown) override;

    /** A group titled with the product's name, holding the controls. */
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    /** The controls in the order that Tab visits them: as drawn, top to
        bottom and, within a row, left to right. */
    std::vector<juce::Component*> getControlsInFocusOrder() const;

    /** Where the focus mark of `control` is drawn, in the editor's pixels:
        along the edge of a switch's key or the logo's plate, or around the
        knob's skirt. */
    juce::Rectangle<float> getFocusMarkArea (const juce::Component& control) const;

    /** Opens the logo menu's web links; tests put their own here. */
    void setLinkOpener (LinkOpener opener) { openLink = std::move (opener); }

    // The parts that tests look at and drive as a user would.
    VK_ComboBox& getLogoMenu() noexcept { return logoMenu; }
    FilmStripKnob& getFrequencyKnob() noexcept { return *frequencyKnob; }
    VK_NewAboutComponent& getAboutPanel() noexcept { return aboutPanel; }
    VK_SettingsWindow& getSettingsWindow() noexcept { return settingsWindow; }

protected:
    VK_EditorFrame (VK_AudioProcessor& processor, const EditorTexts& texts, const EditorArt& art, juce::AudioProcessorParameter* frequencyParameter);

    /** The image-button recipe: every switch of both products. A screen
        reader hears `title` (what the switch does, "Butterworth", "Mute Mid"),
        `group` (what it belongs to, "Type"; may be empty) and `role`: a
        toggle button, or a radio button for one of a group of which one is lit. */
    void addSwitch (VK_ImageButton& button, const juce::String& title, const juce::String& group, juce::AccessibilityRole role);

    /** The construction steps after the product's controls: locks, the about
        layer above everything, the size and the timer. */
    void completeConstruction();

    /** Places the product's own controls. */
    virtual void layoutProductControls (const EditorScale&) = 0;

    /** Sets the product's buttons from the processor, without notifications. */
    virtual void refreshProductControls() = 0;

    /** Whether the keyboard's menu key is held now. */
    virtual bool isMenuKeyDown() const;

    /** Bounds of a button at a reference position. */
    static juce::Rectangle<int> buttonBounds (const EditorScale& scale, layout::Point position)
    {
        return scale.placeArt (position, layout::buttonImage);
    }

private:
    void exchangeLocks();
    /** Gives the background, the knob and the switches the art drawn for
        this size, or else the reference art for the scale rule to scale. */
    void useArtForSize();
    /** Numbers the controls for Tab in the order they are drawn at this size. */
    void orderFocus();
    juce::Component* getFocusedControl() const;

    void globalFocusChanged (juce::Component*) override;
    void componentVisibilityChanged (juce::Component&) override;

    VK_AudioProcessor& editedProcessor;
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
    /** Every switch, in creation order; not owned. */
    std::vector<VK_ImageButton*> switches;
    /** The background was drawn at this editor's own pixels: painted unscaled. */
    bool backgroundFitsSize = false;

    LinkOpener openLink = browserLinkOpener();
    keyboard::MenuKeyWatch menuKey;
    /** The control the mark was last drawn around, to repaint it away. */
    juce::Component::SafePointer<juce::Component> markedControl;

    const EditorArt art;
    const EditorTexts& texts;
    juce::AudioProcessorParameter* const frequencyParameter;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VK_EditorFrame)
};

} // namespace veskon
