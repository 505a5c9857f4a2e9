/*
 * Implements a film-strip knob. The slider's value maps to a frame index, and paint copies that
 * frame out of the strip. Keyboard steps and the accessibility value both go through getFrameIndex
 * and setFrameIndex, so all three agree on frames. A hover timer, mouse presses and wheel moves
 * create and refresh a value bubble; the bubble's own timer deletes it through the owner's
 * popupDisplay. The lock menu opens from a right or Ctrl click, Shift+F10 or the menu key, and it
 * only sets flags that the owner reads.
 */
#include "FilmStripKnob.h"

#include <cmath>

namespace veskon
{

namespace
{
/** What a screen reader sees of the knob: a slider whose value is the frame
    shown, one step per increment, read as the bound parameter's text. */
class KnobAccessibilityHandler : public juce::AccessibilityHandler
{
public:
    // The showMenu action gives a screen reader the same lock menu as a right click.
    explicit KnobAccessibilityHandler (FilmStripKnob& knobToWrap)
        : juce::AccessibilityHandler (knobToWrap,
                                      juce::AccessibilityRole::slider,
                                      juce::AccessibilityActions().addAction (juce::AccessibilityActionType::showMenu,
                                                                              [&knobToWrap]
                                                                              { knobToWrap.openLockMenu(); }),
                                      Interfaces { std::make_unique<FrameValue> (knobToWrap) }),
          knob (knobToWrap)
    {
    }

    juce::String getHelp() const override { return knob.getTooltip(); }

private:
    class FrameValue : public juce::AccessibilityValueInterface
    {
    public:
        explicit FrameValue (FilmStripKnob& knobToWrap)
            : knob (knobToWrap)
        {
        }

        bool isReadOnly() const override { return false; }
        double getCurrentValue() const override { return knob.getFrameIndex(); }
        // The value reported is a frame, but its text is the parameter's text for the slider's
        // actual value.
        juce::String getCurrentValueAsString() const override { return knob.getTextFromValue (knob.getValue()); }
        // Rounds a fractional frame, e.g. 4.6 to frame 5; setFrameIndex then clamps it to the
        // strip and brackets the change as one gesture.
        void setValue (double frame) override { knob.setFrameIndex (juce::roundToInt (frame)); }

        void setValueAsString (const juce::String& text) override
        {
            // Typed text is bracketed like a drag, so the host records a single gesture, as with
            // setFrameIndex.
            juce::Slider::ScopedDragNotification gesture (knob);
            knob.setValue (knob.getValueFromText (text), juce::sendNotificationSync);
        }

        // The range is in frames with step 1; a 12-frame strip gives 0 to 11.
        AccessibleValueRange getRange() const override { return { { 0.0, (double) (knob.getNumFrames() - 1) }, 1.0 }; }

    private:
        FilmStripKnob& knob;
    };

