#pragma once

#include "dsp/filters/FlushDenormal.h"

#include <array>

#include <emmintrin.h>

namespace dsp
{
/** One sample of the filter sections' direct form I of order N, with history x1..xN, y1..yN:

        y = b0 x + b1 x1 + ... + bN xN - a1 y1 - ... - aN yN

    then the denormal guard; the history keeps the double y and the caller gets y rounded to
    single precision (widened back to double). */
template <int N>
inline double directFormIStep (double x, const std::array<double, N + 1>& b, const std::array<double, N>& a,
                               std::array<double, 2 * N>& h) noexcept
{
    double y = b[0] * x;
    for (int k = 1; k <= N; ++k)
        y += b[k] * h[k - 1];
    for (int k = 1; k <= N; ++k)
        y -= a[k - 1] * h[N + k - 1];
    y = flushDenormal (y);
    for (int k = N - 1; k > 0; --k)
    {
        h[k] = h[k - 1];
        h[N + k] = h[N + k - 1];
    }
    h[0] = x;
    h[N] = y;
    return (double) (float) y;
}

/** The same step for a left/right pair, the two channels in the two double lanes of one SSE2
    register. Each lane does exactly the operations of `directFormIStep` in the same order (SSE2
    double add, subtract and multiply round like the scalar ones, and the build forbids fused
    multiply-add), so either channel's output and history are bit-identical to the scalar step. */
template <int N>
inline void directFormIStepStereo (double& left, double& right, const std::array<double, N + 1>& b,
                                   const std::array<double, N>& a, std::array<double, 2 * N>& hl,
                                   std::array<double, 2 * N>& hr) noexcept
{
    const __m128d x = _mm_set_pd (right, left);
    __m128d y = _mm_mul_pd (_mm_set1_pd (b[0]), x);
    for (int k = 1; k <= N; ++k)
        y = _mm_add_pd (y, _mm_mul_pd (_mm_set1_pd (b[k]), _mm_set_pd (hr[k - 1], hl[k - 1])));
    for (int k = 1; k <= N; ++k)
        y = _mm_sub_pd (y, _mm_mul_pd (_mm_set1_pd (a[k - 1]), _mm_set_pd (hr[N + k - 1], hl[N + k - 1])));
    const __m128d guard = _mm_set1_pd (denormalGuardOffset);
    y = _mm_add_pd (_mm_sub_pd (y, guard), guard);
    for (int k = N - 1; k > 0; --k)
    {
        hl[k] = hl[k - 1];
        hr[k] = hr[k - 1];
        hl[N + k] = hl[N + k - 1];
        hr[N + k] = hr[N + k - 1];
    }
    hl[0] = left;
    hr[0] = right;
    _mm_storel_pd (&hl[N], y);
    _mm_storeh_pd (&hr[N], y);
    // Round both lanes to single precision and widen back, as the scalar step's return does.
    const __m128d rounded = _mm_cvtps_pd (_mm_cvtpd_ps (y));
    _mm_storel_pd (&left, rounded);
    _mm_storeh_pd (&right, rounded);
}
} // namespace dsp
