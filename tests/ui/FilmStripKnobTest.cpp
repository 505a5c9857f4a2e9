/*
 * Checks the film-strip knob against strips painted in test code, where each frame is a solid
 * block of its own colour, so the frame the knob paints can be read back from one pixel of a
 * snapshot. TestKnob replaces the modifier query and the lock-menu display, so tests choose the
 * held buttons and answer the captured menu through its stored callback. The fixture gives the
 * knob a plain component as its bubble parent, so tests can count that component's children to see
 * bubbles come and go. Timers are never left to run: tests call timerCallback directly and check
 * the intervals instead.
 */
#include "FilmStripKnob.h"
#include "BoldTypeface.h"
#include "MiradelAudioProcessor.h"
#include "QuendaLookAndFeel.h"
#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

// Twelve frames over a 0..1 range give a grid step of 1/11, so the shown frame is the value times
// 11 rounded down, as the cases below trace.
constexpr int numFrames = 12;
// The fixture's 64×48 knob and the horizontal test's 16×12 knob are each a whole multiple of this
// 8×6 frame.
constexpr int frameWidth = 8, frameHeight = 6;

/** A colour per frame that no other frame has. */
juce::Colour frameColour (int frame) { return juce::Colour ((juce::uint8) (frame * 20), 40, 200); }

// Fills each frame as one rectangle in frameColour: a vertical strip stacks the frames downwards
// (8×72 for twelve), a horizontal one sets them side by side (96×6), so frame k starts at k times
// the frame's height or width.
juce::Image makeStrip (bool horizontal, int frames = numFrames)
{
    juce::Image strip (juce::Image::RGB, horizontal ? frameWidth * frames : frameWidth,
                       horizontal ? frameHeight : frameHeight * frames, true);
    juce::Graphics g (strip);

    for (int frame = 0; frame < frames; ++frame)
    {
        g.setColour (frameColour (frame));
        if (horizontal)
            g.fillRect (frame * frameWidth, 0, frameWidth, frameHeight);
        else
            g.fillRect (0, frame * frameHeight, frameWidth, frameHeight);
    }

    return strip;
}

/** The knob with the seams a test drives: the mouse buttons held, and the
    lock menu that a user would answer. */
class TestKnob : public veskon::FilmStripKnob
{
public:
    using FilmStripKnob::FilmStripKnob;

    // Returned by getCurrentModifiers in place of the real mouse state; tests set it to match the
    // modifiers of the events they send.
    juce::ModifierKeys heldButtons;
    // The last menu and callback handed to showLockMenu, and how often it was called; no menu ever
    // opens, so a result reaches the knob only when a test calls menuResult.
    juce::PopupMenu shownMenu;
    std::function<void (int)> menuResult;
    int menusShown = 0;

protected:
    juce::ModifierKeys getCurrentModifiers() const override { return heldButtons; }

    void showLockMenu (juce::PopupMenu menu, std::function<void (int)> onResult) override
    {
        shownMenu = std::move (menu);
        menuResult = std::move (onResult);
        ++menusShown;
    }
};

// Counts sliderDragStarted calls, which show that a press was handled as the start of a drag;
// value changes are ignored.
struct DragCounter : juce::Slider::Listener
{
    void sliderValueChanged (juce::Slider*) override {}
    void sliderDragStarted (juce::Slider*) override { ++dragsStarted; }
    int dragsStarted = 0;
};

/** The frame a knob shows, read back from its painted pixels. */
int paintedFrame (juce::Component& knob, int frames = numFrames)
{
    // Snapshot of the whole knob; only its centre pixel is read, (32, 24) for the fixture's 64×48
    // knob.
    const auto image = knob.createComponentSnapshot (knob.getLocalBounds());
    const auto centre = image.getPixelAt (image.getWidth() / 2, image.getHeight() / 2);

    for (int frame = 0; frame < frames; ++frame)
        if (centre == frameColour (frame))
            return frame;

    // A pixel matching no frame colour exactly, such as a blended or blank one, gives -1, which
    // fails any expected frame.
    return -1;
}

