// The JUCE modules are compiled into this library; nothing of our own lives here.
#include <juce_core/juce_core.h>
