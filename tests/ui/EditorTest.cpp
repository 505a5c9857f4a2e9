/*
 * Tests the two products' plug-in editors with gtest: scale factors, control bounds at three exact
 * sizes, child order, clicks, timer-driven sync from the processor, parameter locks, logo menu
 * choices, desktop windows, restored size and pixel-exact art. Each editor is opened by writing
 * the wanted size into the processor's currentWidth and currentHeight before constructing it, and
 * the tests assert that the editor then takes exactly that size. Most tests call timerCallback by
 * hand rather than waiting for the timer, so a processor change shows in the controls at once.
 * Shared helpers are templates over the editor and processor, so both products run the same
 * checks.
 */
#include "MiradelArt.h"
#include "MiradelAudioProcessorEditor.h"
#include "TarnvelArt.h"
#include "TarnvelAudioProcessorEditor.h"
#include "TestSupport.h"
#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

namespace
{

using juce::Rectangle;

// Copies the float's four bytes into an integer with memcpy, which avoids the aliasing problems of
// a pointer cast. The cases table can then give each expected value either from a float literal or
// as a raw bit pattern, and compare exactly.
juce::uint32 floatBits (float value)
{
    juce::uint32 bits;
    std::memcpy (&bits, &value, sizeof (bits));
    return bits;
}

/** Counts the host notifications per parameter index. */
struct HostNotifications : juce::AudioProcessorListener
{
    // Counts and last values are keyed by parameter index. std::map::operator[] creates a zero
    // entry on first use, so the count of an index that was never notified reads 0.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        ++count[index];
        last[index] = value;
    }
    // Required override; whole-processor changes are not counted.
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    // Tests clear this map to start counting from a chosen point.
    std::map<int, int> count;
    std::map<int, float> last;
};

// The processor must outlive the returned editor. The defaults are the middle entry of exactSizes.
template <class Editor, class Processor>
std::unique_ptr<Editor> openEditor (Processor& processor, int width = 200, int height = 520)
{
    processor.currentWidth = width;
    processor.currentHeight = height;
    return std::make_unique<Editor> (processor);
}

struct EditorSize
{
    int width, height;
};
// 300 x 780 is 1.5 times 200 x 520 on both axes, and 133 x 346 is about two thirds of it.
// LayoutRow::bounds is indexed in this same order.
constexpr EditorSize exactSizes[] { { 133, 346 }, { 200, 520 }, { 300, 780 } };

//==============================================================================
TEST (EditorScale, ImageFactorsFollowEachAxis)
{
    // Each row gives the expected bit patterns of ix and iy. The rows around 200 x 520 move one
    // axis at a time: 199 and 201 change only ix, and 519 changes only iy. The 199-wide row shares
    // its ix pattern with 133 x 346, and the 519-high row shares its iy pattern with it.
    const struct
    {
        int width, height;
        juce::uint32 ixBits, iyBits;
    } cases[] = {
        { 200, 520, floatBits (0.5f), floatBits (0.5f) },
        { 199, 520, 0x3eaaaab0, floatBits (0.5f) },
        { 201, 520, floatBits (0.75f), floatBits (0.5f) },
        { 133, 346, 0x3eaaaab0, 0x3eaa439a },
        { 300, 780, floatBits (0.75f), floatBits (0.75f) },
        { 200, 519, floatBits (0.5f), 0x3eaa439a },
    };

    for (const auto& c : cases)
    {
        // Compared by bits, so even a last-bit rounding difference fails the case.
        const auto scale = veskon::EditorScale::forSize (c.width, c.height);
        EXPECT_EQ (floatBits (scale.ix), c.ixBits) << c.width << " x " << c.height;
        EXPECT_EQ (floatBits (scale.iy), c.iyBits) << c.width << " x " << c.height;
    }
}

//==============================================================================
/** A control's bounds (x, y, width, height) at 133 x 346, 200 x 520 and 300 x 780. */
template <class Editor>
struct LayoutRow
{
    // Printed with a failure to name the control.
    const char* control;
    // Returns the control from a given editor, so one row serves every editor opened in the loop.
    std::function<juce::Component&(Editor&)> get;
    // Expected bounds relative to the editor, one per entry of exactSizes.
    Rectangle<int> bounds[3];
};

