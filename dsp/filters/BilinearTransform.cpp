/*
 * Computes one digital filter coefficient per call by expanding every power of s into binomial
 * products, without building the whole polynomial.
 */
#include "dsp/filters/BilinearTransform.h"

#include <algorithm>

namespace dsp
{
double factorial (int n) noexcept
{
    double result = 1.0;
    for (int i = 2; i <= n; ++i)
        result *= (double) i;
    return result;
}

namespace
{
    double binomial (int n, int m) noexcept { return factorial (n) / (factorial (m) * factorial (n - m)); }
} // namespace

double bilinearCoefficient (const double* c, int N, int k, double fs) noexcept
{
    const double K = 2.0 * fs;
    double sum = 0.0;
    double Ki = 1.0; // K^i
    for (int i = 0; i <= N; ++i)
    {
        double inner = 0.0;
        // The bounds keep the lower index of both binomials in range: with N = 2, i = 2, k = 1
        // only j = 1 remains, giving -C(2,1) C(0,0) = -2.
        for (int j = std::max (0, i + k - N); j <= std::min (i, k); ++j)
        {
            const double sign = (j % 2 == 0) ? 1.0 : -1.0;
            inner += sign * binomial (i, j) * binomial (N - i, k - j);
        }
        sum += c[i] * Ki * inner;
        Ki *= K;
    }
    return sum;
}
} // namespace dsp
