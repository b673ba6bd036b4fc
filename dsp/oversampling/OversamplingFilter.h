#pragma once

#include "dsp/filters/FlushDenormal.h"
#include "dsp/oversampling/OversamplingCoefficients.h"

#include <array>
#include <cstddef>

namespace dsp
{
/** Signal memory of one use of an oversampling filter (one direction, one channel): the inputs
    x[n] .. x[n-14] and the outputs y[n-1] .. y[n-14] (the last place is spare). */
struct OversamplingHistory
{
    std::array<double, oversamplingTaps> x {};
    std::array<double, oversamplingTaps> y {};

    void clear() noexcept
    {
        x.fill (0.0);
        y.fill (0.0);
    }
};

/** The 14th-order low-pass of one oversampling factor in direct form I, in double precision
    throughout: the poles of the 8x filter reach |z| = 0.9946, where single-precision coefficients
    or histories move them onto or past the unit circle. Coefficients and histories are double;
    each output is summed in extended precision (see `process`).

        y = b0 (x[n] + x[n-14]) + b1 (x[n-1] + x[n-13]) + ... + b7 x[n-7] - a1 y[n-1] - ... - a14 y[n-14]

    The numerator is symmetric (linear-phase zeros), which halves its multiplications. */
class OversamplingFilter
{
public:
    using Accumulator = long double;

    /** Loads the stored filter of factor index 1, 2 or 3 (2x, 4x, 8x) in ascending powers of
        z^-1; any other index loads zeros (a filter that outputs silence). */
    void load (int factorIndex) noexcept;

    double process (double input, OversamplingHistory& h) const noexcept
    {
        for (int k = oversamplingTaps - 1; k > 0; --k)
            h.x[k] = h.x[k - 1];
        h.x[0] = input;

        // The sum runs in extended precision (x87, 64-bit mantissa) and is rounded to double once.
        // The 8x denominator sums to 1.6e-8, so the recursion amplifies the rounding of each
        // step by up to 6e7 near DC: accumulated in double the 8x filter's DC gain is off by about 1e-4
        // and it keeps only 79.3 dB at the host Nyquist frequency; accumulated in extended
        // precision it gives 1.0000057 and 80.06 dB, the design's figures.
        const auto& b = numerator;
        const auto& x = h.x;
        Accumulator sum = (Accumulator) b[0] * ((Accumulator) x[0] + x[14]);
        for (int k = 1; k < 7; ++k)
            sum += (Accumulator) b[k] * ((Accumulator) x[k] + x[14 - k]);
        sum += (Accumulator) b[7] * x[7];
        for (int k = 1; k < oversamplingTaps; ++k)
            sum -= (Accumulator) denominator[k] * h.y[k - 1];
        double y = (double) sum;
        y = flushDenormal (y);

        for (int k = oversamplingTaps - 2; k > 0; --k)
            h.y[k] = h.y[k - 1];
        h.y[0] = y;
        return y;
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