class FilmStripKnobTest : public ::testing::Test
{
protected:
    // Builds a vertical twelve-frame knob on the processor's frequency parameter with a continuous
    // 0..1 range (interval 0), the custom look and feel, and bubbles enabled with the editor
    // component as their parent, so a shown bubble becomes the editor's second child.
    FilmStripKnobTest()
    {
        editor.setSize (200, 200);
        knob = std::make_unique<TestKnob> (makeStrip (false), numFrames, false, processor.frequencyParameter);
        knob->setRange (0.0, 1.0, 0.0);
        knob->setLookAndFeel (&lookAndFeel);
        knob->setBounds (50, 80, 64, 48);
        knob->popupDisplayEnabled = true;
        knob->popupParent = &editor;
        editor.addAndMakeVisible (*knob);
    }

    ~FilmStripKnobTest() override
    {
        // Destroys the knob, and any bubble it owns, before the editor, look and feel and
        // processor it refers to.
        knob.reset();
    }

    juce::MouseEvent eventAtCentre (juce::ModifierKeys mods = {})
    {
        // The knob's own centre, (32, 24), carrying the given modifiers.
        return ui_testing::makeMouseEvent (*knob, knob->getLocalBounds().getCentre().toFloat(), mods);
    }

    juce::String menuItemText (int id)
    {
        // Searches only the top level of the menu last captured by showLockMenu; an absent id
        // gives an empty string.
        for (juce::PopupMenu::MenuItemIterator it (knob->shownMenu); it.next();)
            if (it.getItem().itemID == id)
                return it.getItem().text;
        return {};
    }

    bool menuItemTicked (int id)
    {
        for (juce::PopupMenu::MenuItemIterator it (knob->shownMenu); it.next();)
            if (it.getItem().itemID == id)
                return it.getItem().isTicked;
        return false;
    }

    void chooseFromLockMenu (int result)
    {
        // A right-button press opens the lock menu; the result is then delivered through the
        // captured callback as a user's choice would be, 0 meaning the menu was dismissed.
        knob->heldButtons = juce::ModifierKeys::rightButtonModifier;
        knob->mouseDown (eventAtCentre (knob->heldButtons));
        // Guards against calling an empty callback; as a fatal assertion in a helper it returns
        // from the helper only, not from the test.
        ASSERT_TRUE (knob->menuResult != nullptr);
        knob->menuResult (result);
    }

    MiradelAudioProcessor processor;
    QuendaLookAndFeel lookAndFeel;
    juce::Component editor;
    std::unique_ptr<TestKnob> knob;
};

TEST_F (FilmStripKnobTest, EveryGridValueShowsItsOwnFrame)
{
    // k / 11 stored in single precision, as a parameter holds it. In double
    // precision 7/11 and 9/11 would fall just below their frame.
    for (int k = 0; k < numFrames; ++k)
    {
        const float value = (float) k / 11.0f;
        knob->setValue (value, juce::dontSendNotification);
        // The index the knob reports and the frame it paints must agree.
        EXPECT_EQ (knob->getFrameIndex(), k) << "k = " << k;
        EXPECT_EQ (paintedFrame (*knob), k) << "k = " << k;
    }
}

TEST_F (FilmStripKnobTest, ValuesBetweenGridPointsShowTheLowerFrame)
{
    // Value and expected frame: 0.5 × 11 = 5.5 shows 5, 0.04 × 11 = 0.44 shows 0, 0.999 × 11 =
    // 10.989 shows 10; 1.5 and -0.5 lie outside the range, which the slider clamps to 1 and 0,
    // giving the last and the first frame.
    const struct
    {
        double value;
        int frame;
    } cases[] = {
        { 0.5, 5 },
        { 0.04, 0 },
        { 0.999, 10 },
        { 1.0, 11 },
        { 1.5, 11 },
        { -0.5, 0 },
    };

    for (const auto& c : cases)
    {
        knob->setValue (c.value, juce::dontSendNotification);
        EXPECT_EQ (paintedFrame (*knob), c.frame) << "value " << c.value;
    }
}

