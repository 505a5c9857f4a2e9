#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <functional>
#include <vector>

namespace testing_support
{

/** The cutoff of each Frequency step in Hz, written out here so that no test
    takes them from the product's own table. */
inline constexpr std::array<double, 12> stepCutoffsHz { 12.0, 22.0, 33.0, 47.0, 68.0, 100.0, 150.0, 220.0, 330.0, 470.0, 680.0, 1000.0 };

/** Counts heap allocations, frees and blocking mutex locks made by this
    thread while it lives: what an audio thread must never do. */
class ScopedAllocationCounter
{
public:
    ScopedAllocationCounter();
    ~ScopedAllocationCounter();

    int allocations() const;
    int frees() const;
    int locks() const;

private:
    int allocationsAtStart, freesAtStart, locksAtStart;
};

/** False in sanitizer builds, whose allocator cannot be counted. */
bool allocationsAreCounted();

/** One heap allocation, its free and one blocking mutex lock, made so that
    the compiler can neither drop nor merge them: the known events that a
    ScopedAllocationCounter must see, so that a check for none cannot pass
    merely because the counting broke. */
void allocateFreeAndLockOnce();

/** Deterministic white noise in -amplitude..amplitude. */
std::vector<float> makeNoise (int numSamples, juce::uint32 seed, float amplitude = 0.5f);

/** A block-processing function working in place on one channel. */
using MonoProcess = std::function<void (float* samples, int numSamples)>;

/** Gain in dB of `process` for a sine at `frequency`: the sine runs for
    `settleSeconds`, then the amplitude of the output is measured by
    correlation over a whole number of cycles. */
double measureGainDb (const MonoProcess& process, double sampleRate, double frequency, double settleSeconds = 1.0);

/** An empty temporary folder that stands in for the shared documents folder
    for the whole test run, so that no test reads or writes the machine's real
    settings. Tests that need settings files point the store elsewhere and
    come back to this one. */
const juce::File& isolatedSettingsRoot();

/** Runs the message loop on this (the message) thread for about `milliseconds`. */
void pumpMessages (int milliseconds);

/** What lies above about 3 kHz: a fourth-order Butterworth high-pass there,
    two bilinear sections from the textbook formulas in double precision.
    A 100 Hz tone comes out about 118 dB down. */
std::vector<double> broadbandPart (const std::vector<float>& signal, double sampleRate);

/** The largest magnitude in [start, end). */
double peakOf (const std::vector<double>& values, size_t start, size_t end);

inline double toDb (double gain) { return 20.0 * std::log10 (gain); }

} // namespace testing_support
