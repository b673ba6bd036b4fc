#include "dsp/oversampling/OversamplingFilter.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace dsp
{
namespace
{
    constexpr int degree = oversamplingTaps - 1;

    /** A complex number with only the four operations the root search needs, in double or in
        binary128 (113-bit mantissa, software arithmetic in libgcc). */
    template <typename Real>
    struct Cx
    {
        Real re = 0, im = 0;
    };
    template <typename Real>
    Cx<Real> operator+ (Cx<Real> a, Cx<Real> b) { return { a.re + b.re, a.im + b.im }; }
    template <typename Real>
    Cx<Real> operator- (Cx<Real> a, Cx<Real> b) { return { a.re - b.re, a.im - b.im }; }
    template <typename Real>
    Cx<Real> operator* (Cx<Real> a, Cx<Real> b)
    {
        return { a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re };
    }
    template <typename Real>
    Cx<Real> operator/ (Cx<Real> a, Cx<Real> b)
    {
        const Real d = b.re * b.re + b.im * b.im;
        return { (a.re * b.re + a.im * b.im) / d, (a.im * b.re - a.re * b.im) / d };
    }
    using QuadComplex = Cx<__float128>;

    /** One Aberth-Ehrlich step on every root of p(z) = sum c[k] z^(degree - k); returns the
        largest correction relative to its root. */
    template <typename Real>
    double aberthStep (const Real (&c)[oversamplingTaps], Cx<Real> (&z)[degree])
    {
        using Complex = Cx<Real>;
        double largest = 0.0;
        for (int j = 0; j < degree; ++j)
        {
            Complex p { c[0], 0 }, dp {};
            for (int k = 1; k <= degree; ++k)
            {
                dp = dp * z[j] + p;
                p = p * z[j] + Complex { c[k], 0 };
            }
            const Complex ratio = p / dp;
            Complex repulsion {};
            for (int k = 0; k < degree; ++k)
                if (k != j)
                    repulsion = repulsion + Complex { 1, 0 } / (z[j] - z[k]);
            const Complex step = ratio / (Complex { 1, 0 } - ratio * repulsion);
            z[j] = z[j] - step;
            const double size = std::hypot ((double) step.re, (double) step.im);
            const double radius = std::hypot ((double) z[j].re, (double) z[j].im);
            largest = std::max (largest, size / std::max (radius, 1e-300));
        }
        return largest;
    }

    /** A real quadratic factor z^2 + c1 z + c2, in binary128. */
    struct Quadratic
    {
        __float128 c1 = 0, c2 = 0;
        double radius() const { return std::sqrt ((double) c2); }
        double angle() const
        {
            const double r = radius(), half = -0.5 * (double) c1;
            return r > 0.0 ? std::acos (std::clamp (half / r, -1.0, 1.0)) : 0.0;
        }
    };

    /** The roots of the degree-14 polynomial with coefficients c (highest power first), grouped
        into seven real quadratic factors. Aberth iteration in double from points on the unit
        circle, then polished in binary128: the stored polynomials' clustered roots are
        conditioned so badly that long double would leave them about 1e-7 off. */
    void factor (const double (&c)[oversamplingTaps], Quadratic (&factors)[OversamplingFilter::numSections])
    {
        Cx<double> start[degree];
        for (int j = 0; j < degree; ++j)
        {
            const double a = 2.0 * M_PI * (j + 0.25) / degree;
            start[j] = { 0.98 * std::cos (a), 0.98 * std::sin (a) };
        }
        // Double rounding stalls the corrections near 1e-10 for these clusters; the polish in
        // binary128 stalls near 1e-25. Both stop well before their caps.
        for (int pass = 0; pass < 300; ++pass)
            if (aberthStep (c, start) < 1e-9)
                break;
        QuadComplex z[degree];
        __float128 q[oversamplingTaps];
        for (int j = 0; j < degree; ++j)
            z[j] = { start[j].re, start[j].im };
        for (int k = 0; k < oversamplingTaps; ++k)
            q[k] = c[k];
        for (int pass = 0; pass < 12; ++pass)
            if (aberthStep (q, z) < 1e-22)
                break;

        // Conjugate pairs from the upper half plane; real roots paired in ascending order.
        int count = 0;
        __float128 real[degree];
        int realCount = 0;
        for (int j = 0; j < degree; ++j)
        {
            const double imag = (double) z[j].im, size = std::hypot ((double) z[j].re, imag);
            if (std::abs (imag) <= 1e-12 * std::max (size, 1.0))
                real[realCount++] = z[j].re;
            else if (imag > 0.0 && count < OversamplingFilter::numSections)
                factors[count++] = { -2 * z[j].re, z[j].re * z[j].re + z[j].im * z[j].im };
        }
        if (realCount > 1)
            std::sort (real, real + std::min (realCount, degree));
        for (int j = 0; j + 1 < realCount && count < OversamplingFilter::numSections; j += 2)
            factors[count++] = { -(real[j] + real[j + 1]), real[j] * real[j + 1] };
    }

    struct Design
    {
        double gain = 0.0;
        std::array<OversamplingFilter::Section, OversamplingFilter::numSections> sections {};
    };

    Design design (int factorIndex)
    {
        const auto& storedNumerator = oversamplingCoefficientArrays[2 * (factorIndex - 1)];
        const auto& storedDenominator = oversamplingCoefficientArrays[2 * (factorIndex - 1) + 1];
        // Highest power of z first: the stored arrays hold z^-14 first, so reversed.
        double b[oversamplingTaps], a[oversamplingTaps];
        for (int k = 0; k < oversamplingTaps; ++k)
        {
            b[k] = storedNumerator[oversamplingTaps - 1 - k];
            a[k] = storedDenominator[oversamplingTaps - 1 - k];
        }
        Quadratic zeros[OversamplingFilter::numSections], poles[OversamplingFilter::numSections];
        factor (b, zeros);
        factor (a, poles);

        std::sort (std::begin (poles), std::end (poles),
                   [] (const Quadratic& x, const Quadratic& y) { return x.radius() < y.radius(); });
        // From the pole pair nearest the unit circle down, each takes the nearest free zero pair.
        bool taken[OversamplingFilter::numSections] {};
        Design d;
        d.gain = b[0] / a[0];
        for (int p = OversamplingFilter::numSections - 1; p >= 0; --p)
        {
            const std::complex<double> pole = std::polar (poles[p].radius(), poles[p].angle());
            int best = -1;
            double bestDistance = 0.0;
            for (int k = 0; k < OversamplingFilter::numSections; ++k)
            {
                if (taken[k])
                    continue;
                const double distance = std::abs (pole - std::polar (zeros[k].radius(), zeros[k].angle()));
                if (best < 0 || distance < bestDistance)
                {
                    best = k;
                    bestDistance = distance;
                }
            }
            taken[best] = true;
            d.sections[(size_t) p] = { (double) zeros[best].c1, (double) zeros[best].c2, (double) poles[p].c1,
                                       (double) poles[p].c2 };
        }
        return d;
    }

    /** The three factors' sections, designed once per process (about a millisecond). */
    const std::array<Design, 3>& designs()
    {
        static const std::array<Design, 3> table { design (1), design (2), design (3) };
        return table;
    }

    // Designed while the program starts, so no later `load` waits for it.
    [[maybe_unused]] const bool designedAtStart = (designs(), true);
} // namespace

void OversamplingFilter::load (int factorIndex) noexcept
{
    if (factorIndex < 1 || factorIndex > 3)
    {
        numerator.fill (0.0);
        denominator.fill (0.0);
        gain = 0.0;
        sections.fill (Section {});
        spreadCoefficients();
        return;
    }
    const auto& storedNumerator = oversamplingCoefficientArrays[2 * (factorIndex - 1)];
    const auto& storedDenominator = oversamplingCoefficientArrays[2 * (factorIndex - 1) + 1];
    for (int k = 0; k < oversamplingTaps; ++k)
    {
        numerator[k] = storedNumerator[oversamplingTaps - 1 - k];
        denominator[k] = storedDenominator[oversamplingTaps - 1 - k];
    }
    const Design& d = designs()[(size_t) factorIndex - 1];
    gain = d.gain;
    sections = d.sections;
    spreadCoefficients();
}

void OversamplingFilter::spreadCoefficients() noexcept
{
    gainPair = DoublePair { gain, gain };
    for (size_t k = 0; k < (size_t) numSections; ++k)
    {
        const Section& c = sections[k];
        spread[k].c1 = DoublePair { c.c1, c.c1 };
        spread[k].c2 = DoublePair { c.c2, c.c2 };
        spread[k].d1 = DoublePair { c.d1, c.d1 };
        spread[k].d2 = DoublePair { c.d2, c.d2 };
    }
}
} // namespace dsp
