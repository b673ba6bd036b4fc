#pragma once

#include "dsp/filters/FlushDenormal.h"
#include "dsp/oversampling/OversamplingCoefficients.h"

#include <array>

namespace test_support
{
/** The oversampling low-pass as it ran before the section cascade: one direct form I over the
    stored 14th-order coefficients, feed-forward summed in double, feedback summed in extended
    precision (x87) in four partial sums, histories in double. Kept to measure how far the
    cascade moves the amplifier outputs. */
class ReferenceOversamplingFilter
{
public:
    explicit ReferenceOversamplingFilter (int factorIndex)
    {
        const auto& storedB = dsp::oversamplingCoefficientArrays[2 * (factorIndex - 1)];
        const auto& storedA = dsp::oversamplingCoefficientArrays[2 * (factorIndex - 1) + 1];
        for (int k = 0; k < dsp::oversamplingTaps; ++k)
        {
            b[(size_t) k] = storedB[dsp::oversamplingTaps - 1 - k];
            a[(size_t) k] = storedA[dsp::oversamplingTaps - 1 - k];
        }
    }

    double process (double in) noexcept
    {
        for (int k = 14; k > 0; --k)
            x[(size_t) k] = x[(size_t) k - 1];
        x[0] = in;
        double forward = b[0] * (x[0] + x[14]);
        for (size_t k = 1; k < 7; ++k)
            forward += b[k] * (x[k] + x[14 - k]);
        forward += b[7] * x[7];

        using Accumulator = long double;
        Accumulator s1 = (Accumulator) a[1] * y[1], s2 = (Accumulator) a[2] * y[2];
        Accumulator s3 = (Accumulator) a[3] * y[3], s4 = (Accumulator) a[4] * y[4];
        for (size_t k = 5; k < 13; k += 4)
        {
            s1 += (Accumulator) a[k] * y[k];
            s2 += (Accumulator) a[k + 1] * y[k + 1];
            s3 += (Accumulator) a[k + 2] * y[k + 2];
            s4 += (Accumulator) a[k + 3] * y[k + 3];
        }
        s1 += (Accumulator) a[13] * y[13];
        s2 += (Accumulator) a[14] * y[14];
        const Accumulator odd = s1 + s3, even = s2 + s4;
        const double out = dsp::flushDenormal ((double) ((Accumulator) forward - (odd + even)));
        for (int k = 14; k > 1; --k)
            y[(size_t) k] = y[(size_t) k - 1];
        y[1] = out;
        return out;
    }

private:
    std::array<double, 15> b {}, a {}, x {}, y {};
};

/** The same stored coefficients in direct form I with inputs, outputs and sums in binary128
    (software quad precision, 113-bit mantissa): the filter the coefficients describe, to well
    below double rounding over a few thousand samples. Slow; for tests only. */
class ExactOversamplingFilter
{
public:
    explicit ExactOversamplingFilter (int factorIndex)
    {
        const auto& storedB = dsp::oversamplingCoefficientArrays[2 * (factorIndex - 1)];
        const auto& storedA = dsp::oversamplingCoefficientArrays[2 * (factorIndex - 1) + 1];
        for (int k = 0; k < dsp::oversamplingTaps; ++k)
        {
            b[(size_t) k] = storedB[dsp::oversamplingTaps - 1 - k];
            a[(size_t) k] = storedA[dsp::oversamplingTaps - 1 - k];
        }
    }

    double process (double in) noexcept
    {
        for (int k = 14; k > 0; --k)
        {
            x[(size_t) k] = x[(size_t) k - 1];
            y[(size_t) k] = y[(size_t) k - 1];
        }
        x[0] = in;
        __float128 sum = 0;
        for (size_t k = 0; k < 15; ++k)
            sum += b[k] * x[k];
        for (size_t k = 1; k < 15; ++k)
            sum -= a[k] * y[k];
        y[0] = sum;
        return (double) sum;
    }

private:
    std::array<__float128, 15> b {}, a {}, x {}, y {};
};
} // namespace test_support
