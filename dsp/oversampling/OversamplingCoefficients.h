#pragma once

namespace dsp
{
/** Coefficients per polynomial of the 14th-order oversampling filters. */
constexpr int oversamplingTaps = 15;

/** Two arrays (numerator, denominator) for each of the factors 2, 4 and 8. */
constexpr int oversamplingArrayCount = 6;

/** The stored filters, each array ordered from z^-14 to z^0 (denominators end in 1.0).
    Factor index i (1, 2, 3) has its numerator at 2 (i - 1) and its denominator at 2 (i - 1) + 1. */
extern const double oversamplingCoefficientArrays[oversamplingArrayCount][oversamplingTaps];
} // namespace dsp
