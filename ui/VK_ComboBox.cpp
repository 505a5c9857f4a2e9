/*
 * Wraps the combo box so that it ignores every key and presents itself to assistive technology as
 * a button that opens its menu.
 */
#include "VK_ComboBox.h"

namespace veskon
{

namespace
{
class MenuButtonAccessibilityHandler : public juce::AccessibilityHandler
{
public:
    // Both the press action and the show-menu action open the pop-up, so either request from a
    // screen reader works.
    explicit MenuButtonAccessibilityHandler (juce::ComboBox& boxToWrap)
        : juce::AccessibilityHandler (boxToWrap,
                                      juce::AccessibilityRole::button,
                                      juce::AccessibilityActions()
                                          .addAction (juce::AccessibilityActionType::press, [&boxToWrap]
                                                      { boxToWrap.showPopup(); })
                                          .addAction (juce::AccessibilityActionType::showMenu, [&boxToWrap]
                                                      { boxToWrap.showPopup(); })),
          box (boxToWrap)
    {
    }

    juce::AccessibleState getCurrentState() const override
    {
        // Reported as expandable, and as expanded exactly while the pop-up is showing.
        const auto state = juce::AccessibilityHandler::getCurrentState().withExpandable();
        return box.isPopupActive() ? state.withExpanded() : state.withCollapsed();
    }

    // The tooltip doubles as the help text.
    juce::String getHelp() const override { return box.getTooltip(); }

private:
    juce::ComboBox& box;
};
} // namespace

VK_ComboBox::VK_ComboBox()
{
    // Focus comes from Tab or a screen reader, never from a click.
    setMouseClickGrabsKeyboardFocus (false);
}

// Returning false for every key passes it on to the parents, where the editor opens the menu on
// the context-menu key.
bool VK_ComboBox::keyPressed (const juce::KeyPress&) { return false; }

std::unique_ptr<juce::AccessibilityHandler> VK_ComboBox::createAccessibilityHandler()
{
    return std::make_unique<MenuButtonAccessibilityHandler> (*this);
}

} // namespace veskon
