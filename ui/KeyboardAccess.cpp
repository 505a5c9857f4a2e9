#include "KeyboardAccess.h"

namespace veskon::keyboard
{

bool isMenuKeyDown()
{
#if JUCE_WINDOWS
    return juce::KeyPress::isKeyCurrentlyDown (0x5d); // VK_APPS
#elif JUCE_LINUX || JUCE_BSD
    // X11's XK_Menu (0xff67) in the form JUCE gives its function keys.
    return juce::KeyPress::isKeyCurrentlyDown (0x67 | 0x10000000);
#else
    return false;
#endif
}

} // namespace veskon::keyboard
