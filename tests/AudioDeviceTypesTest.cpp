#include <gtest/gtest.h>
#include <juce_audio_devices/juce_audio_devices.h>

#include <algorithm>

// The Standalone programs offer their user ALSA and JACK on Linux: JACK so
// that they run inside a JACK or PipeWire session. The device types come from
// JUCE's module settings, which the test programs compile with the same
// definitions as the programs themselves.
#if JUCE_LINUX
TEST (StandaloneAudioDevices, OfferAlsaAndJack)
{
    juce::AudioDeviceManager manager;
    juce::OwnedArray<juce::AudioIODeviceType> types;
    manager.createAudioDeviceTypes (types);

    juce::StringArray names;
    for (auto* type : types)
        names.add (type->getTypeName());

    EXPECT_TRUE (names.contains ("ALSA")) << names.joinIntoString (", ").toStdString();
    EXPECT_TRUE (names.contains ("JACK")) << names.joinIntoString (", ").toStdString();
}

#ifdef VESKON_STANDALONE_PROGRAMS
// The built programs themselves: JUCE finds the JACK library at run time by
// this name, so the text is in a program only when its JACK support is.
TEST (StandaloneAudioDevices, BuiltProgramsLoadJackAtRunTime)
{
    for (const auto& path : juce::StringArray::fromTokens (VESKON_STANDALONE_PROGRAMS, "|", ""))
    {
        juce::MemoryBlock program;
        ASSERT_TRUE (juce::File (path).loadFileAsData (program)) << path;
        const juce::String needle ("libjack.so.0");
        const auto* begin = static_cast<const char*> (program.getData());
        const auto* end = begin + program.getSize();
        EXPECT_NE (std::search (begin, end, needle.toRawUTF8(), needle.toRawUTF8() + needle.length()), end) << path;
    }
}
#endif
#endif