/** Checks the frame's controls, which both products place alike, and the product's own. */
template <class Editor, class Processor>
void checkLayout (std::vector<LayoutRow<Editor>> rows)
{
    // The frame rows go first, so rows 0 to 3 are logo menu, Butterworth, Bessel and knob, and
    // product rows start at index 4. The creationOrder list below depends on exactly this order.
    rows.insert (rows.begin(),
                 {
                     { "logo menu", [] (Editor& e) -> juce::Component&
                       { return e.getLogoMenu(); },
                       { { 24, 43, 81, 15 }, { 37, 65, 122, 23 }, { 55, 97, 183, 34 } } },
                     { "Butterworth", [] (Editor& e) -> juce::Component&
                       { return e.butterworthButton; },
                       { { 35, 93, 20, 15 }, { 54, 140, 30, 23 }, { 81, 210, 45, 34 } } },
                     { "Bessel", [] (Editor& e) -> juce::Component&
                       { return e.besselButton; },
                       { { 35, 105, 20, 15 }, { 54, 158, 30, 23 }, { 81, 237, 45, 34 } } },
                     { "knob", [] (Editor& e) -> juce::Component&
                       { return e.getFrequencyKnob(); },
                       { { 23, 145, 85, 76 }, { 36, 218, 128, 115 }, { 54, 327, 192, 172 } } },
                 });

    // One processor serves every size; each openEditor call overwrites its stored size.
    Processor processor;

    for (size_t s = 0; s < std::size (exactSizes); ++s)
    {
        const auto size = exactSizes[s];
        // Each iteration's editor is destroyed at the end of that iteration, before the next size
        // opens.
        auto editor = openEditor<Editor> (processor, size.width, size.height);
        // An ASSERT failure returns from this helper only, which skips the remaining checks for
        // all sizes.
        ASSERT_EQ (editor->getBounds(), Rectangle<int> (0, 0, size.width, size.height));

        for (const auto& row : rows)
            EXPECT_EQ (row.get (*editor).getBounds(), row.bounds[s]) << row.control << " at " << size.width;

        // The about layer always covers the whole editor, whatever the size.
        EXPECT_EQ (editor->getAboutPanel().getBounds(), editor->getLocalBounds());
    }

    // Children in creation order: the logo menu, the knob, the buttons as the
    // rows list them, and the about layer last, above every control.
    auto editor = openEditor<Editor> (processor);
    // In JUCE the last child is the front-most one, so this is the layer drawn above the rest.
    const auto* last = editor->getChildComponent (editor->getNumChildComponents() - 1);
    EXPECT_EQ (last, &editor->getAboutPanel());
    EXPECT_FALSE (editor->getAboutPanel().isVisible());

    // Product rows are appended in the order each test lists them, so those lists must follow the
    // editor's creation order too.
    std::vector<size_t> creationOrder { 0, 3, 1, 2 }; // rows: logo menu, Butterworth, Bessel, knob
    for (size_t row = 4; row < rows.size(); ++row)
        creationOrder.push_back (row);

    // Only neighbouring pairs are compared; strict less-than is transitive, so this proves the
    // whole order.
    for (size_t k = 1; k < creationOrder.size(); ++k)
    {
        const auto& earlier = rows[creationOrder[k - 1]];
        const auto& later = rows[creationOrder[k]];
        EXPECT_LT (editor->getIndexOfChildComponent (&earlier.get (*editor)),
                   editor->getIndexOfChildComponent (&later.get (*editor)))
            << earlier.control << " before " << later.control;
    }
}

// The two slope switches sit side by side, and the side-solo switch sits below them.
TEST (MiradelEditorLayout, ControlsAtTheThreeExactSizes)
{
    using Editor = MiradelAudioProcessorEditor;
    checkLayout<Editor, MiradelAudioProcessor> ({
        { "12 dB", [] (Editor& e) -> juce::Component&
          { return e.slope12Button; },
          { { 43, 240, 20, 15 }, { 66, 362, 30, 23 }, { 99, 543, 45, 34 } } },
        { "24 dB", [] (Editor& e) -> juce::Component&
          { return e.slope24Button; },
          { { 63, 240, 20, 15 }, { 95, 362, 30, 23 }, { 142, 543, 45, 34 } } },
        { "side solo", [] (Editor& e) -> juce::Component&
          { return e.sideSoloButton; },
          { { 56, 286, 20, 15 }, { 85, 431, 30, 23 }, { 127, 646, 45, 34 } } },
    });
}

// The four slope buttons step 19, 29 and 43 pixels apart at the three sizes: for example 27, 46,
// 65, 84 at 133 x 346.
TEST (TarnvelEditorLayout, ControlsAtTheThreeExactSizes)
{
    using Editor = TarnvelAudioProcessorEditor;
    checkLayout<Editor, TarnvelAudioProcessor> ({
        { "6 dB", [] (Editor& e) -> juce::Component&
          { return e.slopeButtons[0]; },
          { { 27, 240, 20, 15 }, { 41, 362, 30, 23 }, { 61, 543, 45, 34 } } },
        { "12 dB", [] (Editor& e) -> juce::Component&
          { return e.slopeButtons[1]; },
          { { 46, 240, 20, 15 }, { 70, 362, 30, 23 }, { 104, 543, 45, 34 } } },
        { "18 dB", [] (Editor& e) -> juce::Component&
          { return e.slopeButtons[2]; },
          { { 65, 240, 20, 15 }, { 99, 362, 30, 23 }, { 147, 543, 45, 34 } } },
        { "24 dB", [] (Editor& e) -> juce::Component&
          { return e.slopeButtons[3]; },
          { { 84, 240, 20, 15 }, { 128, 362, 30, 23 }, { 190, 543, 45, 34 } } },
        { "Bypass", [] (Editor& e) -> juce::Component&
          { return e.bypassButton; },
          { { 56, 286, 20, 15 }, { 85, 431, 30, 23 }, { 127, 646, 45, 34 } } },
    });
}

// The first button stays at 41, the same x as at 200 x 520. So the start of the row follows the
// width, and only the step follows the height: 99 - 41 = 58.
TEST (TarnvelEditorLayout, SlopeStepScalesWithTheHeight)
{
    // At 200 x 1040 only the height doubles: each step is 29 * 2, not 29 * 1.
    TarnvelAudioProcessor processor;
    auto editor = openEditor<TarnvelAudioProcessorEditor> (processor, 200, 1040);

    // Four steps of 58 pixels from x = 41.
    const int expectedX[] { 41, 99, 157, 215 };
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ (editor->slopeButtons[i].getX(), expectedX[i]) << "button " << i;
}