    FilmStripKnob& knob;
};
} // namespace

FilmStripKnob::KnobPopupDisplayComponent::KnobPopupDisplayComponent (FilmStripKnob& knob)
    : owner (knob),
      font (knob.getLookAndFeel().getSliderPopupFont (knob))
{
    // It repeats the knob's value, which a screen reader reads from the knob.
    setAccessible (false);
    setAlwaysOnTop (true);
    setAllowedPlacement (knob.getLookAndFeel().getSliderPopupPlacement (knob));
    // The bubble draws with the knob's look and feel; the destructor clears it again.
    setLookAndFeel (&knob.getLookAndFeel());
}

FilmStripKnob::KnobPopupDisplayComponent::~KnobPopupDisplayComponent() { setLookAndFeel (nullptr); }

void FilmStripKnob::KnobPopupDisplayComponent::getContentSize (int& width, int& height)
{
    // Fits the bubble to its text: the width is rounded up and padded by 18, and the height is 1.6
    // font heights. A 40.2-pixel text gives a width of 59.
    width = (int) std::ceil (font.getStringWidthFloat (text)) + 18;
    height = (int) (font.getHeight() * 1.6f);
}

void FilmStripKnob::KnobPopupDisplayComponent::paintContent (juce::Graphics& g, int width, int height)
{
    g.setFont (font);
    g.setColour (owner.findColour (juce::TooltipWindow::textColourId, true));
    g.drawFittedText (text, juce::Rectangle<int> (width, height), juce::Justification::centred, 1);
}

void FilmStripKnob::KnobPopupDisplayComponent::timerCallback()
{
    // Deletes this bubble.
    owner.popupDisplay.reset();
}

//==============================================================================
FilmStripKnob::FilmStripKnob (juce::Image strip, int frames, bool horizontal, juce::AudioProcessorParameter* boundParameter)
    : parameterIndex (boundParameter->getParameterIndex()),
      numFrames (frames),
      isHorizontalStrip (horizontal),
      filmStrip (std::move (strip)),
      parameter (boundParameter)
{
    // There is no text box; the value appears only in the bubble.
    setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    // Frame sizes come from the strip, so they must be known before the first paint.
    measureFrames();
    // This listener's keyPressed returns false for every key, so it swallows none and the slider's
    // own keyPressed still sees them.
    addKeyListener (this);
    setWantsKeyboardFocus (true);
    // Focus comes from Tab or a screen reader: a click that took it would
    // keep the host's own keys (Space, the arrows) from the host.
    setMouseClickGrabsKeyboardFocus (false);
}

FilmStripKnob::~FilmStripKnob()
{
    // The bubble goes first, while the knob it reads from and draws with is still whole.
    popupDisplay.reset();
    removeKeyListener (this);
    filmStrip = {};
}

void FilmStripKnob::measureFrames()
{
    if (isHorizontalStrip)
    {
        frameWidth = filmStrip.getWidth() / numFrames;
        frameHeight = filmStrip.getHeight();
    }
    else
    {
        frameWidth = filmStrip.getWidth();
        // Integer division: a 256 x 2760 vertical strip of 12 frames gives 256 x 230 frames, and
        // any remainder rows are never shown.
        frameHeight = filmStrip.getHeight() / numFrames;
    }
}

void FilmStripKnob::setFilmStrip (juce::Image newStrip)
{
    filmStrip = std::move (newStrip);
    // A strip drawn for another size has other frame dimensions.
    measureFrames();
    repaint();
}

void FilmStripKnob::mouseEnter (const juce::MouseEvent& e)
{
    // A one-shot delay: the bubble appears only after the pointer rests hoverDelayMs, and
    // timerCallback stops the timer.
    startTimer (hoverDelayMs);
    juce::Slider::mouseEnter (e);
}

void FilmStripKnob::mouseExit (const juce::MouseEvent& e)
{
    // Leaving removes the bubble at once and cancels a pending hover.
    popupDisplay.reset();
    stopTimer();
    juce::Slider::mouseExit (e);
}

void FilmStripKnob::mouseDown (const juce::MouseEvent& e)
{
    // The event's own modifiers can miss a button that went down meanwhile;
    // the current state is what the user holds now.
    const auto modifiers = getCurrentModifiers();

    // A right or Ctrl click opens the lock menu instead of moving the knob. When the menu is
    // disabled, the press goes on like any other.
    if ((modifiers.isRightButtonDown() || modifiers.isCtrlDown()) && openLockMenu())
        return;

    if (modifiers.isLeftButtonDown())
    {
        // Each press creates a new bubble, replacing one that is still waiting to hide from an
        // earlier gesture.
        if (popupDisplayEnabled)
            createPopupDisplay();

        // With bubbles disabled this does nothing, unless a bubble already exists.
        refreshPopupDisplay();
    }

    juce::Slider::mouseDown (e);
}

void FilmStripKnob::mouseDrag (const juce::MouseEvent& e)
{
    refreshPopupDisplay();

    // A disabled knob still refreshes its bubble but does not move.
    if (isEnabled())
        juce::Slider::mouseDrag (e);
}

void FilmStripKnob::mouseUp (const juce::MouseEvent& e)
{
    // After release the bubble stays for popupHideDelayMs, then deletes itself.
    if (popupDisplay != nullptr)
        popupDisplay->startTimer (popupHideDelayMs);

    juce::Slider::mouseUp (e);
}

void FilmStripKnob::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (popupDisplayEnabled)
        createPopupDisplay();

    // Refreshed before the step, so the bubble shows the value it started from.
    refreshPopupDisplay();

    // A wheel has no release, so each notch restarts the hide timer and the bubble goes
    // popupHideDelayMs after the last one.
    if (popupDisplay != nullptr)
        popupDisplay->startTimer (popupHideDelayMs);

    juce::Slider::mouseWheelMove (e, wheel);
}

int FilmStripKnob::getFrameIndex()
{
    // Single precision on purpose: in double, 7/11 and 9/11 stored as float
    // land just below their frame and the knob would show the step below.
    const auto proportion = (float) valueToProportionOfLength (getValue());

    // A damaged state can carry NaN; the parameter decodes it to the range start.
    if (! std::isfinite (proportion))
        return 0;

    // Truncates rather than rounds, so a frame covers the values from its own step up to the next.
    // With 12 frames, a proportion of 0.5 gives (int) 5.5 = 5.
    return juce::jlimit (0, numFrames - 1, (int) ((float) (numFrames - 1) * proportion));
}

void FilmStripKnob::setFrameIndex (int frame)
{
    const auto last = numFrames - 1;
    // The frame becomes a proportion of the last frame. Frame 3 of 12 gives 3 / 11, about 0.2727,
    // which the slider maps into its range.
    const auto value = proportionOfLengthToValue ((double) juce::jlimit (0, last, frame) / (double) last);

    // An unchanged value, e.g. a key pressed at either end, sends nothing, so no empty gesture
    // reaches the host.
    if (value == getValue())
        return;

    ScopedDragNotification gesture (*this);
    setValue (value, juce::sendNotificationSync);
}

void FilmStripKnob::paint (juce::Graphics& g)
{
    const auto frame = getFrameIndex();
    // Frames run along the strip; frame 4 of a vertical strip with 230-pixel frames starts at y
    // 920.
    const auto sourceX = isHorizontalStrip ? frame * frameWidth : 0;
    const auto sourceY = isHorizontalStrip ? 0 : frame * frameHeight;

    // The frame is stretched to the component's bounds, whatever their size.
    g.drawImage (filmStrip, 0, 0, getWidth(), getHeight(), sourceX, sourceY, frameWidth, frameHeight);
}

