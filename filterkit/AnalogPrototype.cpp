#include "AnalogPrototype.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Dsp
{

namespace
{
using Complex = std::complex<double>;

/** Sorts roots into the prototype's layout: pairs by their upper pole, then the real one. */
AnalogPrototype fromRoots (const std::vector<Complex>& roots)
{
    AnalogPrototype prototype;
    prototype.order = (int) roots.size();

    for (const auto& root : roots)
    {
        if (std::abs (root.imag()) < 1.0e-9)
        {
            prototype.hasRealPole = true;
            prototype.realPole = root.real();
        }
        else if (root.imag() > 0.0)
        {
            prototype.pairPoles[(size_t) prototype.numPairs++] = root;
        }
    }

    return prototype;
}

std::vector<Complex> butterworthRoots (int order)
{
    std::vector<Complex> roots;

    for (int k = 1; k <= order; ++k)
        roots.push_back (std::polar (1.0, pi * (2.0 * k + order - 1.0) / (2.0 * order)));

    return roots;
}

/** Coefficients of the reverse Bessel polynomial, highest power first. */
std::vector<double> reverseBesselCoefficients (int order)
{
    std::vector<double> coefficients ((size_t) order + 1);

    // a_k = (2n - k)! / (2^(n-k) k! (n-k)!), for the power k.
    const auto factorial = [] (int n)
    {
        double result = 1.0;
        for (int i = 2; i <= n; ++i)
            result *= i;
        return result;
    };

    for (int k = 0; k <= order; ++k)
        coefficients[(size_t) (order - k)] = factorial (2 * order - k)
                                             / (std::pow (2.0, order - k) * factorial (k) * factorial (order - k));

    return coefficients;
}

/** Durand-Kerner iteration; the polynomials here are small and well conditioned. */
std::vector<Complex> polynomialRoots (const std::vector<double>& coefficients)
{
    const int order = (int) coefficients.size() - 1;
    const auto evaluate = [&] (Complex s)
    {
        Complex result = 0.0;
        for (double c : coefficients)
            result = result * s + c / coefficients.front();
        return result;
    };

    std::vector<Complex> roots;
    for (int i = 0; i < order; ++i)
        roots.push_back (std::pow (Complex (0.4, 0.9), i) * 2.0);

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

    // Polish away the rounding noise on the real axis.
    for (auto& root : roots)
        if (std::abs (root.imag()) < 1.0e-9)
            root = Complex (root.real(), 0.0);

    return roots;
}

template <typename MakeRoots>
std::array<AnalogPrototype, AnalogPrototype::maxOrder> makeTable (MakeRoots makeRoots)
{
    std::array<AnalogPrototype, AnalogPrototype::maxOrder> table;
    for (int order = 1; order <= AnalogPrototype::maxOrder; ++order)
        table[(size_t) order - 1] = fromRoots (makeRoots (order));
    return table;
}

const AnalogPrototype& lookUp (const std::array<AnalogPrototype, AnalogPrototype::maxOrder>& table, int order) noexcept
{
    return table[(size_t) std::clamp (order, 1, AnalogPrototype::maxOrder) - 1];
}
} // namespace

const AnalogPrototype& Butterworth::prototype (int order) noexcept
{
    static const auto table = makeTable (butterworthRoots);
    return lookUp (table, order);
}

const AnalogPrototype& Bessel::prototype (int order) noexcept
{
    static const auto table = makeTable ([] (int n)
                                         { return polynomialRoots (reverseBesselCoefficients (n)); });
    return lookUp (table, order);
}

} // namespace Dsp
