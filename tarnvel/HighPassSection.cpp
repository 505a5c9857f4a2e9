#include "HighPassSection.h"
#include "HighPassRecurrence.h"

#include <cmath>

namespace veskon
{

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

void HighPassSection::setStates (double newIc1eq, double newIc2eq) noexcept
{
    ic1eq = newIc1eq;
    ic2eq = newIc2eq;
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
    return highPassStep (x, ic1eq, ic2eq, HighPassStepCoefficients<double> { c.a1, c.a2, c.a3, c.m0, c.m1, c.m2 });
}

void HighPassSection::copyInto (CascadeLanes& lanes, int s) const noexcept
{
    lanes.a1[s] = coefficients.a1;
    lanes.a2[s] = coefficients.a2;
    lanes.a3[s] = coefficients.a3;
    lanes.m0[s] = coefficients.m0;
    lanes.m1[s] = coefficients.m1;
    lanes.m2[s] = coefficients.m2;
    lanes.ic1eq[s] = ic1eq;
    lanes.ic2eq[s] = ic2eq;
}

} // namespace veskon