// Width 199 gives the knob width seen at 133 x 346 (85), and 201 gives the one at 300 x 780 (192).
// Only exactly 200 gives 128, while the height stays 115 in all three cases.
TEST (MiradelEditorLayout, ArtFactorsJumpAtTheReferenceWidth)
{
    MiradelAudioProcessor processor;

    // The knob's width follows the width alone: a third below 200, three quarters above.
    const struct
    {
        int width, knobWidth, knobHeight;
    } cases[] = { { 199, 85, 115 }, { 200, 128, 115 }, { 201, 192, 115 } };

    for (const auto& c : cases)
    {
        auto editor = openEditor<MiradelAudioProcessorEditor> (processor, c.width, 520);
        EXPECT_EQ (editor->getFrequencyKnob().getWidth(), c.knobWidth) << c.width;
        EXPECT_EQ (editor->getFrequencyKnob().getHeight(), c.knobHeight) << c.width;
    }
}

// At 200 x 520 Butterworth spans y 140 to 162 and Bessel spans y 158 to 180, so they overlap on y
// 158 to 162. The point (60, 160) lies in both, and Bessel wins because it was created later and
// so sits in front. The point (60, 150) lies only in Butterworth.
TEST (MiradelEditorLayout, OverlapOfTheCharacterButtonsBelongsToBessel)
{
    MiradelAudioProcessor processor;
    auto editor = openEditor<MiradelAudioProcessorEditor> (processor);
    // getComponentAt finds nothing in a hidden component, so the editor is made visible first.
    editor->setVisible (true);

    EXPECT_EQ (editor->getComponentAt (60, 160), &editor->besselButton);
    EXPECT_EQ (editor->getComponentAt (60, 150), &editor->butterworthButton);
}

//==============================================================================
/** An editor on the desktop, so that clicks arrive as the system sends them. */
template <class Editor, class Processor>
struct EditorOnScreen
{
    // addToDesktop gives the editor a native peer, so clicks can travel through it. The timer pass
    // then brings every control in line with the processor before the first click.
    explicit EditorOnScreen (Processor& p)
        : editor (openEditor<Editor> (p))
    {
        editor->addToDesktop (0);
        editor->setVisible (true);
        editor->timerCallback();
    }

    // Clicks at the control's centre through the peer. The timer pass afterwards updates all
    // toggle states from the processor, as the running timer would.
    void click (juce::Component& control)
    {
        ui_testing::clickThroughPeer (control, control.getLocalBounds().getCentre().toFloat());
        editor->timerCallback();
    }

    std::unique_ptr<Editor> editor;
};

using MiradelOnScreen = EditorOnScreen<MiradelAudioProcessorEditor, MiradelAudioProcessor>;
using TarnvelOnScreen = EditorOnScreen<TarnvelAudioProcessorEditor, TarnvelAudioProcessor>;

// Clicking either switch of a pair turns the lit one off and the other on, and writes the matching
// parameter value.
TEST (MiradelEditor, PairSwitchesSwitchOnEveryClick)
{
    MiradelAudioProcessor processor;
    MiradelOnScreen screen (processor);
    auto& e = *screen.editor;

    // A new processor starts with 12 dB lit.
    ASSERT_TRUE (e.slope12Button.getToggleState());
    screen.click (e.slope12Button); // the lit one
    EXPECT_EQ (processor.slopeParameter->getValue(), 1.0f);
    // A Slope value of 1.0 gives the filter order 4.
    EXPECT_EQ (processor.filterOrder.load(), 4);
    EXPECT_TRUE (e.slope24Button.getToggleState());
    EXPECT_FALSE (e.slope12Button.getToggleState());

    // The dark switch, once clicked, is lit again, so this click sets Slope back to 0.
    screen.click (e.slope12Button); // the dark one
    EXPECT_EQ (processor.slopeParameter->getValue(), 0.0f);
    EXPECT_TRUE (e.slope12Button.getToggleState());
    EXPECT_FALSE (e.slope24Button.getToggleState());

    ASSERT_TRUE (e.butterworthButton.getToggleState());
    screen.click (e.butterworthButton);
    EXPECT_EQ (processor.typeParameter->getValue(), 1.0f);
    EXPECT_TRUE (e.besselButton.getToggleState());
    EXPECT_FALSE (e.butterworthButton.getToggleState());

    // Side solo is a single toggle: each click flips it and the parameter it drives.
    screen.click (e.sideSoloButton);
    EXPECT_EQ (processor.muteMidParameter->getValue(), 1.0f);
    EXPECT_TRUE (e.sideSoloButton.getToggleState());
    screen.click (e.sideSoloButton);
    EXPECT_EQ (processor.muteMidParameter->getValue(), 0.0f);
    EXPECT_FALSE (e.sideSoloButton.getToggleState());
}