TEST_F (FilmStripKnobTest, NonFiniteValuePaintsTheFirstFrame)
{
    // A mid value first, so that frame 0 afterwards comes from the NaN and not from the starting
    // value of 0.
    knob->setValue (0.5, juce::dontSendNotification);
    knob->setValue (std::numeric_limits<double>::quiet_NaN(), juce::dontSendNotification);

    EXPECT_EQ (knob->getFrameIndex(), 0);
    EXPECT_EQ (paintedFrame (*knob), 0);
}

TEST (FilmStripKnobStrip, HorizontalStripPicksColumns)
{
    MiradelAudioProcessor processor;
    // Three frames side by side in a 24×6 strip, painted into a 16×12 knob, so frames are picked
    // as columns.
    veskon::FilmStripKnob knob (makeStrip (true, 3), 3, true, processor.frequencyParameter);
    knob.setRange (0.0, 1.0, 0.0);
    knob.setSize (16, 12);

    const struct
    {
        double value;
        int frame;
    } cases[] = { { 0.0, 0 }, { 0.5, 1 }, { 0.9, 1 }, { 1.0, 2 } };

    for (const auto& c : cases)
    {
        knob.setValue (c.value, juce::dontSendNotification);
        EXPECT_EQ (paintedFrame (knob, 3), c.frame) << "value " << c.value;
    }
}

TEST_F (FilmStripKnobTest, TextsComeFromTheBoundParameter)
{
    // Texts come from the frequency parameter's own conversion: the range's ends read 12Hz and
    // 1kHz, and parsing gives exactly what the parameter's getValueForText gives.
    EXPECT_EQ (knob->getTextFromValue (0.0), "12Hz");
    EXPECT_EQ (knob->getTextFromValue (1.0), "1kHz");
    EXPECT_EQ (knob->getValueFromText ("470Hz"), (double) processor.frequencyParameter->getValueForText ("470Hz"));
    EXPECT_EQ (knob->parameterIndex, 2);
    EXPECT_EQ (knob->getTextBoxPosition(), juce::Slider::NoTextBox);
    // The knob takes keyboard focus yet returns false for the up key, leaving that key unhandled.
    EXPECT_TRUE (knob->getWantsKeyboardFocus());
    EXPECT_FALSE (knob->keyPressed (juce::KeyPress (juce::KeyPress::upKey), knob.get()));
}

TEST_F (FilmStripKnobTest, HoverTimerShowsTheBubbleAndLeavingRemovesIt)
{
    knob->setValue (0.5, juce::dontSendNotification);
    // Entering only starts the 500 ms hover timer; no bubble exists until it fires.
    knob->mouseEnter (eventAtCentre());

    EXPECT_TRUE (knob->isTimerRunning());
    EXPECT_EQ (knob->getTimerInterval(), 500);
    EXPECT_EQ (knob->getPopupDisplay(), nullptr);

    // Called directly in place of waiting for the timer to fire.
    knob->timerCallback();

    auto* bubble = knob->getPopupDisplay();
    ASSERT_NE (bubble, nullptr);
    EXPECT_FALSE (knob->isTimerRunning());
    EXPECT_EQ (bubble->getText(), "100Hz");
    EXPECT_TRUE (bubble->isVisible());
    EXPECT_EQ (bubble->getParentComponent(), &editor);
    // The bubble is the editor's last child, so it sits above the knob.
    EXPECT_EQ (editor.getChildComponent (editor.getNumChildComponents() - 1), bubble);

    // Bold 12: the text's width rounded up plus 18, and 12 * 1.6 truncated.
    int width = 0, height = 0;
    bubble->getContentSize (width, height);
    EXPECT_EQ (width, (int) std::ceil (veskon::makeBoldFont (12.0f).getStringWidthFloat ("100Hz")) + 18);
    EXPECT_EQ (height, 19);
    // Above the knob only (the bubble's area reaches down to where an arrow tip would be).
    EXPECT_LT (bubble->getY(), knob->getY() - height);

    // Leaving removes the bubble and stops the hover timer.
    knob->mouseExit (eventAtCentre());
    EXPECT_EQ (knob->getPopupDisplay(), nullptr);
    EXPECT_FALSE (knob->isTimerRunning());
}

