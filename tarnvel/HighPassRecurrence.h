#pragma once

// One step of the high-pass section's recurrence, written once for a plain
// double and for vectors of doubles (GCC and Clang vector extensions), so that
// the per-sample form and every block path run the same operations on the
// same values in the same order.
//
// Internal linkage on purpose: the block paths are compiled once per
// instruction set, and each translation unit must keep its own copy rather
// than let the linker pick one built for a wider instruction set.

namespace veskon
{
namespace
{

/** 0.1 as a single-precision constant: adding and removing it rounds any value
    below about 7e-18 to exactly zero, so decaying states never turn subnormal. */
constexpr double highPassFlushOffset = (double) 0.1f;

/** The state-update (a1..a3) and output-mix (m0..m2) coefficients of one or
    more sections, one lane per section. */
template <typename Value>
struct HighPassStepCoefficients
{
    Value a1, a2, a3, m0, m1, m2;
};

template <typename Value>
inline Value flushTiny (Value value) noexcept
{
    return (value + highPassFlushOffset) + (-highPassFlushOffset);
}

/** Advances the section(s) by one sample and returns the output. The order of
    every operation is fixed: the output is kept bit for bit.

    With `PlainMix` the caller guarantees m0 = 1 and m2 = -1, as every tuned
    section has: 1 · x and x + (-1) · y are exactly x and x - y, so the two
    products are left out and the bits stay the same.

    `two` is 2: a block path that passes it in a register gets the doublings
    on the multipliers instead of the adders (2 · s is exact, as is s + s, to
    which the compiler turns a constant 2). */
template <bool PlainMix = false, typename Value>
inline Value highPassStep (Value x, Value& ic1eq, Value& ic2eq, const HighPassStepCoefficients<Value>& c, Value two = Value {} + 2.0) noexcept
{
    const Value d = x - ic2eq;
    const Value s1 = c.a2 * d + c.a1 * ic1eq;
    const Value s2 = c.a3 * d + (c.a2 * ic1eq + ic2eq);

    const Value flushedS1 = flushTiny (s1);
    const Value flushedS2 = flushTiny (s2);
    ic1eq = flushTiny (two * s1 - ic1eq);
    ic2eq = flushTiny (two * s2 - ic2eq);

    if constexpr (PlainMix)
        return (x + c.m1 * flushedS1) - flushedS2;
    else
        return (c.m0 * x + c.m1 * flushedS1) + c.m2 * flushedS2;
}

} // namespace
} // namespace veskon