TEST (MiradelEditor, TimerShowsHostAutomation)
{
    MiradelAudioProcessor processor;
    auto editor = openEditor<MiradelAudioProcessorEditor> (processor);
    // Host automation shows in the controls within 50 ms.
    EXPECT_EQ (editor->getTimerInterval(), 50);

    // The host-side setters change only the parameters. The one timerCallback below is the only
    // step that moves them into the editor.
    processor.slopeParameter->setValueNotifyingHost (0.3f);
    processor.frequencyParameter->setValueNotifyingHost (0.5f);
    processor.muteMidParameter->setValueNotifyingHost (1.0f);
    editor->timerCallback();

    // A Slope of 0.3 is not 0: 24 dB lights while the filter keeps order 2.
    EXPECT_TRUE (editor->slope24Button.getToggleState());
    EXPECT_FALSE (editor->slope12Button.getToggleState());
    EXPECT_EQ (processor.filterOrder.load(), 2);
    // The parameter's own text agrees with the filter, not with the light.
    EXPECT_EQ (processor.slopeParameter->getText (0.3f, 10), "12dB");

    // The knob truncates, the filter rounds.
    EXPECT_EQ (editor->getFrequencyKnob().getFrameIndex(), 5);
    // Frame 5 shows as 100Hz, one step below the processor's frequency index of 6.
    EXPECT_EQ (editor->getFrequencyKnob().getTextFromValue (editor->getFrequencyKnob().getValue()), "100Hz");
    EXPECT_EQ (processor.frequencyIndex.load(), 6);

    EXPECT_TRUE (editor->sideSoloButton.getToggleState());
}

// Parameter index 2 is the frequency parameter throughout these tests: the knob's host
// notifications, its lock slot and its gesture events all use it.
TEST (MiradelEditor, DoubleClickAndAltClickReturnTheKnobTo12HzAndNotifyTheHost)
{
    MiradelAudioProcessor processor;
    MiradelOnScreen screen (processor);
    auto& knob = screen.editor->getFrequencyKnob();
    HostNotifications host;
    processor.addListener (&host);

    // Each pass first moves the frequency to 0.8 and clears the counts, so the reset is a real
    // change and exactly one notification is expected.
    for (const bool altClick : { false, true })
    {
        processor.frequencyParameter->setValueNotifyingHost (0.8f);
        screen.editor->timerCallback();
        host.count.clear();

        if (altClick)
        {
            // The keyboard modifiers of a click come from the system's own
            // state, which a test cannot set; the event carries them here.
            const auto event = ui_testing::makeMouseEvent (knob, { 10.0f, 10.0f },
                                                           juce::ModifierKeys::leftButtonModifier
                                                               | juce::ModifierKeys::altModifier);
            // mouseDown and mouseUp are called straight on the knob so the alt flag in the event
            // reaches it.
            knob.mouseDown (event);
            knob.mouseUp (event);
        }
        else
            knob.mouseDoubleClick (ui_testing::makeMouseEvent (knob, { 10.0f, 10.0f }, {}, 2));

        // Normalised 0 is the bottom of the range, which the test name calls 12 Hz; the
        // processor's index follows at once, with no timer pass.
        EXPECT_EQ (processor.frequencyParameter->getValue(), 0.0f) << (altClick ? "alt-click" : "double-click");
        EXPECT_EQ (host.count[2], 1);
        EXPECT_EQ (host.last[2], 0.0f);
        EXPECT_EQ (processor.frequencyIndex.load(), 0);
    }

    processor.removeListener (&host);
}

// The knob's own drag hooks and the editor's slider-listener hooks are both called. The host must
// still see only one begin and one end, so a second gesture path may not add another pair.
TEST (MiradelEditor, KnobDragIsOneGesture)
{
    MiradelAudioProcessor processor;
    auto editor = openEditor<MiradelAudioProcessorEditor> (processor);

    // Logs gesture begins and ends as "b" or "e" plus the index, in arrival order, and counts
    // value changes.
    struct Gestures : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++changes; }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { events += "b" + juce::String (index); }
        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { events += "e" + juce::String (index); }
        juce::String events;
        int changes = 0;
    } gestures;
    processor.addListener (&gestures);

    auto& knob = editor->getFrequencyKnob();
    knob.startedDragging();
    // Two synchronous value changes inside the drag give the two counted notifications.
    knob.setValue (0.25, juce::sendNotificationSync);
    knob.setValue (0.5, juce::sendNotificationSync);
    knob.stoppedDragging();
    editor->sliderDragStarted (&knob);
    editor->sliderDragEnded (&knob);

    EXPECT_EQ (processor.frequencyParameter->getValue(), 0.5f);
    EXPECT_EQ (gestures.changes, 2);
    EXPECT_EQ (gestures.events, "b2e2");
    processor.removeListener (&gestures);
}

