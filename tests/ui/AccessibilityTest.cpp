// What a screen reader and a keyboard user get from the editors, checked
// through JUCE's accessibility handlers and key presses sent through the
// editor's window, as the system sends them.

#include "MiradelAudioProcessorEditor.h"
#include "TarnvelAudioProcessorEditor.h"
#include "TestSupport.h"
#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

namespace
{

using Role = juce::AccessibilityRole;

struct EditorSize
{
    int width, height;
};
constexpr EditorSize exactSizes[] { { 133, 346 }, { 200, 520 }, { 300, 780 } };

/** One control as a screen reader should meet it, in the order it is drawn. */
struct ExpectedControl
{
    const char* title;
    Role role;
    /** What it belongs to ("Type"), read after the title. */
    const char* group;
};

const ExpectedControl logoMenu { "Veskon menu", Role::button, "Web links, About and Settings" };
const ExpectedControl frequencyKnob { "Frequency", Role::slider, "" };

const std::vector<ExpectedControl> miradelControls {
    logoMenu,
    { "Butterworth", Role::radioButton, "Type" },
    { "Bessel", Role::radioButton, "Type" },
    frequencyKnob,
    { "12dB", Role::radioButton, "Slope" },
    { "24dB", Role::radioButton, "Slope" },
    { "Mute Mid", Role::toggleButton, "" },
};

const std::vector<ExpectedControl> tarnvelControls {
    logoMenu,
    { "Butterworth", Role::radioButton, "Type" },
    { "Bessel", Role::radioButton, "Type" },
    frequencyKnob,
    { "6dB", Role::radioButton, "Slope" },
    { "12dB", Role::radioButton, "Slope" },
    { "18dB", Role::radioButton, "Slope" },
    { "24dB", Role::radioButton, "Slope" },
    { "Bypass", Role::toggleButton, "" },
};

/** An editor on the desktop at one size, so that keys and clicks arrive
    through its window as the system's do. The menu key is the test's to hold. */
template <class Editor>
struct TestEditor : Editor
{
    using Editor::Editor;

    bool isMenuKeyDown() const override { return menuKeyHeld; }

    bool menuKeyHeld = false;
};

template <class Editor, class Processor>
struct EditorOnScreen
{
    EditorOnScreen (Processor& p, EditorSize size)
        : processor (p)
    {
        processor.currentWidth = size.width;
        processor.currentHeight = size.height;
        editor = std::make_unique<TestEditor<Editor>> (processor);
        editor->setLinkOpener ([] (const juce::URL&) {});
        // Twin editors side by side: a click goes to the window under the mouse.
        static int opened = 0;
        editor->setTopLeftPosition ((opened++ % 2) * 320, 0);
        editor->addToDesktop (0);
        editor->setVisible (true);
        // The window system's own focus events for the new window come
        // first; arriving later they would take the focus a test gave.
        testing_support::pumpMessages (50);
        editor->timerCallback();
    }

    ~EditorOnScreen()
    {
        juce::PopupMenu::dismissAllActiveMenus();
        editor.reset();
        testing_support::pumpMessages (20);
    }

    /** A key press as the system delivers it to the window; true if the editor used it. */
    bool press (const juce::KeyPress& key)
    {
        const bool used = editor->getPeer()->handleKeyPress (key);
        // Clicks from keys and screen readers arrive as messages, like the mouse's.
        testing_support::pumpMessages (10);
        editor->timerCallback();
        return used;
    }

    /** Gives `component` the keyboard focus, to keep. The window system
        answers a focus request with "window focused" events, late and
        sometimes more than once; JUCE gives the focus back to the component
        that had it when the window last lost it, and without one to the
        editor. So the window is seen to lose and regain it once here, as when
        the user comes back to it. */
    void focus (juce::Component& component)
    {
        component.grabKeyboardFocus();

        for (int waited = 0; waited < 1000 && ! editor->getPeer()->isFocused(); waited += 10)
            testing_support::pumpMessages (10);

        testing_support::pumpMessages (100);
        component.grabKeyboardFocus();
        editor->getPeer()->handleFocusLoss();
        editor->getPeer()->handleFocusGain();
    }

