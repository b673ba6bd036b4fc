/*
 * Converts an impulse response to another rate in two phases. The constructor checks the input,
 * copies it, sizes the output and designs the filter; process then filters and interpolates. Call
 * process once per object, because the filter works in place and keeps its history.
 */
#include "dsp/resampling/IrResampler.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace dsp
{
IrResampler::IrResampler (const double* source, int count, int fileRate, int hostRate)
{
    // Refused input leaves both lengths at 0 and the arrays empty, so callers check
    // getOutputLength before using the result.
    if (count <= 0 || source == nullptr || ! isSupportedRate (fileRate) || ! isSupportedRate (hostRate))
        return;

    // Computed in double because count * hostRate can overflow an int. 1000 frames from 48000 to
    // 44100 give 918.75, hence 918; a single frame gives 0.
    const double length = std::floor ((double) count * (double) hostRate / (double) fileRate);
    if (length > (double) INT_MAX)
        return;

    sourceLength = count;
    outputLength = (int) length;
    step = (double) fileRate / (double) hostRate;
    filterBefore = hostRate <= fileRate;
    sourceCopy.assign (source, source + count);
    outputSamples.assign ((size_t) outputLength, 0.0);

    filter.setSampleRate ((float) (filterBefore ? fileRate : hostRate));
    filter.setMode (1.0f);
    filter.design();
}

double* IrResampler::process()
{
    if (filterBefore)
        for (auto& x : sourceCopy)
            filter.processFirst (x);

    const auto at = [this] (long index) { return index < (long) sourceLength ? sourceCopy[(size_t) index] : 0.0; };
    for (int i = 0; i < outputLength; ++i)
    {
        // Taken from i each time, so rounding errors do not accumulate. From 44100 to 48000 the
        // step is 0.91875: i = 2 gives t = 1.8375, n = 1 and mu = 0.8375.
        const double t = (double) i * step;
        const double whole = std::floor (t);
        const double mu = t - whole;
        const long n = (long) whole;
        outputSamples[(size_t) i] = interpolate (mu, at (n), at (n + 1), at (n + 2), at (n + 3));
    }

    if (! filterBefore)
        for (auto& y : outputSamples)
            filter.processFirst (y);

    return outputSamples.data();
}

int IrResampler::sourceFramesNeeded (int outputFrames, int fileRate, int hostRate) noexcept
{
    if (outputFrames <= 0 || ! isSupportedRate (fileRate) || ! isSupportedRate (hostRate))
        return 0;
    const double frameStep = (double) fileRate / (double) hostRate;
    // The last kept output reads up to floor((k - 1) step) + 3; the output length must also
    // reach k, which needs at least k * step frames.
    const double reads = std::floor ((double) (outputFrames - 1) * frameStep) + 4.0;
    // This bound wins at large steps: for 100 outputs, step 8 needs max (796, 801) = 801 frames,
    // while step 2 needs max (202, 201) = 202.
    const double forLength = std::ceil ((double) outputFrames * frameStep) + 1.0; // one spare against rounding
    return (int) std::min ((double) INT_MAX, std::max (reads, forLength));
}
} // namespace dsp