// Slope values 0, 0.35, 0.68 and 1.0 select 1 to 4 sections. After each click exactly one button
// is lit, the one clicked.
TEST (TarnvelEditor, SlopeButtonsSetTheirValuesAndLightFromTheSections)
{
    TarnvelAudioProcessor processor;
    TarnvelOnScreen screen (processor);
    auto& e = *screen.editor;
    HostNotifications host;
    processor.addListener (&host);

    // Index k of this table is the value button k sets; the section count expected is k + 1.
    const float values[] = { 0.0f, 0.35f, 0.68f, 1.0f };

    for (size_t k = 0; k < 4; ++k)
    {
        screen.click (e.slopeButtons[k]);
        EXPECT_EQ (processor.slopeParameter->getValue(), values[k]);
        EXPECT_EQ (processor.slopeSections.load(), (int) k + 1);

        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ (e.slopeButtons[i].getToggleState(), i == k) << "after clicking " << k << ", button " << i;
    }

    // A lit button stays lit and sends its value again.
    const auto sent = host.count[3];
    screen.click (e.slopeButtons[3]);
    EXPECT_TRUE (e.slopeButtons[3].getToggleState());
    EXPECT_EQ (host.count[3], sent + 1);

    // The lights follow the processor's sections, not the buttons' own state...
    processor.slopeParameter->setValueNotifyingHost (0.68f);
    e.timerCallback();
    EXPECT_TRUE (e.slopeButtons[2].getToggleState());
    EXPECT_FALSE (e.slopeButtons[3].getToggleState());

    // ...and stay as they are when the sections are out of range.
    processor.slopeSections = 0;
    e.timerCallback();
    EXPECT_TRUE (e.slopeButtons[2].getToggleState());
    processor.slopeSections = 5;
    e.timerCallback();
    EXPECT_TRUE (e.slopeButtons[2].getToggleState());

    processor.removeListener (&host);
}

// Butterworth and Bessel act as a pair, like Miradel's; Bypass is a single toggle.
TEST (TarnvelEditor, CharacterAndBypassSwitches)
{
    TarnvelAudioProcessor processor;
    TarnvelOnScreen screen (processor);
    auto& e = *screen.editor;

    ASSERT_TRUE (e.butterworthButton.getToggleState());
    screen.click (e.butterworthButton);
    EXPECT_EQ (processor.typeParameter->getValue(), 1.0f);
    EXPECT_EQ (processor.filterType.load(), 1);
    EXPECT_TRUE (e.besselButton.getToggleState());
    EXPECT_FALSE (e.butterworthButton.getToggleState());

    screen.click (e.besselButton);
    EXPECT_EQ (processor.typeParameter->getValue(), 0.0f);
    EXPECT_TRUE (e.butterworthButton.getToggleState());

    screen.click (e.bypassButton);
    EXPECT_EQ (processor.bypassParameter->getValue(), 1.0f);
    EXPECT_TRUE (e.bypassButton.getToggleState());

    processor.frequencyParameter->setValueNotifyingHost (0.5f);
    e.timerCallback();
    EXPECT_EQ (e.getFrequencyKnob().getFrameIndex(), 5);
    // At 0.5 this processor's frequency index equals the knob frame 5, where Miradel's processor
    // gives 6.
    EXPECT_EQ (processor.frequencyIndex.load(), 5);
}

//==============================================================================
TEST (EditorLocks, UnlockAllClearsTheLockWithinOneTimerPeriod)
{
    TarnvelAudioProcessor processor;
    // Set before the editor opens, so the constructor finds the lock already in place.
    processor.lockedParameters[2] = true;
    auto editor = openEditor<TarnvelAudioProcessorEditor> (processor);
    auto& knob = editor->getFrequencyKnob();

    EXPECT_TRUE (knob.locked);
    EXPECT_TRUE (knob.lockMenuEnabled);

    // After this menu choice and one timer pass, the knob's lock, the pending unlock request and
    // the processor's flag must all be clear.
    knob.handleLockMenuResult (veskon::FilmStripKnob::unlockAllItem);
    editor->timerCallback();

    EXPECT_FALSE (knob.locked);
    EXPECT_FALSE (knob.unlockAllRequested);
    EXPECT_FALSE (processor.lockedParameters[2].load());
}

// Locks live in the processor, so they outlive the editor that set them.
TEST (EditorLocks, LockSetInOneEditorShowsInTheNext)
{
    MiradelAudioProcessor processor;
    {
        // This editor is destroyed at the closing brace, after its timer pass has written the
        // lock.
        auto editor = openEditor<MiradelAudioProcessorEditor> (processor);
        editor->getFrequencyKnob().handleLockMenuResult (veskon::FilmStripKnob::lockParameterItem);
        editor->timerCallback();
    }
    EXPECT_TRUE (processor.lockedParameters[2].load());

    auto next = openEditor<MiradelAudioProcessorEditor> (processor);
    EXPECT_TRUE (next->getFrequencyKnob().locked);
}

//==============================================================================
TEST (EditorLogoMenu, EveryChoiceLeavesNoSelection)
{
    MiradelAudioProcessor processor;
    auto editor = openEditor<MiradelAudioProcessorEditor> (processor);
    juce::StringArray opened;
    // Replaces link opening so nothing starts a browser; each URL is recorded as text.
    editor->setLinkOpener ([&] (const juce::URL& url)
                           { opened.add (url.toString (false)); });

    for (const int item : { 1, 2, 100, 101, 102, 103, 4, 4 })
    {
        // The synchronous notification runs the editor's handler at once. The message pump then
        // lets any posted follow-up work finish before the checks.
        editor->getLogoMenu().setSelectedId (item, juce::sendNotificationSync);
        testing_support::pumpMessages (20);

        EXPECT_EQ (editor->getLogoMenu().getSelectedId(), 0) << "item " << item;
        EXPECT_TRUE (editor->getLogoMenu().getText().isEmpty()) << "item " << item;
    }

    // Six of the eight choices are expected to open links.
    EXPECT_EQ (opened.size(), 6);
    EXPECT_TRUE (opened.contains (veskon::links::miradelManual));
    // Chosen twice, the about layer stays up.
    EXPECT_TRUE (editor->getAboutPanel().isVisible());
}