    void click (juce::Component& control)
    {
        ui_testing::clickThroughPeer (control, control.getLocalBounds().getCentre().toFloat());
        editor->timerCallback();
    }

    std::vector<juce::Component*> controls() const { return editor->getControlsInFocusOrder(); }

    Processor& processor;
    std::unique_ptr<TestEditor<Editor>> editor;
};

/** What a parameter change left behind: every parameter's value, and what each switch shows. */
template <class Processor>
std::vector<float> parameterValues (Processor& processor)
{
    std::vector<float> values;
    for (auto* parameter : processor.getVeskonParameters())
        values.push_back (parameter->getValue());
    return values;
}

std::vector<bool> switchStates (const std::vector<juce::Component*>& controls)
{
    std::vector<bool> states;
    for (auto* control : controls)
        if (auto* button = dynamic_cast<juce::Button*> (control))
            states.push_back (button->getToggleState());
    return states;
}

juce::AccessibilityHandler& handlerOf (juce::Component& component)
{
    auto* handler = component.getAccessibilityHandler();
    EXPECT_NE (handler, nullptr);
    return *handler;
}

juce::String valueText (juce::Component& component)
{
    auto* value = handlerOf (component).getValueInterface();
    return value != nullptr ? value->getCurrentValueAsString() : juce::String ("<no value>");
}

//==============================================================================
/** A screen reader's view: the editor titled with the product, its controls
    as children in drawn order, each with its role, title, group, value and state. */
template <class Editor, class Processor>
void checkEveryControlSaysWhatItIs (const char* product, const std::vector<ExpectedControl>& expected)
{
    for (const auto size : exactSizes)
    {
        SCOPED_TRACE (juce::String (product) + " at " + juce::String (size.width));
        Processor processor;
        EditorOnScreen<Editor, Processor> screen (processor, size);
        auto& editorHandler = handlerOf (*screen.editor);

        EXPECT_EQ (editorHandler.getTitle(), product);
        EXPECT_EQ (editorHandler.getRole(), Role::group);

        // Nothing else is there: no decorative image, no hidden about panel, no bubble.
        const auto children = editorHandler.getChildren();
        ASSERT_EQ (children.size(), expected.size());

        for (size_t i = 0; i < expected.size(); ++i)
        {
            SCOPED_TRACE (expected[i].title);
            EXPECT_EQ (children[i]->getTitle(), expected[i].title);
            EXPECT_EQ (children[i]->getRole(), expected[i].role);
            EXPECT_EQ (children[i]->getDescription(), expected[i].group);
            EXPECT_EQ (&children[i]->getComponent(), screen.controls()[i]);
            EXPECT_TRUE (children[i]->getCurrentState().isFocusable());
        }

        // Values as the host writes them, and the switches' states from the parameters.
        auto& knob = screen.editor->getFrequencyKnob();
        EXPECT_EQ (valueText (knob), "12Hz");
        processor.frequencyParameter->setValueNotifyingHost (0.5f);
        screen.editor->timerCallback();
        EXPECT_EQ (valueText (knob), "100Hz");
        EXPECT_EQ (handlerOf (knob).getValueInterface()->getCurrentValue(), 5.0);
        const auto range = handlerOf (knob).getValueInterface()->getRange();
        EXPECT_EQ (range.getMinimumValue(), 0.0);
        EXPECT_EQ (range.getMaximumValue(), 11.0);
        EXPECT_EQ (range.getInterval(), 1.0);

        for (size_t i = 0; i < expected.size(); ++i)
        {
            auto* button = dynamic_cast<juce::Button*> (screen.controls()[i]);
            if (button == nullptr)
                continue;

            SCOPED_TRACE (expected[i].title);
            const auto state = handlerOf (*button).getCurrentState();
            EXPECT_TRUE (state.isCheckable());
            EXPECT_EQ (state.isChecked(), button->getToggleState());
            EXPECT_EQ (valueText (*button), button->getToggleState() ? "On" : "Off");
        }

        // The logo is a button that opens the menu.
        auto& logo = handlerOf (screen.editor->getLogoMenu());
        EXPECT_TRUE (logo.getCurrentState().isExpandable());
        EXPECT_TRUE (logo.getCurrentState().isCollapsed());
        EXPECT_NE (logo.getActions().contains (juce::AccessibilityActionType::press), false);
    }
}

TEST (Accessibility, MiradelEveryControlSaysWhatItIs)
{
    checkEveryControlSaysWhatItIs<MiradelAudioProcessorEditor, MiradelAudioProcessor> ("Miradel", miradelControls);
}

TEST (Accessibility, TarnvelEveryControlSaysWhatItIs)
{
    checkEveryControlSaysWhatItIs<TarnvelAudioProcessorEditor, TarnvelAudioProcessor> ("Tarnvel", tarnvelControls);
}

TEST (Accessibility, StatesFollowTheParameters)
{
    MiradelAudioProcessor processor;
    EditorOnScreen<MiradelAudioProcessorEditor, MiradelAudioProcessor> screen (processor, exactSizes[1]);
    auto& e = *screen.editor;

    processor.typeParameter->setValueNotifyingHost (1.0f);
    processor.muteMidParameter->setValueNotifyingHost (1.0f);
    e.timerCallback();

    EXPECT_FALSE (handlerOf (e.butterworthButton).getCurrentState().isChecked());
    EXPECT_TRUE (handlerOf (e.besselButton).getCurrentState().isChecked());
    EXPECT_TRUE (handlerOf (e.sideSoloButton).getCurrentState().isChecked());
    EXPECT_EQ (valueText (e.sideSoloButton), "On");
}

//==============================================================================
/** Operating each switch another way (`operate`, on a twin editor) changes the
    parameters and the lights exactly as a mouse click does. Twice round, so
    that lit switches are operated too. */
template <class Editor, class Processor>
void checkSwitchesActAsTheMouse (const juce::String& how, const std::function<void (EditorOnScreen<Editor, Processor>&, juce::Component&)>& operate)
{
    Processor byMouse, byOther;
    EditorOnScreen<Editor, Processor> mouse (byMouse, exactSizes[1]), other (byOther, exactSizes[1]);

    for (int round = 0; round < 2; ++round)
    {
        for (size_t i = 0; i < mouse.controls().size(); ++i)
        {
            if (dynamic_cast<juce::Button*> (mouse.controls()[i]) == nullptr)
                continue;

            SCOPED_TRACE (mouse.controls()[i]->getTitle() + " by " + how);
            mouse.click (*mouse.controls()[i]);
            operate (other, *other.controls()[i]);

            EXPECT_EQ (parameterValues (byOther), parameterValues (byMouse));
            EXPECT_EQ (switchStates (other.controls()), switchStates (mouse.controls()));
        }
    }
}

/** A screen reader's press and toggle actions. */
template <class Editor, class Processor>
void checkActionsActAsTheMouse()
{
    for (const auto action : { juce::AccessibilityActionType::press, juce::AccessibilityActionType::toggle })
    {
        checkSwitchesActAsTheMouse<Editor, Processor> (action == juce::AccessibilityActionType::press ? "press" : "toggle",
                                                       [action] (auto& screen, juce::Component& control)
                                                       {
                                                           EXPECT_TRUE (handlerOf (control).getActions().invoke (action));
                                                           // Clicks arrive as messages, the mouse's too.
                                                           testing_support::pumpMessages (10);
                                                           screen.editor->timerCallback();
                                                       });
    }
}

TEST (Accessibility, MiradelActionsActAsTheMouse)
{
    checkActionsActAsTheMouse<MiradelAudioProcessorEditor, MiradelAudioProcessor>();
}

TEST (Accessibility, TarnvelActionsActAsTheMouse)
{
    checkActionsActAsTheMouse<TarnvelAudioProcessorEditor, TarnvelAudioProcessor>();
}

/** The knob's value steps one cutoff at a time, each change one gesture as a drag is. */
template <class Editor, class Processor>
void checkKnobValueStepsOneCutoff()
{
    Processor processor;
    EditorOnScreen<Editor, Processor> screen (processor, exactSizes[1]);
    auto& knob = screen.editor->getFrequencyKnob();
    auto* value = handlerOf (knob).getValueInterface();
    ASSERT_NE (value, nullptr);

    struct Gestures : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { events += "b" + juce::String (index); }
        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { events += "e" + juce::String (index); }
        juce::String events;
    } gestures;
    processor.addListener (&gestures);

