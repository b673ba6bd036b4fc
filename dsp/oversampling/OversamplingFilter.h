#pragma once

#include "dsp/filters/FlushDenormal.h"
#include "dsp/oversampling/OversamplingCoefficients.h"

#include <array>
#include <cstddef>

namespace dsp
{
/** Signal memory of one use of an oversampling filter (one direction, one channel): the last
    15 inputs and the last 15 outputs. Each value is written twice, at `position` and
    `position + 16`, so the newest 15 always lie contiguously from `position` on and nothing is
    shifted per sample. */
struct OversamplingHistory
{
    static constexpr int ringSize = 16;

    std::array<double, 2 * ringSize> x {};
    std::array<double, 2 * ringSize> y {};
    int position = 0;

    void clear() noexcept
    {
        x.fill (0.0);
        y.fill (0.0);
        position = 0;
    }
};

/** The 14th-order low-pass of one oversampling factor in direct form I, in double precision
    throughout: the poles of the 8x filter reach |z| = 0.9946, where single-precision coefficients
    or histories move them onto or past the unit circle. Coefficients and histories are double;
    the feedback is summed in extended precision (see `process`).

        y[n] = b0 (x[n] + x[n-14]) + b1 (x[n-1] + x[n-13]) + ... + b7 x[n-7] - a1 y[n-1] - ... - a14 y[n-14]

    The numerator is symmetric (linear-phase zeros), which halves its multiplications. */
class OversamplingFilter
{
public:
    using Accumulator = long double;

    /** Loads the stored filter of factor index 1, 2 or 3 (2x, 4x, 8x) in ascending powers of
        z^-1; any other index loads zeros (a filter that outputs silence). */
    void load (int factorIndex) noexcept;

    double process (double in, OversamplingHistory& h) const noexcept
    {
        const int p = (h.position + OversamplingHistory::ringSize - 1) & (OversamplingHistory::ringSize - 1);
        h.position = p;
        h.x[p] = in;
        h.x[p + OversamplingHistory::ringSize] = in;
        const double* x = h.x.data() + p;
        const double* y = h.y.data() + p;

        // The recursion amplifies any rounding in y by 1 / A(z), which reaches 6e7 near DC for 8x
        // (its denominator sums to 1.6e-8). Summed in double, the feedback terms (up to 1716 y)
        // leave the 8x filter's DC gain off by about 1e-4 and only 79.3 dB at the host Nyquist
        // frequency. So the feedback is summed in extended precision (x87, 64-bit mantissa), in
        // four interleaved partial sums to shorten the dependency chain; that gives 1.0000057 and
        // 80.06 dB. The feed-forward terms are a thousand times smaller and stay in double.
        const auto& b = numerator;
        double forward = b[0] * (x[0] + x[14]);
        for (int k = 1; k < 7; ++k)
            forward += b[k] * (x[k] + x[14 - k]);
        forward += b[7] * x[7];

        const auto& a = denominator;
        Accumulator s1 = (Accumulator) a[1] * y[1], s2 = (Accumulator) a[2] * y[2];
        Accumulator s3 = (Accumulator) a[3] * y[3], s4 = (Accumulator) a[4] * y[4];
        for (int k = 5; k < 13; k += 4)
        {
            s1 += (Accumulator) a[k] * y[k];
            s2 += (Accumulator) a[k + 1] * y[k + 1];
            s3 += (Accumulator) a[k + 2] * y[k + 2];
            s4 += (Accumulator) a[k + 3] * y[k + 3];
        }
        s1 += (Accumulator) a[13] * y[13];
        s2 += (Accumulator) a[14] * y[14];
        const Accumulator odd = s1 + s3, even = s2 + s4;
        const double out = flushDenormal ((double) ((Accumulator) forward - (odd + even)));

        h.y[p] = out;
        h.y[p + OversamplingHistory::ringSize] = out;
        return out;
    }

    /** b0 .. b14 in use. */
    const std::array<double, oversamplingTaps>& getNumerator() const noexcept { return numerator; }
    /** a0 .. a14 in use (a0 = 1 once loaded; never read). */
    const std::array<double, oversamplingTaps>& getDenominator() const noexcept { return denominator; }

private:
    std::array<double, oversamplingTaps> numerator {};
    std::array<double, oversamplingTaps> denominator {};
};
} // namespace dsp
