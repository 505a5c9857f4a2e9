/*
 * Declares the product-and-channel-layout cases that the processor tests are parameterised over. A
 * test gets a fresh processor from each case's factory, and gtest uses the name function to label
 * each instantiated test.
 */
#pragma once

#include "MiradelAudioProcessor.h"
#include "TarnvelAudioProcessor.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

namespace testing_support
{

/** One product in one of the layouts it accepts. */
struct ProductLayout
{
    const char* name;
    // Builds a new processor on each call, so every test or loop iteration starts from fresh
    // state.
    std::function<std::unique_ptr<veskon::VK_AudioProcessor>()> create;
    int numChannels;
};

inline std::ostream& operator<< (std::ostream& out, const ProductLayout& c)
{
    return out << c.name << " " << c.numChannels << "ch";
}

inline std::string productLayoutName (const ::testing::TestParamInfo<ProductLayout>& testInfo)
{
    // Adds Mono for one channel and Stereo for any other count, so the two Tarnvel cases get
    // distinct names such as TarnvelStereo and TarnvelMono.
    return std::string (testInfo.param.name) + (testInfo.param.numChannels == 1 ? "Mono" : "Stereo");
}

/** Every accepted layout of both products: Miradel stereo, Tarnvel stereo and mono. */
inline auto allProductLayouts()
{
    return ::testing::Values (
        ProductLayout { "Miradel", []
                        { return std::make_unique<MiradelAudioProcessor>(); },
                        2 },
        ProductLayout { "Tarnvel", []
                        { return std::make_unique<TarnvelAudioProcessor>(); },
                        2 },
        ProductLayout { "Tarnvel", []
                        { return std::make_unique<TarnvelAudioProcessor>(); },
                        1 });
}

} // namespace testing_support