    const auto labels = processor.frequencyParameter->getDisplayTexts();

    for (int step = 1; step < 12; ++step)
    {
        value->setValue (value->getCurrentValue() + 1.0);
        screen.editor->timerCallback();
        EXPECT_EQ (processor.frequencyParameter->getValue(), (float) step / 11.0f);
        EXPECT_EQ (processor.frequencyIndex.load(), step);
        EXPECT_EQ (value->getCurrentValueAsString(), labels[step]);
        EXPECT_EQ (knob.getFrameIndex(), step);
    }

    EXPECT_EQ (gestures.events, juce::String::repeatedString ("b2e2", 11));

    // A text the host would show sets the value that shows it.
    value->setValueAsString ("47Hz");
    EXPECT_EQ (processor.frequencyParameter->getText (processor.frequencyParameter->getValue(), 64), "47Hz");
    processor.removeListener (&gestures);
}

TEST (Accessibility, MiradelKnobStepsOneCutoffPerIncrement)
{
    checkKnobValueStepsOneCutoff<MiradelAudioProcessorEditor, MiradelAudioProcessor>();
}

TEST (Accessibility, TarnvelKnobStepsOneCutoffPerIncrement)
{
    checkKnobValueStepsOneCutoff<TarnvelAudioProcessorEditor, TarnvelAudioProcessor>();
}

