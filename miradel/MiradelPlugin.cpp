/*
 * Plug-in entry point: each call builds one new Miradel processor for the wrapper.
 */
#include "MiradelAudioProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // The calling wrapper owns and deletes the returned processor.
    return new MiradelAudioProcessor();
}
