/*
 * Tests two widget subclasses against their plain JUCE bases. Where a test holds a plain widget
 * beside the subclass, the plain one is shown to react first (the viewport scrolls, the arrow key
 * steps the selection), so the subclass's lack of reaction proves something. The wheel is sent
 * straight to mouseWheelMove, while clicks go through a desktop peer, so a button is put on the
 * desktop before clicking and taken off after.
 */
#include "UiTestSupport.h"
#include "VK_ComboBox.h"
#include "VK_ImageButton.h"

#include <gtest/gtest.h>

namespace
{

/** How far a viewport scrolled after a wheel turn over a button inside it. */
int scrollAfterWheelOver (juce::Button& button)
{
    juce::Viewport viewport;
    juce::Component content;
    content.setSize (100, 1000);
    button.setBounds (10, 10, 50, 40);
    content.addAndMakeVisible (button);
    viewport.setViewedComponent (&content, false);
    viewport.setBounds (0, 0, 100, 100);

    juce::MouseWheelDetails wheel {};
    wheel.deltaY = -1.0f;
    // A negative deltaY scrolls down. The point is in the button's own coordinates, inside its 50
    // by 40 area.
    button.mouseWheelMove (ui_testing::makeMouseEvent (button, { 20.0f, 20.0f }), wheel);

    const int scrolled = viewport.getViewPositionY();
    // The button belongs to the caller and outlives `content`, so it is detached before `content`
    // is destroyed.
    content.removeChildComponent (&button);
    return scrolled;
}

TEST (VK_ImageButton, SwallowsTheMouseWheel)
{
    juce::ImageButton plainButton;
    veskon::VK_ImageButton button;

    // The plain button passes the wheel on, which proves the viewport would scroll.
    EXPECT_GT (scrollAfterWheelOver (plainButton), 0);
    EXPECT_EQ (scrollAfterWheelOver (button), 0);
}

TEST (VK_ImageButton, RightClickTogglesLikeALeftClick)
{
    for (const auto mouseButton : { juce::ModifierKeys::leftButtonModifier, juce::ModifierKeys::rightButtonModifier })
    {
        veskon::VK_ImageButton button;
        button.setClickingTogglesState (true);
        button.setBounds (0, 0, 30, 23);
        // clickThroughPeer needs a peer and asserts on its absence.
        button.addToDesktop (0);
        button.setVisible (true);

        ui_testing::clickThroughPeer (button, { 15.0f, 10.0f }, mouseButton);
        EXPECT_TRUE (button.getToggleState());
        // The helper spaces its clicks a second apart, so this second click toggles the state back
        // instead of counting as a double click.
        ui_testing::clickThroughPeer (button, { 15.0f, 10.0f }, mouseButton);
        EXPECT_FALSE (button.getToggleState());

        button.removeFromDesktop();
    }
}

TEST (VK_ImageButton, WantsFocusAndUsesNoKey)
{
    veskon::VK_ImageButton button;
    EXPECT_TRUE (button.getWantsKeyboardFocus());
    EXPECT_FALSE (button.keyPressed (juce::KeyPress (juce::KeyPress::returnKey), &button));
    EXPECT_FALSE (button.isTimerRunning());
}

TEST (VK_ComboBox, IgnoresReturnAndTheArrowKeys)
{
    juce::ComboBox plainBox;
    veskon::VK_ComboBox box;

    // The cast gives both pointers one type, so the braced list can deduce its element type.
    for (juce::ComboBox* b : { &plainBox, static_cast<juce::ComboBox*> (&box) })
    {
        b->addItemList ({ "one", "two", "three" }, 1);
        b->setSelectedId (2, juce::dontSendNotification);
    }

    // JUCE's own box steps with the arrow keys, so the keys do reach a box.
    EXPECT_TRUE (plainBox.keyPressed (juce::KeyPress (juce::KeyPress::downKey)));
    EXPECT_EQ (plainBox.getSelectedId(), 3);

    for (const int key : { juce::KeyPress::returnKey, juce::KeyPress::upKey, juce::KeyPress::downKey,
                           juce::KeyPress::leftKey, juce::KeyPress::rightKey })
    {
        EXPECT_FALSE (box.keyPressed (juce::KeyPress (key))) << "key " << key;
        // The selection stays at 2 for every key, since none may move it.
        EXPECT_EQ (box.getSelectedId(), 2);
        EXPECT_FALSE (box.isPopupActive());
    }
}

} // namespace