double FilmStripKnob::getValueFromText (const juce::String& text)
{
    return (double) parameter->getValueForText (text);
}

juce::String FilmStripKnob::getTextFromValue (double value)
{
    // With decimals shown, the bound parameter formats the value with a maximum length of 2.
    // Otherwise the value is rounded and the slider's suffix is appended.
    if (getNumDecimalPlacesToDisplay() > 0)
        return parameter->getText ((float) value, 2);

    return juce::String (juce::roundToInt (value)) + getTextValueSuffix();
}

bool FilmStripKnob::keyPressed (const juce::KeyPress&, juce::Component*)
{
    // Keys go on to the slider and its parents.
    return false;
}

bool FilmStripKnob::keyPressed (const juce::KeyPress& key)
{
    // Checked before the modifier test below, since Shift+F10 carries Shift.
    if (keyboard::isContextMenuKeyPress (key))
        return openLockMenu();

    // Any modified key, e.g. Shift+Up, is left to the parents and the host.
    if (key.getModifiers().isAnyModifierKeyDown())
        return false;

    const auto code = key.getKeyCode();
    const auto frame = getFrameIndex();

    // Each key moves one frame, and setFrameIndex clamps the move at the ends.
    if (code == juce::KeyPress::upKey || code == juce::KeyPress::rightKey || code == juce::KeyPress::pageUpKey)
        setFrameIndex (frame + 1);
    else if (code == juce::KeyPress::downKey || code == juce::KeyPress::leftKey || code == juce::KeyPress::pageDownKey)
        setFrameIndex (frame - 1);
    else if (code == juce::KeyPress::homeKey)
        setFrameIndex (0);
    else if (code == juce::KeyPress::endKey)
        setFrameIndex (numFrames - 1);
    else
        return false;

    // Used at the ends too: the knob has the focus, so the key is not the host's.
    return true;
}

bool FilmStripKnob::keyStateChanged (bool isKeyDown)
{
    // The menu key arrives only as a change of key state. MenuKeyWatch makes a held key open the
    // menu once rather than at every change.
    if (menuKey.wentDown (isKeyDown && isMenuKeyDown()))
        return openLockMenu();

    return juce::Slider::keyStateChanged (isKeyDown);
}

bool FilmStripKnob::isMenuKeyDown() const { return keyboard::isMenuKeyDown(); }

std::unique_ptr<juce::AccessibilityHandler> FilmStripKnob::createAccessibilityHandler()
{
    return std::make_unique<KnobAccessibilityHandler> (*this);
}

void FilmStripKnob::timerCallback()
{
    // The hover delay has passed: show and fill the bubble, then stop this timer so it fires only
    // once.
    if (popupDisplayEnabled)
        createPopupDisplay();

    refreshPopupDisplay();
    stopTimer();
}

void FilmStripKnob::handleLockMenuResult (int result)
{
    // Any other result, including 0 for a dismissed menu, changes nothing.
    if (result == lockParameterItem)
        locked = ! locked;
    else if (result == unlockAllItem)
        unlockAllRequested = true;
}

juce::ModifierKeys FilmStripKnob::getCurrentModifiers() const
{
    // Realtime state rather than the event's; being virtual, a subclass can supply its own.
    return juce::ModifierKeys::getCurrentModifiersRealtime();
}

void FilmStripKnob::showLockMenu (juce::PopupMenu menu, std::function<void (int)> onResult)
{
    // Asynchronous: a plug-in must not run a modal loop inside its host.
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this), std::move (onResult));
}

bool FilmStripKnob::openLockMenu()
{
    if (! lockMenuEnabled)
        return false;

    juce::PopupMenu menu;
    menu.setLookAndFeel (&getLookAndFeel());
    // The lock item shows a tick while the parameter is locked.
    menu.addItem (lockParameterItem, "Lock parameter", true, locked);
    menu.addItem (unlockAllItem, "Unlock All", true, false);

    showLockMenu (menu,
                  [knob = juce::Component::SafePointer<FilmStripKnob> (this)] (int result)
                  {
                      if (knob != nullptr)
                          knob->handleLockMenuResult (result);
                  });
    return true;
}

void FilmStripKnob::createPopupDisplay()
{
    // Destroying an earlier bubble also ends its pending hide timer.
    popupDisplay.reset();
    popupDisplay = std::make_unique<KnobPopupDisplayComponent> (*this);

    if (popupParent != nullptr)
        popupParent->addChildComponent (*popupDisplay);
    else
        popupDisplay->addToDesktop (0);

    popupDisplay->setVisible (true);
}

void FilmStripKnob::refreshPopupDisplay()
{
    if (popupDisplay == nullptr)
        return;

    popupDisplay->setText (getTextFromValue (getValue()));
    // Places the bubble against the knob, within the placement set in its constructor.
    popupDisplay->setPosition (this);
    popupDisplay->repaint();
}

} // namespace veskon