/** What an editor has put on the desktop: the components there and their native windows. */
struct DesktopCount
{
    // Counts both the desktop's top-level components and the native peers, since a window brings
    // one of each.
    static DesktopCount now()
    {
        return { juce::Desktop::getInstance().getNumComponents(), juce::ComponentPeer::getNumPeers() };
    }

    bool operator== (const DesktopCount& other) const { return components == other.components && peers == other.peers; }

    int components, peers;
};

// Lets gtest print both counts when an equality check fails.
std::ostream& operator<< (std::ostream& stream, const DesktopCount& count)
{
    return stream << count.components << " components, " << count.peers << " peers";
}

/** Opening an editor, as a host does, puts no window on the desktop; only
    choosing Settings adds one, the settings window, and it ends with the editor. */
template <class Editor, class Processor>
void checkOnlySettingsReachesTheDesktop()
{
    Processor processor;
    const auto before = DesktopCount::now();
    // A SafePointer becomes null when its component is deleted, which shows the settings window
    // ended with the editor.
    juce::Component::SafePointer<juce::Component> settingsWindow;

    for (const auto size : exactSizes)
    {
        SCOPED_TRACE (size.width);
        auto editor = openEditor<Editor> (processor, size.width, size.height);
        // A no-op opener, so the link items below open nothing.
        editor->setLinkOpener ([] (const juce::URL&) {});
        editor->timerCallback();
        testing_support::pumpMessages (20);
        EXPECT_EQ (DesktopCount::now(), before);
        EXPECT_EQ (editor->getSettingsWindow().getWindow(), nullptr);

        // The about layer and the links stay off the desktop too.
        for (const int item : { (int) veskon::aboutItem, 1, 100 })
        {
            editor->getLogoMenu().setSelectedId (item, juce::sendNotificationSync);
            testing_support::pumpMessages (20);
        }
        EXPECT_EQ (DesktopCount::now(), before);

        // Choosing Settings twice still adds just one component and one peer: a second choice does
        // not open a second window.
        for (int time = 0; time < 2; ++time)
        {
            editor->getLogoMenu().setSelectedId (veskon::settingsItem, juce::sendNotificationSync);
            testing_support::pumpMessages (20);
            EXPECT_EQ (DesktopCount::now(), (DesktopCount { before.components + 1, before.peers + 1 })) << "opened " << time + 1 << " times";
        }

        auto* window = editor->getSettingsWindow().getWindow();
        ASSERT_NE (window, nullptr);
        EXPECT_TRUE (window->isOnDesktop());
        EXPECT_TRUE (window->isVisible());
        EXPECT_EQ (window->getName(), "Settings");
        EXPECT_TRUE (window->isUsingNativeTitleBar());
        settingsWindow = window;

        // Destroying the editor must take the settings window off the desktop and restore both
        // counts.
        editor.reset();
        EXPECT_EQ (settingsWindow, nullptr);
        EXPECT_EQ (DesktopCount::now(), before);
    }
}

TEST (EditorDesktop, MiradelPutsOnlyTheSettingsWindowThereAndOnlyOnRequest)
{
    checkOnlySettingsReachesTheDesktop<MiradelAudioProcessorEditor, MiradelAudioProcessor>();
}

TEST (EditorDesktop, TarnvelPutsOnlyTheSettingsWindowThereAndOnlyOnRequest)
{
    checkOnlySettingsReachesTheDesktop<TarnvelAudioProcessorEditor, TarnvelAudioProcessor>();
}

// Opening the logo menu's popup adds a window of its own, which must also go when the editor does.
TEST (EditorLogoMenu, OpenMenuEndsWithTheEditor)
{
    MiradelAudioProcessor processor;
    const int windowsBefore = juce::Desktop::getInstance().getNumComponents();
    {
        MiradelOnScreen screen (processor);
        screen.editor->getLogoMenu().showPopup();
        // The editor's window and the menu's.
        EXPECT_GE (juce::Desktop::getInstance().getNumComponents(), windowsBefore + 2);
    }
    // The count is checked only after 300 pumps, leaving room for a menu window that is removed
    // through the message queue.
    testing_support::pumpMessages (300);
    EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), windowsBefore);
}

//==============================================================================
TEST (EditorSize, RestoredStateOpensTheNextEditorAtItsSize)
{
    // The first editor opens at 300 x 780 and is destroyed before the state is saved. The size
    // must therefore be kept by the processor, not read from a live editor.
    juce::MemoryBlock state;
    {
        TarnvelAudioProcessor first;
        auto editor = openEditor<TarnvelAudioProcessorEditor> (first, 300, 780);
        editor.reset();
        first.getStateInformation (state);
    }

    TarnvelAudioProcessor restored;
    restored.setStateInformation (state.getData(), (int) state.getSize());
    // Opened through the processor, as a host does, so the editor reads its size from the restored
    // state.
    auto editor = std::unique_ptr<juce::AudioProcessorEditor> (restored.createEditorIfNeeded());

    ASSERT_NE (dynamic_cast<TarnvelAudioProcessorEditor*> (editor.get()), nullptr);
    EXPECT_EQ (editor->getWidth(), 300);
    EXPECT_EQ (editor->getHeight(), 780);
    // Clears the processor's record of its active editor before the unique_ptr deletes the editor.
    restored.editorBeingDeleted (editor.get());
}

