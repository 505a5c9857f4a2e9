#pragma once

#include "CascadeLanes.h"

namespace veskon
{

/** One second-order high-pass section of Tarnvel's cascade: a linear
    state-variable filter with trapezoidal integration, in double precision.

    A plain value type with no heap storage. A section that has never been
    given a cutoff outputs silence, because its output mix is all zero.
    Its arithmetic is kept bit for bit, so that saved projects sound the same
    on every build: the library is compiled without contraction into fused
    multiply-adds and without value-changing floating-point shortcuts.
*/
class HighPassSection
{
public:
    /** The state-update (a1..a3) and output-mix (m0..m2) coefficients. */
    struct Coefficients
    {
        double a1 = 1.0, a2 = 0.0, a3 = 0.0;
        double m0 = 0.0, m1 = 0.0, m2 = 0.0;
    };

    /** Stores the rate and clears both states; the coefficients stay as they are
        until the next setHighPass. */
    void setSampleRate (double newSampleRate) noexcept;

    /** Sets both states to zero, as after silence. */
    void clearStates() noexcept;

    /** Puts back the states that a block path ran on in its own registers. */
    void setStates (double newIc1eq, double newIc2eq) noexcept;

    /** False once a NaN or an infinity has reached the states. */
    bool hasFiniteStates() const noexcept;

    /** Computes the coefficients for a cutoff in Hz and a quality factor from the
        stored rate. The states are left as they are. */
    void setHighPass (double cutoffHz, double q) noexcept;

    /** Advances the section by one sample. */
    double processSample (double x) noexcept;

    /** The prewarped cutoff tan (fc * pi / fs).

        The formula needs fs > 2 * fc. At a rate at or below twice the cutoff the
        cutoff used is limited to just below Nyquist, and a rate that is not a
        positive number gives 0 (the section passes its input unchanged), so the
        section stays finite and stable whatever the host announces.
    */
    static double warpedCutoff (double sampleRate, double cutoffHz) noexcept;

    double getSampleRate() const noexcept { return sampleRate; }
    const Coefficients& getCoefficients() const noexcept { return coefficients; }
    double getIc1eq() const noexcept { return ic1eq; }
    double getIc2eq() const noexcept { return ic2eq; }

    /** Puts this section's coefficients and states into lane `s` of a block path. */
    void copyInto (CascadeLanes& lanes, int s) const noexcept;

    /** The share of the rate that a cutoff at or above Nyquist is limited to. */
    static constexpr double highestCutoffRatio = 0.49;

private:
    double sampleRate = 44100.0;
    double ic1eq = 0.0, ic2eq = 0.0;
    Coefficients coefficients;
};

} // namespace veskon
