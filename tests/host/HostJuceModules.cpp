// The JUCE modules of the test host are compiled into this library, with
// VST3 and LV2 hosting on; nothing of our own lives here.
#include <juce_core/juce_core.h>
