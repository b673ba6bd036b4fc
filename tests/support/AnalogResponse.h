#pragma once

#include <cmath>
#include <complex>
#include <vector>

namespace test_support
{
/** c0 + c1 s + ... + cN s^N at a complex point (Horner). */
inline std::complex<double> evaluatePolynomial (const std::vector<double>& ascending, std::complex<double> s)
{
    std::complex<double> sum = 0.0;
    for (size_t i = ascending.size(); i-- > 0;)
        sum = sum * s + ascending[i];
    return sum;
}

/** Analog prototype num(s) / den(s) at s = j w. */
inline std::complex<double> analogResponse (const std::vector<double>& den, const std::vector<double>& num,
                                            double omega)
{
    const std::complex<double> s (0.0, omega);
    return evaluatePolynomial (num, s) / evaluatePolynomial (den, s);
}

/** The analog frequency (rad/s) that the bilinear transform with K = 2 fs maps to the digital
    frequency f: w_a = 2 fs tan(pi f / fs). */
inline double prewarpedOmega (double frequency, double sampleRate)
{
    return 2.0 * sampleRate * std::tan (M_PI * frequency / sampleRate);
}

/** (b0 + b1 z^-1 + ...) / (1 + a1 z^-1 + ...) at z = e^(j 2 pi f / fs); `a` holds a1..aN. */
template <typename B, typename A>
std::complex<double> digitalResponse (const B& b, const A& a, double frequency, double sampleRate)
{
    const std::complex<double> zInv = std::polar (1.0, -2.0 * M_PI * frequency / sampleRate);
    std::complex<double> numerator = 0.0, denominator = 1.0, power = 1.0;
    for (size_t k = 0; k < b.size(); ++k)
    {
        numerator += b[k] * power;
        if (k > 0)
            denominator += a[k - 1] * power;
        power *= zInv;
    }
    return numerator / denominator;
}

/** Ascending coefficients of prod (1 + s / w_i): a stable denominator with real poles at -w_i. */
inline std::vector<double> polynomialFromPoles (const std::vector<double>& omegas)
{
    std::vector<double> c { 1.0 };
    for (double w : omegas)
    {
        std::vector<double> next (c.size() + 1, 0.0);
        for (size_t i = 0; i < c.size(); ++i)
        {
            next[i] += c[i];
            next[i + 1] += c[i] / w;
        }
        c = next;
    }
    return c;
}
} // namespace test_support