TEST_F (FilmStripKnobTest, HoverWithoutBubblesShowsNothing)
{
    // With bubbles off, the hover timer's callback creates none.
    knob->popupDisplayEnabled = false;
    knob->mouseEnter (eventAtCentre());
    knob->timerCallback();
    EXPECT_EQ (knob->getPopupDisplay(), nullptr);
}

TEST_F (FilmStripKnobTest, ReleaseHidesTheBubbleThreeHundredMillisecondsLater)
{
    knob->heldButtons = juce::ModifierKeys::leftButtonModifier;
    // A press shows the bubble at once, with the text for the current value 0 and no hide timer
    // yet.
    knob->mouseDown (eventAtCentre (knob->heldButtons));

    auto* bubble = knob->getPopupDisplay();
    ASSERT_NE (bubble, nullptr);
    EXPECT_EQ (bubble->getText(), "12Hz");
    EXPECT_FALSE (bubble->isTimerRunning());

    knob->heldButtons = {};
    // Release keeps the same bubble and starts its 300 ms hide timer; running that timer's
    // callback removes the bubble, leaving the knob as the editor's only child.
    knob->mouseUp (eventAtCentre());
    ASSERT_EQ (knob->getPopupDisplay(), bubble);
    EXPECT_TRUE (bubble->isTimerRunning());
    EXPECT_EQ (bubble->getTimerInterval(), 300);

    bubble->timerCallback();
    EXPECT_EQ (knob->getPopupDisplay(), nullptr);
    EXPECT_EQ (editor.getNumChildComponents(), 1);
}

TEST_F (FilmStripKnobTest, PressWhileTheBubbleFadesShowsAFreshOne)
{
    knob->heldButtons = juce::ModifierKeys::leftButtonModifier;
    knob->mouseDown (eventAtCentre (knob->heldButtons));
    knob->mouseUp (eventAtCentre());
    ASSERT_NE (knob->getPopupDisplay(), nullptr);
    ASSERT_TRUE (knob->getPopupDisplay()->isTimerRunning());

    // A new value, so the fresh bubble's 1kHz text tells it apart from the fading one, which
    // showed 12Hz.
    knob->setValue (1.0, juce::dontSendNotification);
    knob->mouseDown (eventAtCentre (knob->heldButtons));

    auto* bubble = knob->getPopupDisplay();
    ASSERT_NE (bubble, nullptr);
    // Unlike the fading bubble, the new one has no hide timer running.
    EXPECT_FALSE (bubble->isTimerRunning());
    EXPECT_EQ (bubble->getText(), "1kHz");
    // One bubble only: the knob and its bubble are the parent's children.
    EXPECT_EQ (editor.getNumChildComponents(), 2);
}

TEST (FilmStripKnobDesktop, WithoutParentTheBubbleIsAWindowOfItsOwn)
{
    MiradelAudioProcessor processor;
    // Counted before the knob exists, so the check after its scope shows that the bubble's window
    // went with it.
    const int windowsBefore = juce::Desktop::getInstance().getNumComponents();
    {
        veskon::FilmStripKnob knob (makeStrip (false), numFrames, false, processor.frequencyParameter);
        knob.setRange (0.0, 1.0, 0.0);
        knob.popupDisplayEnabled = true;
        knob.setBounds (0, 0, 40, 40);
        // No popupParent was set, so firing the hover timer puts the bubble on the desktop as a
        // window of its own.
        knob.timerCallback();

        ASSERT_NE (knob.getPopupDisplay(), nullptr);
        EXPECT_TRUE (knob.getPopupDisplay()->isOnDesktop());
        EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), windowsBefore + 1);
    }
    EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), windowsBefore);
}