//==============================================================================
/** From the editor itself (where the host's focus lands), Tab visits every
    control once in drawn order and comes round again; Shift+Tab goes back. */
template <class Editor, class Processor>
void checkKeyboardWalk()
{
    for (const auto size : exactSizes)
    {
        SCOPED_TRACE (size.width);
        Processor processor;
        EditorOnScreen<Editor, Processor> screen (processor, size);
        const auto controls = screen.controls();

        for (const bool backwards : { false, true })
        {
            screen.focus (*screen.editor);
            ASSERT_TRUE (screen.editor->hasKeyboardFocus (false));

            std::vector<juce::Component*> visited;
            for (size_t i = 0; i <= controls.size(); ++i)
            {
                EXPECT_TRUE (screen.press (juce::KeyPress (juce::KeyPress::tabKey, backwards ? juce::ModifierKeys::shiftModifier : 0, 0)));
                visited.push_back (juce::Component::getCurrentlyFocusedComponent());
            }

            auto expected = controls;
            if (backwards)
                std::reverse (expected.begin(), expected.end());
            expected.push_back (expected.front());
            EXPECT_EQ (visited, expected) << (backwards ? "Shift+Tab" : "Tab");
        }
    }
}

TEST (Keyboard, MiradelTabVisitsEveryControlOnceInDrawnOrder)
{
    checkKeyboardWalk<MiradelAudioProcessorEditor, MiradelAudioProcessor>();
}

TEST (Keyboard, TarnvelTabVisitsEveryControlOnceInDrawnOrder)
{
    checkKeyboardWalk<TarnvelAudioProcessorEditor, TarnvelAudioProcessor>();
}

/** Space and Return on a focused switch. */
template <class Editor, class Processor>
void checkKeysActAsTheMouse()
{
    for (const int keyCode : { juce::KeyPress::spaceKey, juce::KeyPress::returnKey })
    {
        checkSwitchesActAsTheMouse<Editor, Processor> (keyCode == juce::KeyPress::spaceKey ? "Space" : "Return",
                                                       [keyCode] (auto& screen, juce::Component& control)
                                                       {
                                                           screen.focus (control);
                                                           EXPECT_TRUE (screen.press (juce::KeyPress (keyCode)));
                                                       });
    }
}

