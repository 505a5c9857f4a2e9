// Every change made from inside a product (a restored chunk, a prepare step at
// a new rate) is announced to the parameter's listeners, so that the host hears
// of it; the first prepare changes nothing and announces nothing.

#include "SettingsRootFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace
{
using testing_support::ProductUnderTest;

constexpr int frequencyIndex = 2;

/** Counts the announcements of each parameter, as a host's listener sees them. */
class AnnouncementCounter : public juce::AudioProcessorListener
{
public:
    explicit AnnouncementCounter (veskon::VK_AudioProcessor& processorToWatch)
        : processor (processorToWatch),
          calls ((size_t) processorToWatch.getVeskonParameters().size(), 0)
    {
        processor.addListener (this);
    }

    ~AnnouncementCounter() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int parameterIndex, float newValue) override
    {
        ++calls.at ((size_t) parameterIndex);
        // What the host is told must be the value now in force.
        EXPECT_EQ (newValue, processor.getVeskonParameters()[parameterIndex]->getValue()) << parameterIndex;
    }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    veskon::VK_AudioProcessor& processor;
    std::vector<int> calls;
};

std::vector<juce::uint8> stateOf (veskon::VK_AudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    const auto* data = static_cast<const juce::uint8*> (block.getData());
    return { data, data + block.getSize() };
}

struct AnnouncementCase
{
    const char* name;
    /** Runs before the counting starts. */
    std::function<void (veskon::VK_AudioProcessor&)> setUp;
    /** The step whose announcements are counted. */
    std::function<void (veskon::VK_AudioProcessor&)> step;
    /** Calls per parameter, in index order. */
    std::vector<int> expectedCalls;
};

void nothing (veskon::VK_AudioProcessor&) {}

void restoreOwnState (veskon::VK_AudioProcessor& processor)
{
    const auto chunk = stateOf (processor);
    processor.setStateInformation (chunk.data(), (int) chunk.size());
}

void prepareAt48k (veskon::VK_AudioProcessor& processor) { processor.prepareToPlay (48000.0, 512); }
void prepareAt96k (veskon::VK_AudioProcessor& processor) { processor.prepareToPlay (96000.0, 512); }

const AnnouncementCase announcementCases[] = {
    { "ChunkRestore", nothing, restoreOwnState, { 1, 1, 1, 1 } },
    { "ChunkRestoreSkipsALockedParameter", [] (veskon::VK_AudioProcessor& p)
      { p.lockedParameters[frequencyIndex] = true; },
      restoreOwnState,
      { 1, 1, 0, 1 } },
    // The first prepare changes no value, and an announcement from the host's
    // thread would reach a VST3 host only later, over what it set meanwhile.
    { "FirstPrepare", nothing, prepareAt48k, { 0, 0, 0, 0 } },
    { "FirstPrepareAfterARestore", restoreOwnState, prepareAt48k, { 0, 0, 0, 0 } },
    { "PrepareAtANewRate", prepareAt48k, prepareAt96k, { 1, 1, 1, 1 } },
    { "PrepareAtTheSameRate", prepareAt48k, prepareAt48k, { 0, 0, 0, 0 } },
};

std::ostream& operator<< (std::ostream& stream, const AnnouncementCase& announcementCase)
{
    return stream << announcementCase.name;
}

class ParameterAnnouncements : public testing_support::SettingsRootFixture, public ::testing::WithParamInterface<std::tuple<ProductUnderTest, AnnouncementCase>>
{
};
} // namespace

TEST_P (ParameterAnnouncements, ReachTheListenersOncePerParameterSet)
{
    const auto& product = std::get<0> (GetParam());
    const auto& announcementCase = std::get<1> (GetParam());
    const auto processor = product.create();

    // Values away from the defaults, so that a re-set value is a real change.
    for (auto* parameter : processor->getVeskonParameters())
        parameter->setValueNotifyingHost (0.75f);

    announcementCase.setUp (*processor);

    AnnouncementCounter counter (*processor);
    announcementCase.step (*processor);

    EXPECT_EQ (counter.calls, announcementCase.expectedCalls);
}

INSTANTIATE_TEST_SUITE_P (Products,
                          ParameterAnnouncements,
                          ::testing::Combine (::testing::ValuesIn (testing_support::allProducts()), ::testing::ValuesIn (announcementCases)),
                          [] (const auto& testInfo)
                          { return std::string (std::get<0> (testInfo.param).name) + "_" + std::get<1> (testInfo.param).name; });
