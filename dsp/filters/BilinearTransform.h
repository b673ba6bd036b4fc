#pragma once

#include <array>
#include <cmath>
#include <cstddef>

namespace dsp
{
/** n! in double precision, 0! = 1. */
double factorial (int n) noexcept;

/** Coefficient of z^-k after substituting s = K (1 - z^-1) / (1 + z^-1), K = 2 fs, into
    c0 + c1 s + ... + cN s^N and multiplying by (1 + z^-1)^N:

        B(c, N, k, fs) = sum_i c_i K^i sum_j (-1)^j C(i, j) C(N - i, k - j),
                         j = max(0, i + k - N) .. min(i, k)

    No prewarping: the analog frequency w_a maps to the digital frequency 2 atan(w_a / K). */
double bilinearCoefficient (const double* c, int N, int k, double fs) noexcept;

/** The digital section of an order-N prototype (N + 1 coefficients each, s^0 first): a0 and the
    coefficients a1..aN (in `a`) and b0..bN (in `b`) divided by a0. False, with nothing written,
    when a0 is zero or any coefficient is not finite. */
template <std::size_t N>
bool bilinearSection (const double* denominator, const double* numerator, double fs, double& a0,
                      std::array<double, N>& a, std::array<double, N + 1>& b) noexcept
{
    constexpr int order = (int) N;
    const double newA0 = bilinearCoefficient (denominator, order, 0, fs);
    if (newA0 == 0.0 || ! std::isfinite (newA0))
        return false;

    std::array<double, N> newA;
    std::array<double, N + 1> newB;
    bool finite = true;
    for (std::size_t k = 1; k <= N; ++k)
    {
        newA[k - 1] = bilinearCoefficient (denominator, order, (int) k, fs) / newA0;
        finite = finite && std::isfinite (newA[k - 1]);
    }
    for (std::size_t k = 0; k <= N; ++k)
    {
        newB[k] = bilinearCoefficient (numerator, order, (int) k, fs) / newA0;
        finite = finite && std::isfinite (newB[k]);
    }
    if (! finite)
        return false;
    a0 = newA0;
    a = newA;
    b = newB;
    return true;
}
} // namespace dsp
