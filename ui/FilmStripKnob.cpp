#include "FilmStripKnob.h"

#include <cmath>

namespace veskon
{

FilmStripKnob::KnobPopupDisplayComponent::KnobPopupDisplayComponent (FilmStripKnob& knob)
    : owner (knob),
      font (knob.getLookAndFeel().getSliderPopupFont (knob))
{
    setAlwaysOnTop (true);
    setAllowedPlacement (knob.getLookAndFeel().getSliderPopupPlacement (knob));
    setLookAndFeel (&knob.getLookAndFeel());
}

FilmStripKnob::KnobPopupDisplayComponent::~KnobPopupDisplayComponent() { setLookAndFeel (nullptr); }

void FilmStripKnob::KnobPopupDisplayComponent::getContentSize (int& width, int& height)
{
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
    setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    measureFrames();
    addKeyListener (this);
    setWantsKeyboardFocus (true);
}

FilmStripKnob::~FilmStripKnob()
{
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
        frameHeight = filmStrip.getHeight() / numFrames;
    }
}

void FilmStripKnob::setFilmStrip (juce::Image newStrip)
{
    filmStrip = std::move (newStrip);
    measureFrames();
    repaint();
}

void FilmStripKnob::mouseEnter (const juce::MouseEvent& e)
{
    startTimer (hoverDelayMs);
    juce::Slider::mouseEnter (e);
}

void FilmStripKnob::mouseExit (const juce::MouseEvent& e)
{
    popupDisplay.reset();
    stopTimer();
    juce::Slider::mouseExit (e);
}

void FilmStripKnob::mouseDown (const juce::MouseEvent& e)
{
    // The event's own modifiers can miss a button that went down meanwhile;
    // the current state is what the user holds now.
    const auto modifiers = getCurrentModifiers();

    if ((modifiers.isRightButtonDown() || modifiers.isCtrlDown()) && lockMenuEnabled)
    {
        openLockMenu();
        return;
    }

    if (modifiers.isLeftButtonDown())
    {
        if (popupDisplayEnabled)
            createPopupDisplay();

        refreshPopupDisplay();
    }

    juce::Slider::mouseDown (e);
}

void FilmStripKnob::mouseDrag (const juce::MouseEvent& e)
{
    refreshPopupDisplay();

    if (isEnabled())
        juce::Slider::mouseDrag (e);
}

void FilmStripKnob::mouseUp (const juce::MouseEvent& e)
{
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

    return juce::jlimit (0, numFrames - 1, (int) ((float) (numFrames - 1) * proportion));
}

void FilmStripKnob::paint (juce::Graphics& g)
{
    const auto frame = getFrameIndex();
    const auto sourceX = isHorizontalStrip ? frame * frameWidth : 0;
    const auto sourceY = isHorizontalStrip ? 0 : frame * frameHeight;

    g.drawImage (filmStrip, 0, 0, getWidth(), getHeight(), sourceX, sourceY, frameWidth, frameHeight);
}

double FilmStripKnob::getValueFromText (const juce::String& text)
{
    return (double) parameter->getValueForText (text);
}

juce::String FilmStripKnob::getTextFromValue (double value)
{
    if (getNumDecimalPlacesToDisplay() > 0)
        return parameter->getText ((float) value, 2);

    return juce::String (juce::roundToInt (value)) + getTextValueSuffix();
}

bool FilmStripKnob::keyPressed (const juce::KeyPress&, juce::Component*)
{
    // Keys go on to the slider and its parents.
    return false;
}

void FilmStripKnob::timerCallback()
{
    if (popupDisplayEnabled)
        createPopupDisplay();

    refreshPopupDisplay();
    stopTimer();
}

void FilmStripKnob::handleLockMenuResult (int result)
{
    if (result == lockParameterItem)
        locked = ! locked;
    else if (result == unlockAllItem)
        unlockAllRequested = true;
}

juce::ModifierKeys FilmStripKnob::getCurrentModifiers() const
{
    return juce::ModifierKeys::getCurrentModifiersRealtime();
}

void FilmStripKnob::showLockMenu (juce::PopupMenu menu, std::function<void (int)> onResult)
{
    // Asynchronous: a plug-in must not run a modal loop inside its host.
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this), std::move (onResult));
}

void FilmStripKnob::openLockMenu()
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (&getLookAndFeel());
    menu.addItem (lockParameterItem, "Lock parameter", true, locked);
    menu.addItem (unlockAllItem, "Unlock All", true, false);

    showLockMenu (menu,
                  [knob = juce::Component::SafePointer<FilmStripKnob> (this)] (int result)
                  {
                      if (knob != nullptr)
                          knob->handleLockMenuResult (result);
                  });
}

void FilmStripKnob::createPopupDisplay()
{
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
    popupDisplay->setPosition (this);
    popupDisplay->repaint();
}

} // namespace veskon
