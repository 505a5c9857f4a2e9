#pragma once

#include "MiradelAudioProcessor.h"
#include "TarnvelAudioProcessor.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace testing_support
{

/** One product as the state and preset tests see it. */
struct ProductUnderTest
{
    const char* name;
    const char* stateRootName;
    /** The state attribute of parameter 0, the product's on/off switch. */
    const char* switchAttribute;
    std::function<std::unique_ptr<veskon::VK_AudioProcessor>()> create;
};

inline const std::vector<ProductUnderTest>& allProducts()
{
    static const std::vector<ProductUnderTest> products {
        { "Miradel", "Miradel_Preset", "MuteMid", []
          { return std::make_unique<MiradelAudioProcessor>(); } },
        { "Tarnvel", "Tarnvel_Preset", "Bypass", []
          { return std::make_unique<TarnvelAudioProcessor>(); } },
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
