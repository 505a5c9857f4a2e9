/*
 * Gives the plugin wrappers a new processor for each instance.
 */
#include "TarnvelAudioProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new TarnvelAudioProcessor();
}
