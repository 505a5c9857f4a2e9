#pragma once

#include "MiradelAudioProcessor.h"
#include "TarnvelAudioProcessor.h"
#include "TestProcessors.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace testing_support
{

/** One parameter as the host sees it at construction. */
struct ParameterExpectation
{
    const char* id;
    const char* name;
    /** Normalised. */
    float defaultValue;
    const char* defaultText;
};

/** One product as the state and preset tests see it: what tells the two
    apart is data here, so the tests themselves never ask which one they have. */
struct ProductUnderTest
{
    const char* name;
    const char* stateRootName;
    /** The state attribute of parameter 0, the product's on/off switch. */
    const char* switchAttribute;
    std::function<std::unique_ptr<veskon::VK_AudioProcessor>()> create;
    /** Host values between steps: Miradel takes the nearest step, Tarnvel the one below. */
    bool decodesToNearest;
    /** What the Slope parameter decodes into: Miradel's order, Tarnvel's section count. */
    int (*slopeSetting) (const veskon::VK_AudioProcessor&);
    /** Every value the slope setting may take. */
    std::vector<int> slopeSettings;
    /** The Slope default: normalised, as the state writes it, and decoded. */
    float defaultSlopeValue;
    const char* defaultSlopeText;
    int defaultSlopeSetting;
    /** The slope setting at the bottom of the range (also for NaN and minus infinity). */
    int lowestSlopeSetting;
    /** The parameters in index order. */
    std::vector<ParameterExpectation> parameters;
    /** The four-character product code ('VkMr', 'VkTv'). */
    juce::uint32 productCode;
};

inline const std::vector<ProductUnderTest>& allProducts()
{
    static const std::vector<ProductUnderTest> products {
        { "Miradel", "Miradel_Preset", "MuteMid", []
          { return std::make_unique<MiradelAudioProcessor>(); },
          true,
          [] (const veskon::VK_AudioProcessor& processor)
          { return processor.filterOrder.load(); },
          { 2, 4 },
          0.0f,
          "0.0",
          2,
          2,
          { { "SOLO", "Mute Mid", 0.0f, "Off" }, { "FTYPE", "Type", 0.0f, "Butterworth" }, { "FFREQ", "Frequency", 0.0f, "12Hz" }, { "FSLOPE", "Slope", 0.0f, "12dB" } },
          0x566B4D72 },
        { "Tarnvel", "Tarnvel_Preset", "Bypass", []
          { return std::make_unique<TarnvelAudioProcessor>(); },
          false,
          [] (const veskon::VK_AudioProcessor& processor)
          { return processor.slopeSections.load(); },
          { 1, 2, 3, 4 },
          // 2 on 1..4, normalised to the float nearest 1/3.
          1.0f / 3.0f,
          "0.3333333432674408",
          2,
          1,
          { { "FBYP", "Bypass", 0.0f, "Off" }, { "FTYPE", "Type", 0.0f, "Butterworth" }, { "FFREQ", "Frequency", 0.0f, "12Hz" }, { "FSLOPE", "Slope", 1.0f / 3.0f, "12dB" } },
          0x566B5476 },
    };
    return products;
}

/** The other of the two products. */
inline const ProductUnderTest& otherProduct (const ProductUnderTest& product)
{
    const auto& products = allProducts();
    return juce::String (products[0].name) == product.name ? products[1] : products[0];
}

/** Every parameter's normalised value, in index order. */
inline std::vector<float> valuesOf (const veskon::VK_AudioProcessor& processor)
{
    std::vector<float> values;

    for (const auto* parameter : processor.getVeskonParameters())
        values.push_back (parameter->getValue());

    return values;
}

inline std::ostream& operator<< (std::ostream& stream, const ProductUnderTest& product)
{
    return stream << product.name;
}

/** Points the settings store's shared documents folder at a fresh temporary
    folder, so that no test reads or writes the machine's real one. The name
    is random, as CTest runs test cases side by side, and long on purpose:
    every folder attribute of a settings file then passes the writer's
    60-character wrap on its own, which fixes the file's layout. */
class SettingsRootFixture : public ::testing::Test
{
protected:
    SettingsRootFixture()
        : root (juce::File::getSpecialLocation (juce::File::tempDirectory)
                    .getChildFile ("veskon-settings-and-state-test-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64())))
    {
        root.createDirectory();
        veskon::PluginSettings::setRootFolderForTesting (root);
    }

    ~SettingsRootFixture() override
    {
        veskon::PluginSettings::setRootFolderForTesting (testing_support::isolatedSettingsRoot());
        root.deleteRecursively();
    }

    juce::String rootPath() const { return root.getFullPathName(); }
    juce::File makerFolder() const { return root.getChildFile ("Veskon"); }
    juce::File settingsFolder() const { return makerFolder().getChildFile ("Settings"); }
    juce::File presetsFolder (const char* productName) const { return makerFolder().getChildFile ("Presets").getChildFile (productName); }

    /** Every file below the root, so a test can prove that nothing was written. */
    juce::Array<juce::File> allFilesBelowRoot() const
    {
        return root.findChildFiles (juce::File::findFiles | juce::File::findDirectories, true, "*", juce::File::FollowSymlinks::no);
    }

    const juce::File root;
};

} // namespace testing_support
