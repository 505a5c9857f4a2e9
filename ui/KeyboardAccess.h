#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace veskon::keyboard
{

/** Shift+F10, the keyboard's way to a control's context menu on every system. */
inline bool isContextMenuKeyPress (const juce::KeyPress& key) noexcept
{
    const auto modifiers = key.getModifiers();
    return key.getKeyCode() == juce::KeyPress::F10Key && modifiers.isShiftDown() && ! modifiers.isCtrlDown()
           && ! modifiers.isAltDown() && ! modifiers.isCommandDown();
}

/** Whether the keyboard's menu key is held. JUCE reports that key only as a
    change of key state, never as a key press; macOS keyboards have none. */
bool isMenuKeyDown();

/** Turns key-state changes into one event per press of the menu key, so that
    holding it while other keys change opens a menu once. */
class MenuKeyWatch
{
public:
    /** True when the key is down now and was not at the last change. */
    bool wentDown (bool isDownNow) noexcept
    {
        const bool pressed = isDownNow && ! wasDown;
        wasDown = isDownNow;
        return pressed;
    }

private:
    bool wasDown = false;
};

} // namespace veskon::keyboard
