#pragma once

#include "KeyboardAccess.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace veskon
{

/** A rotary slider drawn as one frame of a film strip, bound to an audio
    parameter for its texts. It shows the value in a bubble while hovered,
    pressed, dragged or scrolled, and offers a lock menu on a pop-up-menu click.
    The owner reads `locked` and `unlockAllRequested` and mirrors them into the
    processor.

    Without a mouse: with the keyboard focus, the arrow keys and Page Up/Down
    step it one frame (one of the parameter's steps), Home and End go to the
    ends, and Shift+F10 or the menu key open the lock menu. A screen reader
    sees a slider titled with the component's title, whose value is the frame
    and reads as the parameter's text, one step per increment. */
class FilmStripKnob : public juce::Slider, public juce::KeyListener, public juce::Timer
{
public:
    /** The value bubble: sized from its text and removed by its own timer. */
    class KnobPopupDisplayComponent : public juce::BubbleComponent, public juce::Timer
    {
    public:
        explicit KnobPopupDisplayComponent (FilmStripKnob& owner);
        ~KnobPopupDisplayComponent() override;

        void getContentSize (int& width, int& height) override;
        void paintContent (juce::Graphics&, int width, int height) override;
        void timerCallback() override;

        void setText (const juce::String& newText) { text = newText; }
        const juce::String& getText() const noexcept { return text; }
        const juce::Font& getFont() const noexcept { return font; }

    private:
        FilmStripKnob& owner;
        juce::Font font;
        juce::String text;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KnobPopupDisplayComponent)
    };

    /** Lock menu item ids. */
    enum LockMenuItem
    {
        lockParameterItem = 1,
        unlockAllItem = 2
    };

    static constexpr int hoverDelayMs = 500;
    static constexpr int popupHideDelayMs = 300;

    FilmStripKnob (juce::Image filmStrip, int numFrames, bool isHorizontalStrip, juce::AudioProcessorParameter* parameter);
    ~FilmStripKnob() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    void paint (juce::Graphics&) override;

    double getValueFromText (const juce::String&) override;
    juce::String getTextFromValue (double value) override;

    /** Steps the knob; every key it does not use goes on to the parents. */
    bool keyPressed (const juce::KeyPress&) override;
    bool keyPressed (const juce::KeyPress&, juce::Component* originatingComponent) override;
    bool keyStateChanged (bool isKeyDown) override;
    using juce::KeyListener::keyStateChanged;

    void timerCallback() override;

    /** Replaces the strip, e.g. with one drawn for the knob's new size; it
        has the same number of frames, laid out the same way. */
    void setFilmStrip (juce::Image newStrip);

    /** The strip frame that the current value shows. */
    int getFrameIndex();

    /** Moves the knob to the value of a frame (kept within the strip), as one
        change bracketed like a drag, so that a host records one gesture. */
    void setFrameIndex (int frame);

    int getNumFrames() const noexcept { return numFrames; }

    /** Opens the lock menu if it is enabled; false when it is not. */
    bool openLockMenu();

    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    /** The shown bubble, or null. */
    KnobPopupDisplayComponent* getPopupDisplay() const noexcept { return popupDisplay.get(); }

    /** Acts on a lock menu result (0 when the menu was dismissed). */
    void handleLockMenuResult (int result);

    std::unique_ptr<KnobPopupDisplayComponent> popupDisplay;
    /** Hosts the bubble as a child; null puts it on the desktop. Not owned. */
    juce::Component* popupParent = nullptr;
    bool popupDisplayEnabled = false;
    bool lockMenuEnabled = false;
    /** The bound parameter is kept out of preset and state loads. */
    bool locked = false;
    /** The user chose "Unlock All"; the owner acts on it and clears it. */
    bool unlockAllRequested = false;
    const int parameterIndex;

protected:
    /** The application-wide modifier keys and mouse buttons at this moment. */
    virtual juce::ModifierKeys getCurrentModifiers() const;

    /** Shows the lock menu asynchronously; `onResult` receives the chosen id. */
    virtual void showLockMenu (juce::PopupMenu menu, std::function<void (int)> onResult);

    /** Whether the keyboard's menu key is held now. */
    virtual bool isMenuKeyDown() const;

private:
    void measureFrames();
    void createPopupDisplay();
    void refreshPopupDisplay();

    const int numFrames;
    const bool isHorizontalStrip;
    juce::Image filmStrip;
    int frameWidth = 0, frameHeight = 0;
    juce::AudioProcessorParameter* const parameter;
    keyboard::MenuKeyWatch menuKey;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilmStripKnob)
};

} // namespace veskon
