#pragma once

namespace Dsp
{

/** The parameter set handed to a design. High-pass designs read three slots:
    [0] sample rate in Hz, [1] order, [2] cutoff in Hz. */
struct Params
{
    static constexpr int maxParameters = 8;

    double& operator[] (int index) noexcept { return value[index]; }
    const double& operator[] (int index) const noexcept { return value[index]; }

    double value[maxParameters] {};
};

} // namespace Dsp
