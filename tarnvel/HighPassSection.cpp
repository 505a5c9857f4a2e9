#include "HighPassSection.h"

#include <cmath>

namespace
{
constexpr double pi = 3.141592653589793;
} // namespace

void HighPassSection::setSampleRate (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    clearStates();
}

void HighPassSection::clearStates() noexcept
{
    ic1eq = 0.0;
    ic2eq = 0.0;
}

bool HighPassSection::hasFiniteStates() const noexcept
{
    return std::isfinite (ic1eq) && std::isfinite (ic2eq);
}

double HighPassSection::warpedCutoff (double rate, double cutoffHz) noexcept
{
    // Written as "not greater" so that NaN lands here too.
    if (! (rate > 0.0))
        return 0.0;

    // tan has its pole at Nyquist; below twice the cutoff it would give a
    // negative or infinite value and an unstable or NaN section.
    const double cutoff = rate > 2.0 * cutoffHz ? cutoffHz : highestCutoffRatio * rate;

    // The product is formed first, then divided: the coefficients depend on it bit for bit.
    return std::tan (cutoff * pi / rate);
}

void HighPassSection::setHighPass (double cutoffHz, double q) noexcept
{
    const double g = warpedCutoff (sampleRate, cutoffHz);
    const double k = 1.0 / q;

    coefficients.a1 = 1.0 / ((g + k) * g + 1.0);
    coefficients.a2 = coefficients.a1 * g;
    coefficients.a3 = coefficients.a2 * g;
    coefficients.m0 = 1.0;
    coefficients.m1 = -k;
    coefficients.m2 = -1.0;
}

double HighPassSection::processSample (double x) noexcept
{
    const auto& c = coefficients;

    const double d = x - ic2eq;
    const double s1 = c.a2 * d + c.a1 * ic1eq;
    const double s2 = c.a3 * d + (c.a2 * ic1eq + ic2eq);

    const double flushedS1 = flush (s1);
    const double flushedS2 = flush (s2);
    ic1eq = flush (2.0 * s1 - ic1eq);
    ic2eq = flush (2.0 * s2 - ic2eq);

    return (c.m0 * x + c.m1 * flushedS1) + c.m2 * flushedS2;
}
