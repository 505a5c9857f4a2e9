#include "AnalogPrototype.h"

#include <cmath>

namespace Dsp
{

namespace
{
using Complex = std::complex<double>;
using Roots = std::array<Complex, AnalogPrototype::maxOrder>;

/** Keeps the upper pole of each pair. */
AnalogPrototype fromRoots (const Roots& roots, int order)
{
    AnalogPrototype prototype;
    prototype.order = order;

    for (int i = 0; i < order; ++i)
        if (roots[(size_t) i].imag() > 0.0)
            prototype.pairPoles[(size_t) prototype.numPairs++] = roots[(size_t) i];

    return prototype;
}

Roots butterworthRoots (int order)
{
    Roots roots {};

    for (int k = 1; k <= order; ++k)
        roots[(size_t) k - 1] = std::polar (1.0, pi * (2.0 * k + order - 1.0) / (2.0 * order));

    return roots;
}

/** Durand-Kerner iteration on the reverse Bessel polynomial, whose
    coefficients a_k = (2n - k)! / (2^(n-k) k! (n-k)!) belong to the power k.
    The polynomials here are small and well conditioned. */
Roots besselRoots (int order)
{
    const auto factorial = [] (int n)
    {
        double result = 1.0;
        for (int i = 2; i <= n; ++i)
            result *= i;
        return result;
    };

    // Highest power first, divided through by it.
    std::array<double, AnalogPrototype::maxOrder + 1> coefficients {};
    for (int k = 0; k <= order; ++k)
        coefficients[(size_t) (order - k)] = factorial (2 * order - k) / (std::pow (2.0, order - k) * factorial (k) * factorial (order - k));
    for (int k = order; k >= 0; --k)
        coefficients[(size_t) k] /= coefficients[0];

    const auto evaluate = [&] (Complex s)
    {
        Complex result = 0.0;
        for (int k = 0; k <= order; ++k)
            result = result * s + coefficients[(size_t) k];
        return result;
    };

    Roots roots {};
    for (int i = 0; i < order; ++i)
        roots[(size_t) i] = std::pow (Complex (0.4, 0.9), i) * 2.0;

    for (int iteration = 0; iteration < 500; ++iteration)
    {
        for (int i = 0; i < order; ++i)
        {
            Complex denominator = 1.0;
            for (int j = 0; j < order; ++j)
                if (j != i)
                    denominator *= roots[(size_t) i] - roots[(size_t) j];

            roots[(size_t) i] -= evaluate (roots[(size_t) i]) / denominator;
        }
    }

    return roots;
}

struct PrototypeTable
{
    AnalogPrototype orderTwo, orderFour;
};

template <typename MakeRoots>
PrototypeTable makeTable (MakeRoots makeRoots)
{
    return { fromRoots (makeRoots (2), 2), fromRoots (makeRoots (4), 4) };
}

// Built during static initialisation, before anything can start an audio thread.
const PrototypeTable butterworthTable = makeTable (butterworthRoots);
const PrototypeTable besselTable = makeTable (besselRoots);
} // namespace

const AnalogPrototype& prototypeOf (Character character, int order) noexcept
{
    const auto& table = character == Character::bessel ? besselTable : butterworthTable;
    return order == 4 ? table.orderFour : table.orderTwo;
}

} // namespace Dsp
