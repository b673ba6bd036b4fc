#pragma once

#include "dsp/resampling/AntiAliasLowpass6.h"

#include <vector>

/*  One-shot conversion of an impulse response from the file's rate to the host's rate by
    third-order Lagrange interpolation, with the 20 kHz anti-alias low-pass at the higher of the
    two rates: on the input when the rate goes down (or stays), on the output when it goes up.

    output length = floor (count * hostRate / fileRate); output[i] interpolates at t = i * step,
    step = fileRate / hostRate, between source[n] and source[n + 1] (n = floor t) through the four
    points n .. n + 3; points past the end of the source count as 0, nothing past it is read.

    Rates outside 1 kHz .. 1 MHz are refused (empty output): no file or host rate is outside that
    range, and a corrupt header rate of a few Hz would otherwise ask for an output of many
    gigabytes. Runs on the loader's thread; allocates its two arrays in the constructor. */

namespace dsp
{
class IrResampler
{
public:
    static constexpr int minimumRateHz = 1000;
    static constexpr int maximumRateHz = 1000000;

    IrResampler (const double* source, int count, int fileRate, int hostRate);

    /** Runs the conversion; the result stays owned by the resampler. */
    double* process();
    int getOutputLength() const noexcept { return outputLength; }

    /** Lagrange interpolation through x0..x3 at positions 0..3, evaluated at mu (0 <= mu < 1). */
    static inline double interpolate (double mu, double x0, double x1, double x2, double x3) noexcept
    {
        return -(mu - 1.0) * (mu - 2.0) * (mu - 3.0) / 6.0 * x0 + mu * (mu - 2.0) * (mu - 3.0) / 2.0 * x1
               - mu * (mu - 1.0) * (mu - 3.0) / 2.0 * x2 + mu * (mu - 1.0) * (mu - 2.0) / 6.0 * x3;
    }

    /** Source frames that determine the first `outputFrames` output samples completely: a caller
        that keeps only those may cut its input to this many frames (the filter is causal and the
        interpolation reads three points ahead) and gets the same samples. */
    static int sourceFramesNeeded (int outputFrames, int fileRate, int hostRate) noexcept;

    static bool isSupportedRate (int rate) noexcept { return rate >= minimumRateHz && rate <= maximumRateHz; }

private:
    std::vector<double> sourceCopy;
    std::vector<double> outputSamples;
    int sourceLength = 0;
    int outputLength = 0;
    double step = 1.0;
    bool filterBefore = true;
    AntiAliasLowpass6d filter;
};
} // namespace dsp
