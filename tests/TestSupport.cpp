/*
 * Test helpers shared by the suites. ScopedAllocationCounter snapshots three per-thread counters
 * when built and reports only what happened since, and allocateFreeAndLockOnce makes one event of
 * each kind so a test can check that the counting works. measureGainDb feeds a phase-continuous
 * sine through a MonoProcess block by block, skips a settling stretch and correlates the rest.
 * broadbandPart is a double-precision high-pass used as a reference. isolatedSettingsRoot and
 * pumpMessages give tests a private folder and a running message loop.
 */
#include "TestSupport.h"

#include <cmath>
#include <cstdlib>
#include <mutex>
#include <new>

namespace juce
{
// JUCE's own message pump step; the public loop needs modal loops enabled.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace testing_support
{

// These are running totals. The counter below only ever subtracts two readings of them, so their
// absolute values never matter.
int threadAllocationCount();
int threadFreeCount();
int threadLockCount();

// Each starting value is taken here, so events from before construction are left out of every
// later reading.
ScopedAllocationCounter::ScopedAllocationCounter()
    : allocationsAtStart (threadAllocationCount()),
      freesAtStart (threadFreeCount()),
      locksAtStart (threadLockCount())
{
}

ScopedAllocationCounter::~ScopedAllocationCounter() = default;

int ScopedAllocationCounter::allocations() const { return threadAllocationCount() - allocationsAtStart; }
int ScopedAllocationCounter::frees() const { return threadFreeCount() - freesAtStart; }
int ScopedAllocationCounter::locks() const { return threadLockCount() - locksAtStart; }

void allocateFreeAndLockOnce()
{
    // Called through volatile pointers: an optimiser may remove a malloc and
    // free pair whose memory is never used.
    static void* (*volatile allocate) (size_t) = std::malloc;
    static void (*volatile release) (void*) = std::free;
    release (allocate (64));

    // The mutex is static, so each call locks the same one. The guard releases it when the
    // function returns.
    static std::mutex mutex;
    const std::lock_guard<std::mutex> lock (mutex);
}

std::vector<float> makeNoise (int numSamples, juce::uint32 seed, float amplitude)
{
    // The same seed always gives the same sequence. nextFloat's [0, 1) maps to [-amplitude,
    // amplitude): with amplitude 0.5, 0 gives -0.5 and 0.75 gives 0.25.
    juce::Random random ((juce::int64) seed);
    std::vector<float> samples ((size_t) numSamples);

    for (auto& sample : samples)
        sample = (random.nextFloat() * 2.0f - 1.0f) * amplitude;

    return samples;
}

double measureGainDb (const MonoProcess& process, double sampleRate, double frequency, double settleSeconds)
{
    constexpr int blockSize = 256;
    const double twoPi = 2.0 * juce::MathConstants<double>::pi;
    const auto settleSamples = (juce::int64) (settleSeconds * sampleRate);
    // The window grows with frequency, to about half a second plus eight cycles, rounded to whole
    // samples. At 100 Hz and 48 kHz this is ceil(50) + 8 = 58 cycles, or 58 × 480 = 27840 samples.
    const double cycles = std::ceil (frequency * 0.5) + 8.0;
    const auto measureSamples = (juce::int64) std::llround (cycles * sampleRate / frequency);

    double sumSin = 0.0, sumCos = 0.0;
    juce::int64 position = 0;
    std::vector<float> block (blockSize);

    while (position < settleSamples + measureSamples)
    {
        // The last block is cut short, so exactly settleSamples + measureSamples samples are
        // processed.
        const int n = (int) std::min<juce::int64> (blockSize, settleSamples + measureSamples - position);

        for (int i = 0; i < n; ++i)
            block[(size_t) i] = (float) std::sin (twoPi * frequency * (double) (position + i) / sampleRate);

        process (block.data(), n);

        for (int i = 0; i < n; ++i)
        {
            const auto index = position + i;
            // The settling samples still pass through the process, so its state warms up, but they
            // are left out of the sums.
            if (index < settleSamples)
                continue;
            const double phase = twoPi * frequency * (double) index / sampleRate;
            // For an output A·sin(phase + φ) over whole cycles, the two sums come to about
            // (N/2)·A·cos φ and (N/2)·A·sin φ. The magnitude times 2/N is therefore A whatever φ
            // is; an identity process gives 1, which is 0 dB.
            sumSin += block[(size_t) i] * std::sin (phase);
            sumCos += block[(size_t) i] * std::cos (phase);
        }

        position += n;
    }

    const double amplitude = 2.0 * std::sqrt (sumSin * sumSin + sumCos * sumCos) / (double) measureSamples;
    // Silent output gives an amplitude of 0, and std::log10 turns that into minus infinity.
    return toDb (amplitude);
}

const juce::File& isolatedSettingsRoot()
{
    // The lambda runs once per process, on first use. Its random hex suffix keeps separate test
    // runs out of each other's folders.
    static const juce::File root = []
    {
        auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getChildFile ("veskon-test-root-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()));
        folder.createDirectory();
        return folder;
    }();
    return root;
}

void pumpMessages (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;

    // When no message was dispatched, the loop sleeps 1 ms instead of spinning until the deadline.
    while (juce::Time::getMillisecondCounter() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}

std::vector<double> broadbandPart (const std::vector<float>& signal, double sampleRate)
{
    std::vector<double> out (signal.begin(), signal.end());
    // The filter is two biquad high-pass sections at 3 kHz, run in series: the second pass filters
    // the output of the first.
    const double w0 = 2.0 * juce::MathConstants<double>::pi * 3000.0 / sampleRate;

    // The section Qs of a fourth-order Butterworth: 1 / (2 cos(pi/8)) and 1 / (2 cos(3 pi/8)).
    for (double q : { 0.54119610014619698, 1.3065629648763766 })
    {
        const double alpha = std::sin (w0) / (2.0 * q), cosine = std::cos (w0), a0 = 1.0 + alpha;
        const double b0 = (1.0 + cosine) / 2.0 / a0, b1 = -(1.0 + cosine) / a0, b2 = b0;
        const double a1 = -2.0 * cosine / a0, a2 = (1.0 - alpha) / a0;
        // The state is zeroed for each section, so each one starts as if silence had come before
        // the signal.
        double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;

        for (auto& value : out)
        {
            // This is direct form I, with every coefficient already divided by a0.
            const double y = b0 * value + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
            x2 = x1;
            x1 = value;
            y2 = y1;
            y1 = y;
            value = y;
        }
    }

    return out;
}

double peakOf (const std::vector<double>& values, size_t start, size_t end)
{
    double peak = 0.0;
    // An empty range or start >= end gives 0. end must not exceed values.size(), because indices
    // are not checked.
    for (size_t i = start; i < end; ++i)
        peak = std::max (peak, std::abs (values[i]));
    return peak;
}

} // namespace testing_support