TEST (Keyboard, MiradelSpaceAndReturnActAsAClick)
{
    checkKeysActAsTheMouse<MiradelAudioProcessorEditor, MiradelAudioProcessor>();
}

TEST (Keyboard, TarnvelSpaceAndReturnActAsAClick)
{
    checkKeysActAsTheMouse<TarnvelAudioProcessorEditor, TarnvelAudioProcessor>();
}

template <class Editor, class Processor>
void checkKnobKeys()
{
    Processor processor;
    EditorOnScreen<Editor, Processor> screen (processor, exactSizes[1]);
    auto& knob = screen.editor->getFrequencyKnob();
    screen.focus (knob);
    const auto text = [&]
    { return processor.frequencyParameter->getText (processor.frequencyParameter->getValue(), 64); };

    // From between two steps (automation left it there), one step from the one shown.
    processor.frequencyParameter->setValueNotifyingHost (0.5f);
    screen.editor->timerCallback();
    ASSERT_EQ (text(), "100Hz");

    const struct
    {
        int key;
        const char* after;
    } steps[] = {
        { juce::KeyPress::upKey, "150Hz" },
        { juce::KeyPress::rightKey, "220Hz" },
        { juce::KeyPress::pageUpKey, "330Hz" },
        { juce::KeyPress::downKey, "220Hz" },
        { juce::KeyPress::leftKey, "150Hz" },
        { juce::KeyPress::pageDownKey, "100Hz" },
        { juce::KeyPress::endKey, "1kHz" },
        { juce::KeyPress::upKey, "1kHz" },
        { juce::KeyPress::homeKey, "12Hz" },
        { juce::KeyPress::downKey, "12Hz" },
    };

    for (const auto& step : steps)
    {
        // Used even at the ends: the knob has the focus, the key is not the host's.
        EXPECT_TRUE (screen.press (juce::KeyPress (step.key)));
        EXPECT_EQ (text(), step.after);
        EXPECT_EQ (knob.getFrameIndex(), processor.frequencyParameter->getDisplayTexts().indexOf (step.after));
    }

    // Keys it has no use for go on to the host.
    for (const int key : { (int) juce::KeyPress::spaceKey, (int) juce::KeyPress::returnKey, (int) 'a' })
        EXPECT_FALSE (screen.press (juce::KeyPress (key)));
}

TEST (Keyboard, MiradelKnobStepsOneCutoffPerKey)
{
    checkKnobKeys<MiradelAudioProcessorEditor, MiradelAudioProcessor>();
}

TEST (Keyboard, TarnvelKnobStepsOneCutoffPerKey)
{
    checkKnobKeys<TarnvelAudioProcessorEditor, TarnvelAudioProcessor>();
}

TEST (Keyboard, MenusOpenFromShiftF10AndTheMenuKey)
{
    MiradelAudioProcessor processor;
    EditorOnScreen<MiradelAudioProcessorEditor, MiradelAudioProcessor> screen (processor, exactSizes[1]);
    auto& e = *screen.editor;
    const juce::KeyPress shiftF10 (juce::KeyPress::F10Key, juce::ModifierKeys::shiftModifier, 0);

    screen.focus (e.getLogoMenu());
    EXPECT_TRUE (screen.press (shiftF10));
    EXPECT_TRUE (e.getLogoMenu().isPopupActive());
    EXPECT_TRUE (handlerOf (e.getLogoMenu()).getCurrentState().isExpanded());
    juce::PopupMenu::dismissAllActiveMenus();
    testing_support::pumpMessages (20);
    ASSERT_FALSE (e.getLogoMenu().isPopupActive());

    // The menu key: JUCE reports it as a key going down, not as a key press.
    screen.focus (e.getLogoMenu());
    e.menuKeyHeld = true;
    EXPECT_TRUE (e.getPeer()->handleKeyUpOrDown (true));
    EXPECT_TRUE (e.getLogoMenu().isPopupActive());
    juce::PopupMenu::dismissAllActiveMenus();
    testing_support::pumpMessages (20);
    e.menuKeyHeld = false;
    e.getPeer()->handleKeyUpOrDown (false);

    // The knob's lock menu, from Shift+F10 and from the screen reader's menu action.
    screen.focus (e.getFrequencyKnob());
    EXPECT_TRUE (screen.press (shiftF10));
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
    testing_support::pumpMessages (20);
    EXPECT_TRUE (handlerOf (e.getFrequencyKnob()).getActions().invoke (juce::AccessibilityActionType::showMenu));
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());

    // Shift+F10 on a switch, which has no menu, is the host's.
    screen.focus (e.butterworthButton);
    EXPECT_FALSE (screen.press (shiftF10));
}

