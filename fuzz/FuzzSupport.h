#pragma once

#include "PluginSettings.h"

#include <juce_events/juce_events.h>

namespace fuzz_support
{

/** Starts JUCE once and points the settings store at a private temporary
    folder, so that fuzzing never touches the machine's real settings. Returns
    that folder. */
inline const juce::File& setUpOnce()
{
    static const juce::File root = []
    {
        static juce::ScopedJuceInitialiser_GUI juceLifetime;
        auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getChildFile ("veskon-fuzz-" + juce::String (juce::Time::currentTimeMillis()));
        folder.getChildFile ("Veskon/Settings").createDirectory();
        veskon::PluginSettings::setRootFolderForTesting (folder);
        return folder;
    }();
    return root;
}

} // namespace fuzz_support