TEST_F (FilmStripKnobTest, WheelShowsTheTextFromBeforeTheStep)
{
    // At 0 the text reads 12Hz; one wheel notch with deltaY 1 moves the value up.
    knob->setValue (0.0, juce::dontSendNotification);
    juce::MouseWheelDetails wheel {};
    wheel.deltaY = 1.0f;

    knob->mouseWheelMove (eventAtCentre(), wheel);

    // The step moved far enough to change the text.
    ASSERT_NE (knob->getTextFromValue (knob->getValue()), "12Hz");
    auto* bubble = knob->getPopupDisplay();
    ASSERT_NE (bubble, nullptr);
    // The bubble keeps the text from before the step and uses the same 300 ms hide interval as a
    // release.
    EXPECT_EQ (bubble->getText(), "12Hz");
    EXPECT_EQ (bubble->getTimerInterval(), 300);
}

TEST_F (FilmStripKnobTest, PopupClickWithoutLockMenuIsAPlainPress)
{
    DragCounter listener;
    knob->addListener (&listener);
    // With the lock menu off, a right press is handled as an ordinary press: one drag starts, no
    // menu opens and no bubble appears.
    knob->lockMenuEnabled = false;
    knob->heldButtons = juce::ModifierKeys::rightButtonModifier;

    knob->mouseDown (eventAtCentre (knob->heldButtons));

    EXPECT_EQ (knob->menusShown, 0);
    EXPECT_EQ (knob->getPopupDisplay(), nullptr);
    EXPECT_EQ (listener.dragsStarted, 1);
    knob->removeListener (&listener);
}

TEST_F (FilmStripKnobTest, PopupClickWithLockMenuOpensOnlyTheMenu)
{
    DragCounter listener;
    knob->addListener (&listener);
    knob->lockMenuEnabled = true;

    // A right press and a left press with ctrl both count as the lock-menu click.
    for (const juce::ModifierKeys held : { juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier),
                                           juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier
                                                               | juce::ModifierKeys::ctrlModifier) })
    {
        knob->heldButtons = held;
        knob->mouseDown (eventAtCentre (held));
    }

    EXPECT_EQ (knob->menusShown, 2);
    // Neither press starts a drag or shows a bubble, and the menu holds exactly two items, ids 1
    // and 2.
    EXPECT_EQ (listener.dragsStarted, 0);
    EXPECT_EQ (knob->getPopupDisplay(), nullptr);
    EXPECT_EQ (knob->shownMenu.getNumItems(), 2);
    EXPECT_EQ (menuItemText (1), "Lock parameter");
    EXPECT_EQ (menuItemText (2), "Unlock All");
    knob->removeListener (&listener);
}

TEST_F (FilmStripKnobTest, LockMenuResults)
{
    knob->lockMenuEnabled = true;

    // Item 1 toggles the lock; the first choice locks without asking to unlock all.
    chooseFromLockMenu (1);
    EXPECT_TRUE (knob->locked);
    EXPECT_FALSE (knob->unlockAllRequested);

    // Result 0, a dismissed menu, changes nothing; the menu built for this click ticks item 1
    // because the knob was locked, and leaves item 2 unticked.
    chooseFromLockMenu (0);
    EXPECT_TRUE (menuItemTicked (1));
    EXPECT_FALSE (menuItemTicked (2));
    EXPECT_TRUE (knob->locked);

    // Choosing item 1 again unlocks the knob.
    chooseFromLockMenu (1);
    EXPECT_FALSE (knob->locked);

    // Item 2 sets unlockAllRequested and leaves the knob unlocked.
    chooseFromLockMenu (2);
    EXPECT_TRUE (knob->unlockAllRequested);
    EXPECT_FALSE (knob->locked);
}

TEST_F (FilmStripKnobTest, LockMenuResultAfterTheKnobIsGoneDoesNothing)
{
    knob->lockMenuEnabled = true;
    knob->heldButtons = juce::ModifierKeys::rightButtonModifier;
    knob->mouseDown (eventAtCentre (knob->heldButtons));
    // A copy of the callback that outlives the knob.
    auto result = knob->menuResult;

    knob.reset();
    // Both results arrive after the knob is destroyed; the test passes when neither call fails.
    result (1);
    result (2);
    SUCCEED();
}

} // namespace