/** The window that a menu put on the desktop last, where its keys go. */
juce::ComponentPeer* newestMenuWindow()
{
    const auto peers = juce::ComponentPeer::getNumPeers();
    return peers > 0 ? juce::ComponentPeer::getPeer (peers - 1) : nullptr;
}

/** Keys alone, start to end: the lock menu locks the knob, and the logo
    menu's About opens the panel with the focus in it. */
TEST (Keyboard, MenusAreOperatedWithKeysAlone)
{
    MiradelAudioProcessor processor;
    EditorOnScreen<MiradelAudioProcessorEditor, MiradelAudioProcessor> screen (processor, exactSizes[1]);
    auto& e = *screen.editor;
    const juce::KeyPress shiftF10 (juce::KeyPress::F10Key, juce::ModifierKeys::shiftModifier, 0);
    const auto pressInMenu = [] (int key)
    {
        auto* menu = newestMenuWindow();
        ASSERT_NE (menu, nullptr);
        menu->handleKeyPress (juce::KeyPress (key));
        testing_support::pumpMessages (30);
    };

    screen.focus (e.getFrequencyKnob());
    const auto peersBefore = juce::ComponentPeer::getNumPeers();
    ASSERT_TRUE (screen.press (shiftF10));
    ASSERT_EQ (juce::ComponentPeer::getNumPeers(), peersBefore + 1);
    pressInMenu (juce::KeyPress::downKey); // "Lock parameter"
    pressInMenu (juce::KeyPress::returnKey);
    e.timerCallback();
    EXPECT_TRUE (e.getFrequencyKnob().locked);
    EXPECT_TRUE (processor.lockedParameters[2].load());

    screen.focus (e.getLogoMenu());
    ASSERT_TRUE (screen.press (shiftF10));
    ASSERT_TRUE (e.getLogoMenu().isPopupActive());
    // The website, the manual, the "Veskon Online" sub-menu, then About.
    for (int item = 0; item < 4; ++item)
        pressInMenu (juce::KeyPress::downKey);
    pressInMenu (juce::KeyPress::returnKey);
    testing_support::pumpMessages (50);

    EXPECT_TRUE (e.getAboutPanel().isVisible());
    EXPECT_TRUE (e.getAboutPanel().isParentOf (juce::Component::getCurrentlyFocusedComponent()));
}