// 800 x 2080 is four times 200 x 520. The capped size is also stored back into the processor, so
// the next editor opens at the cap.
TEST (EditorSize, HugeSizeOpensCappedAndIsWrittenBack)
{
    MiradelAudioProcessor processor;
    auto editor = openEditor<MiradelAudioProcessorEditor> (processor, 100000, 100000);

    EXPECT_EQ (editor->getWidth(), 800);
    EXPECT_EQ (editor->getHeight(), 2080);
    EXPECT_EQ (processor.currentWidth.load(), 800);
    EXPECT_EQ (processor.currentHeight.load(), 2080);
}

//==============================================================================
/** Mean absolute channel difference between two colours. */
int colourDistance (juce::Colour a, juce::Colour b)
{
    // Alpha is ignored and the sum is divided as integers. For example, channel differences of 10,
    // 20 and 31 give 61 / 3 = 20.
    return (std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen())
            + std::abs (a.getBlue() - b.getBlue()))
           / 3;
}

// Next to the test executable, in a folder checkScreenshots creates first.
juce::File screenshotFolder()
{
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile)
        .getParentDirectory()
        .getChildFile ("screenshots");
}

/** Keeps a picture beside the test program, for a person to look at. */
void saveScreenshot (const juce::Image& shot, const juce::String& name)
{
    // JUCE's FileOutputStream appends to an existing file, so any old picture is deleted first.
    const auto file = screenshotFolder().getChildFile (name + ".png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (shot, out));
}

// lightIt sets the processor so the button that litButton returns is lit. For each size the helper
// saves the main view and the about view, checks that the lit button shows its on art, and checks
// that the knob picture moves between the lowest and highest frequency. It ends by saving the
// settings panel.
template <class Editor, class Processor>
void checkScreenshots (const char* product, const std::function<juce::ImageButton&(Editor&)>& litButton, const std::function<void (Processor&)>& lightIt)
{
    Processor processor;
    lightIt (processor);
    screenshotFolder().createDirectory();

    for (const auto size : exactSizes)
    {
        SCOPED_TRACE (juce::String (product) + " " + juce::String (size.width));
        auto editor = openEditor<Editor> (processor, size.width, size.height);

        // Each host-side change needs a timer pass before the snapshot shows it.
        processor.frequencyParameter->setValueNotifyingHost (0.0f);
        editor->timerCallback();
        const auto firstFrame = editor->createComponentSnapshot (editor->getLocalBounds());

        processor.frequencyParameter->setValueNotifyingHost (1.0f);
        editor->timerCallback();
        const auto shot = editor->createComponentSnapshot (editor->getLocalBounds());

        const auto sizeName = juce::String (size.width) + "x" + juce::String (size.height);
        saveScreenshot (shot, juce::String (product) + "_" + sizeName);

        // Shown only for this snapshot; the pixel checks below use the earlier shot taken without
        // it.
        editor->getAboutPanel().setVisible (true);
        saveScreenshot (editor->createComponentSnapshot (editor->getLocalBounds()), juce::String (product) + "_about_" + sizeName);
        editor->getAboutPanel().setVisible (false);

        // The lit button shows the "on" art at its centre.
        auto& button = litButton (*editor);
        ASSERT_TRUE (button.getToggleState());
        // Button bounds are relative to the editor, and the shot covers the editor from 0, 0, so
        // the centre indexes the shot directly.
        const auto centre = button.getBounds().getCentre();
        const auto shown = shot.getPixelAt (centre.x, centre.y);
        const auto art = button.getDownImage();
        const auto offArt = button.getNormalImage();
        const auto onCentre = art.getPixelAt (art.getWidth() / 2, art.getHeight() / 2);
        const auto offCentre = offArt.getPixelAt (offArt.getWidth() / 2, offArt.getHeight() / 2);
        // The pixel must be nearer the on art's centre than the off art's, and also within 40 of
        // it.
        EXPECT_LT (colourDistance (shown, onCentre), colourDistance (shown, offCentre));
        EXPECT_LT (colourDistance (shown, onCentre), 40);

        // The knob area changes between the first and the last frame.
        const auto knobArea = editor->getFrequencyKnob().getBounds();
        // Only pixels that change by more than 30 count, so slight shading differences are
        // ignored.
        int differing = 0;
        for (int y = knobArea.getY(); y < knobArea.getBottom(); ++y)
            for (int x = knobArea.getX(); x < knobArea.getRight(); ++x)
                if (colourDistance (firstFrame.getPixelAt (x, y), shot.getPixelAt (x, y)) > 30)
                    ++differing;
        // The pointer moves from the 12 Hz mark to the 1 kHz mark.
        EXPECT_GT (differing, 20);
    }

    // A fresh editor; the settings window is opened directly, not through the logo menu.
    auto editor = openEditor<Editor> (processor);
    editor->getSettingsWindow().open();
    ASSERT_NE (editor->getSettingsWindow().getPanel(), nullptr);
    auto& settingsPanel = *editor->getSettingsWindow().getPanel();
    saveScreenshot (settingsPanel.createComponentSnapshot (settingsPanel.getLocalBounds()), juce::String (product) + "_settings");
}

/** Whether `shown` holds exactly the pixels of `art` within `artArea`. */
bool samePixels (const juce::Image& shown, const juce::Image& art, juce::Rectangle<int> artArea)
{
    // The sizes must match exactly, so a scaled image fails before any pixel is read.
    if (shown.getWidth() != artArea.getWidth() || shown.getHeight() != artArea.getHeight())
        return false;

    // The art is read at an offset. For knob frame 5 with frame height h, rows 5h to 6h - 1 of the
    // strip are compared.
    for (int y = 0; y < shown.getHeight(); ++y)
        for (int x = 0; x < shown.getWidth(); ++x)
            if (shown.getPixelAt (x, y) != art.getPixelAt (artArea.getX() + x, artArea.getY() + y))
                return false;

    return true;
}

/** At the sizes that have art of their own, the editor shows every image
    pixel for pixel: the background, the knob's frame and each switch. */
template <class Editor, class Processor>
void checkOwnArtShownUnscaled (veskon::NamedResourceLookup resources, const std::function<std::vector<juce::ImageButton*> (Editor&)>& switchesOf)
{
    // Only the sizes in editorSizesWithOwnArt are checked; forEditorSize must find art for each of
    // them.
    const auto art = veskon::loadEditorArt (resources);
    Processor processor;

    for (const auto size : veskon::layout::editorSizesWithOwnArt)
    {
        SCOPED_TRACE (size.width);
        const auto* own = art.forEditorSize (size.width, size.height);
        ASSERT_NE (own, nullptr);
        auto editor = openEditor<Editor> (processor, size.width, size.height);
        processor.frequencyParameter->setValueNotifyingHost (0.5f);
        editor->timerCallback();

        auto& knob = editor->getFrequencyKnob();
        // The strip stacks knobFrames frames vertically, so integer division gives each frame's
        // height.
        const auto frameHeight = own->knobStrip.getHeight() / veskon::layout::knobFrames;
        EXPECT_TRUE (samePixels (knob.createComponentSnapshot (knob.getLocalBounds()), own->knobStrip,
                                 { 0, knob.getFrameIndex() * frameHeight, own->knobStrip.getWidth(), frameHeight }));

        for (auto* button : switchesOf (*editor))
        {
            // Each switch must show the whole on or off image, chosen by its toggle state.
            const auto& image = button->getToggleState() ? own->buttonOn : own->buttonOff;
            EXPECT_TRUE (samePixels (button->createComponentSnapshot (button->getLocalBounds()), image, image.getBounds()))
                << button->getBounds().toString();
        }

        // Wherever no control lies, the editor shows the background's own pixels.
        const auto shot = editor->createComponentSnapshot (editor->getLocalBounds());
        // The background must match the editor's size, or the pixel-by-pixel check below would
        // compare different areas.
        ASSERT_EQ (own->background.getBounds(), editor->getLocalBounds());
        int compared = 0, differing = 0;
        // Only visible children count. The about layer covers the whole editor but is hidden, so
        // it does not exclude every pixel.
        const auto underAControl = [&] (int x, int y)
        {
            for (auto* child : editor->getChildren())
                if (child->isVisible() && child->getBounds().contains (x, y))
                    return true;
            return false;
        };
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x)
                if (! underAControl (x, y))
                {
                    ++compared;
                    differing += shot.getPixelAt (x, y) != own->background.getPixelAt (x, y) ? 1 : 0;
                }
        // More than half of the editor must lie outside controls, so the background check cannot
        // pass by comparing almost nothing.
        EXPECT_GT (compared, size.width * size.height / 2);
        EXPECT_EQ (differing, 0);
    }
}

