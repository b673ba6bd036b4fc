#pragma once

#include "dsp/filters/FlushDenormal.h"

#include <array>
#include <cstddef>

namespace dsp
{
/** One sample of the filter sections' direct form I of order N, with history x1..xN, y1..yN:

        y = b0 x + b1 x1 + ... + bN xN - a1 y1 - ... - aN yN

    then the denormal guard; the history keeps the double y and the caller gets y rounded to
    single precision (widened back to double). */
template <std::size_t N>
[[gnu::always_inline]] inline double directFormIStep (double x, const std::array<double, N + 1>& b, const std::array<double, N>& a,
                                                      std::array<double, 2 * N>& h) noexcept
{
    double y = b[0] * x;
    for (std::size_t k = 1; k <= N; ++k)
        y += b[k] * h[k - 1];
    for (std::size_t k = 1; k <= N; ++k)
        y -= a[k - 1] * h[N + k - 1];
    y = flushDenormal (y);
    for (std::size_t k = N - 1; k > 0; --k)
    {
        h[k] = h[k - 1];
        h[N + k] = h[N + k - 1];
    }
    h[0] = x;
    h[N] = y;
    return (double) (float) y;
}
} // namespace dsp