TEST (Keyboard, EscapeClosesTheAboutPanelAndTheFocusGoesBackToTheLogo)
{
    TarnvelAudioProcessor processor;
    EditorOnScreen<TarnvelAudioProcessorEditor, TarnvelAudioProcessor> screen (processor, exactSizes[0]);
    auto& e = *screen.editor;
    auto& about = e.getAboutPanel();

    screen.focus (e.getLogoMenu());
    e.getLogoMenu().setSelectedId (veskon::aboutItem, juce::sendNotificationSync);
    testing_support::pumpMessages (20);
    ASSERT_TRUE (about.isVisible());

    // The focus went into the panel, to its close button, and stays there.
    EXPECT_EQ (juce::Component::getCurrentlyFocusedComponent(), &about.panel.closeButton);
    for (int i = 0; i < 3; ++i)
    {
        screen.press (juce::KeyPress (juce::KeyPress::tabKey));
        EXPECT_TRUE (about.isParentOf (juce::Component::getCurrentlyFocusedComponent()));
    }
    EXPECT_EQ (handlerOf (about).getRole(), Role::dialogWindow);
    EXPECT_EQ (handlerOf (about).getTitle(), "About Tarnvel");
    EXPECT_EQ (handlerOf (about.panel.closeButton).getTitle(), "Close");

    EXPECT_TRUE (screen.press (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (about.isVisible());
    EXPECT_EQ (juce::Component::getCurrentlyFocusedComponent(), &e.getLogoMenu());

    // With the panel closed, Escape is the host's.
    EXPECT_FALSE (screen.press (juce::KeyPress (juce::KeyPress::escapeKey)));
}

TEST (Keyboard, EscapeClosesTheSettingsWindowWhoseRowsHaveTitles)
{
    MiradelAudioProcessor processor;
    EditorOnScreen<MiradelAudioProcessorEditor, MiradelAudioProcessor> screen (processor, exactSizes[1]);
    auto& settings = screen.editor->getSettingsWindow();

    settings.open();
    ASSERT_TRUE (settings.isOpen());
    auto& window = *settings.getWindow();
    auto& panel = *settings.getPanel();

    EXPECT_EQ (handlerOf (window).getTitle(), "Settings");
    EXPECT_EQ (handlerOf (window).getRole(), Role::window);
    EXPECT_EQ (handlerOf (panel.presetsRow.pathField).getTitle(), "Presets folder");
    EXPECT_EQ (handlerOf (panel.presetsRow.browseButton).getTitle(), "Choose Presets folder");
    EXPECT_EQ (handlerOf (panel.irFilesRow.browseButton).getTitle(), "Choose IR folder");
    EXPECT_EQ (handlerOf (panel.saveButton).getTitle(), "Save");
    EXPECT_EQ (handlerOf (panel.newsfeedToggle).getTitle(), "Disable Newsfeed");

    panel.saveButton.grabKeyboardFocus();
    EXPECT_TRUE (window.getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (settings.isOpen());
}

/** Until a control has the focus, the editor takes no key from the host,
    not even after the mouse has clicked a switch or turned the knob. */
template <class Editor, class Processor>
void checkNoKeyTakenWithoutFocus()
{
    Processor processor;
    EditorOnScreen<Editor, Processor> screen (processor, exactSizes[1]);
    const int hostKeys[] { juce::KeyPress::spaceKey, juce::KeyPress::returnKey, juce::KeyPress::escapeKey,
                           juce::KeyPress::upKey, juce::KeyPress::downKey, juce::KeyPress::leftKey,
                           juce::KeyPress::rightKey, juce::KeyPress::homeKey, juce::KeyPress::endKey,
                           juce::KeyPress::pageUpKey, juce::KeyPress::F10Key, 'a' };

    const auto checkKeysPassThrough = [&] (const char* situation)
    {
        const auto before = parameterValues (processor);
        for (const int key : hostKeys)
            EXPECT_FALSE (screen.press (juce::KeyPress (key))) << situation << ", key " << key;
        EXPECT_FALSE (screen.press (juce::KeyPress (juce::KeyPress::F10Key, juce::ModifierKeys::shiftModifier, 0))) << situation;
        EXPECT_EQ (parameterValues (processor), before) << situation;
    };

    juce::Component::unfocusAllComponents();
    checkKeysPassThrough ("nothing focused");

    screen.focus (*screen.editor);
    checkKeysPassThrough ("the editor itself focused");

    // A click neither takes the focus nor leaves it on the clicked control.
    for (auto* control : screen.controls())
    {
        if (dynamic_cast<juce::Button*> (control) == nullptr)
            continue;

        screen.click (*control);
        screen.click (*control);
        EXPECT_FALSE (control->hasKeyboardFocus (false));
    }
    screen.click (screen.editor->getFrequencyKnob());
    EXPECT_FALSE (screen.editor->getFrequencyKnob().hasKeyboardFocus (false));
    checkKeysPassThrough ("after clicks");
}

TEST (Keyboard, MiradelTakesNoKeyWithoutAFocusedControl)
{
    checkNoKeyTakenWithoutFocus<MiradelAudioProcessorEditor, MiradelAudioProcessor>();
}

TEST (Keyboard, TarnvelTakesNoKeyWithoutAFocusedControl)
{
    checkNoKeyTakenWithoutFocus<TarnvelAudioProcessorEditor, TarnvelAudioProcessor>();
}

//==============================================================================
/** The visible key of a switch, from the art's layout. */
juce::Rectangle<float> keyOf (const juce::Component& button)
{
    namespace layout = veskon::layout;
    const auto b = button.getBounds().toFloat();
    const auto kx = b.getWidth() / (float) layout::buttonImage.width, ky = b.getHeight() / (float) layout::buttonImage.height;
    return { b.getX() + (float) layout::buttonKey.x * kx, b.getY() + (float) layout::buttonKey.y * ky,
             (float) layout::buttonKey.width * kx, (float) layout::buttonKey.height * ky };
}

juce::File screenshotFolder()
{
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory().getChildFile ("screenshots");
}

/** The focus mark: it changes pixels only around the focused control, never
    over another control's key or knob, and shows at every size. Pictures of
    the editor with the focus on a switch and on the knob are kept for a
    person to look at. */
template <class Editor, class Processor>
void checkFocusMark (const char* product)
{
    screenshotFolder().createDirectory();

    for (const auto size : exactSizes)
    {
        SCOPED_TRACE (juce::String (product) + " at " + juce::String (size.width));
        Processor processor;
        EditorOnScreen<Editor, Processor> screen (processor, size);
        auto& e = *screen.editor;
        juce::Component::unfocusAllComponents();
        const auto unfocused = e.createComponentSnapshot (e.getLocalBounds());
        const auto controls = screen.controls();

        for (auto* control : controls)
        {
            SCOPED_TRACE (control->getTitle());
            control->grabKeyboardFocus();
            const auto focused = e.createComponentSnapshot (e.getLocalBounds());

            const auto mark = e.getFocusMarkArea (*control);
            const auto allowed = mark.expanded (3.0f).getSmallestIntegerContainer();
            int changedInside = 0, changedOutside = 0;
            for (int y = 0; y < size.height; ++y)
                for (int x = 0; x < size.width; ++x)
                    if (focused.getPixelAt (x, y) != unfocused.getPixelAt (x, y))
                        ++(allowed.contains (x, y) ? changedInside : changedOutside);

            EXPECT_EQ (changedOutside, 0);
            // A visible line: at least the mark's perimeter in changed pixels.
            EXPECT_GT (changedInside, (int) (mark.getWidth() + mark.getHeight()));

            // The mark's line, with its dark edge, stays off every other switch's key.
            const auto ix = veskon::EditorScale::forSize (size.width, size.height).ix;
            const auto outerEdge = mark.expanded (juce::jmax (1.0f, veskon::layout::focusMarkThickness * ix) / 2.0f + 1.0f);
            for (auto* other : controls)
            {
                if (other != control && dynamic_cast<juce::Button*> (other) != nullptr)
                {
                    EXPECT_FALSE (outerEdge.intersects (keyOf (*other))) << "over the key of " << other->getTitle();
                }
            }

            // The logo, a lit and a dark switch (Butterworth and Bessel start so), and the knob.
            const std::map<juce::Component*, const char*> pictured { { controls[0], "logo" }, { controls[1], "lit_switch" }, { controls[2], "switch" }, { &e.getFrequencyKnob(), "knob" } };
            if (const auto picture = pictured.find (control); picture != pictured.end())
            {
                const auto file = screenshotFolder().getChildFile (juce::String (product) + "_focus_" + juce::String (size.width) + "x"
                                                                   + juce::String (size.height) + "_" + picture->second + ".png");
                file.deleteFile();
                juce::FileOutputStream out (file);
                EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (focused, out));
            }
        }
    }
}

TEST (FocusMark, MiradelFitsTheArtAtTheThreeSizes)
{
    checkFocusMark<MiradelAudioProcessorEditor, MiradelAudioProcessor> ("miradel");
}

TEST (FocusMark, TarnvelFitsTheArtAtTheThreeSizes)
{
    checkFocusMark<TarnvelAudioProcessorEditor, TarnvelAudioProcessor> ("tarnvel");
}

} // namespace
