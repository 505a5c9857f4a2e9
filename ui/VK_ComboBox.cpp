#include "VK_ComboBox.h"

namespace veskon
{

bool VK_ComboBox::keyPressed (const juce::KeyPress&) { return false; }

} // namespace veskon