// Every switch Miradel shows is listed.
TEST (EditorArt, MiradelShowsTheArtOfItsSizeUnscaled)
{
    checkOwnArtShownUnscaled<MiradelAudioProcessorEditor, MiradelAudioProcessor> (
        MiradelArt::getNamedResource, [] (auto& e)
        { return std::vector<juce::ImageButton*> { &e.butterworthButton, &e.besselButton, &e.slope12Button, &e.slope24Button, &e.sideSoloButton }; });
}

TEST (EditorArt, TarnvelShowsTheArtOfItsSizeUnscaled)
{
    checkOwnArtShownUnscaled<TarnvelAudioProcessorEditor, TarnvelAudioProcessor> (
        TarnvelArt::getNamedResource, [] (auto& e)
        {
            // Tarnvel's switches: the character pair, all four slope buttons and Bypass.
            std::vector<juce::ImageButton*> switches { &e.butterworthButton, &e.besselButton };
            for (auto& button : e.slopeButtons)
                switches.push_back (&button);
            switches.push_back (&e.bypassButton);
            return switches; });
}

// Slope 1.0 lights 24 dB, the button the pixel check reads.
TEST (EditorScreenshots, MiradelAtTheThreeSizes)
{
    checkScreenshots<MiradelAudioProcessorEditor, MiradelAudioProcessor> (
        "miradel", [] (auto& e) -> juce::ImageButton&
        { return e.slope24Button; },
        [] (auto& p)
        { p.slopeParameter->setValueNotifyingHost (1.0f); });
}

// Slope 0.68 gives three sections, which lights slopeButtons[2].
TEST (EditorScreenshots, TarnvelAtTheThreeSizes)
{
    checkScreenshots<TarnvelAudioProcessorEditor, TarnvelAudioProcessor> (
        "tarnvel", [] (auto& e) -> juce::ImageButton&
        { return e.slopeButtons[2]; },
        [] (auto& p)
        { p.slopeParameter->setValueNotifyingHost (0.68f); });
}

} // namespace
