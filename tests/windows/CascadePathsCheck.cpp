// Runs Tarnvel's cascade on every block path this machine supports (SSE2,
// AVX2, AVX-512) and prints one fingerprint of the output bits per path and
// sample rate. The plug-in always takes the widest path, so this is how the
// narrower ones are checked on a second platform: built natively and for
// Windows, both listings must match line for line, and here every path must
// agree with the others (exit code 1 otherwise).

#include "CascadeLanes.h"
#include "HighPassSection.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
using veskon::CascadeInstructionSet;

/** FNV-1a over the bits of what it is given. */
struct Fingerprint
{
    std::uint64_t value = 0xcbf29ce484222325ull;

    template <typename Value>
    void add (Value number)
    {
        unsigned char bytes[sizeof (Value)];
        std::memcpy (bytes, &number, sizeof bytes);

        for (auto byte : bytes)
            value = (value ^ byte) * 0x100000001b3ull;
    }
};

std::vector<float> makeNoise (int numSamples, std::uint32_t seed)
{
    std::vector<float> noise ((size_t) numSamples);

    for (auto& sample : noise)
    {
        seed = seed * 1664525u + 1013904223u;
        sample = (float) ((std::int32_t) (seed >> 8) - (1 << 23)) / (float) (1 << 24);
    }

    return noise;
}

constexpr double cutoffs[] { 12, 22, 33, 47, 68, 100, 150, 220, 330, 470, 680, 1000 };
constexpr int numSamples = 3000;
constexpr int blockSize = 256;

/** Every cutoff, one to four sections, mono and stereo, at one rate. The
    coefficients go into the fingerprint too: they come from the C library's
    tan, which differs between platforms more easily than the paths do. */
std::uint64_t fingerprintOf (veskon::CascadeRunner run, double sampleRate)
{
    Fingerprint fingerprint;

    for (const auto cutoff : cutoffs)
    {
        for (int activeSections = 1; activeSections <= 4; ++activeSections)
        {
            for (const bool stereo : { false, true })
            {
                veskon::CascadeLanes lanes {};

                for (int s = 0; s < veskon::CascadeLanes::numSections; ++s)
                {
                    veskon::HighPassSection section;
                    section.setSampleRate (sampleRate);
                    section.setHighPass (cutoff, 0.5 + 0.3 * (s % 4));
                    section.copyInto (lanes, s);
                    const auto& c = section.getCoefficients();
                    fingerprint.add (c.a1);
                    fingerprint.add (c.a2);
                    fingerprint.add (c.a3);
                }

                auto left = makeNoise (numSamples, 1u + (std::uint32_t) activeSections);
                auto right = makeNoise (numSamples, 100u + (std::uint32_t) activeSections);

                for (int offset = 0; offset < numSamples; offset += blockSize)
                {
                    const int count = numSamples - offset < blockSize ? numSamples - offset : blockSize;
                    run (lanes, activeSections, left.data() + offset, stereo ? right.data() + offset : nullptr, count);
                }

                for (int i = 0; i < numSamples; ++i)
                {
                    fingerprint.add (left[(size_t) i]);

                    if (stereo)
                        fingerprint.add (right[(size_t) i]);
                }

                for (int s = 0; s < veskon::CascadeLanes::numSections; ++s)
                {
                    fingerprint.add (lanes.ic1eq[s]);
                    fingerprint.add (lanes.ic2eq[s]);
                }
            }
        }
    }

    return fingerprint.value;
}

} // namespace

int main()
{
    int result = 0;

    for (const double sampleRate : { 44100.0, 48000.0 })
    {
        std::uint64_t first = 0;
        bool haveFirst = false;

        for (const auto path : { CascadeInstructionSet::baseline, CascadeInstructionSet::avx2, CascadeInstructionSet::avx512 })
        {
            const auto run = veskon::cascadeRunnerFor (path);

            if (run == nullptr)
            {
                std::printf ("%.0f Hz %-8s not supported here\n", sampleRate, veskon::nameOf (path));
                continue;
            }

            const auto fingerprint = fingerprintOf (run, sampleRate);
            std::printf ("%.0f Hz %-8s %016llx\n", sampleRate, veskon::nameOf (path), (unsigned long long) fingerprint);

            if (haveFirst && fingerprint != first)
            {
                std::printf ("  differs from %s\n", veskon::nameOf (CascadeInstructionSet::baseline));
                result = 1;
            }

            first = haveFirst ? first : fingerprint;
            haveFirst = true;
        }
    }

    return result;
}
