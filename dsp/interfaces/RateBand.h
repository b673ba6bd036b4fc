#pragma once

namespace dsp
{
/** Length in samples of ramps and crossfades at a sample rate: 1024 below 34050 Hz, 2048 below
    68000 Hz, 4096 below 136000 Hz, 8192 above. A rate that compares false with every bound (NaN)
    takes the last row. */
constexpr int rateBandLength (float sampleRate) noexcept
{
    if (sampleRate < 34050.0f)
        return 1024;
    if (sampleRate < 68000.0f)
        return 2048;
    if (sampleRate < 136000.0f)
        return 4096;
    return 8192;
}
} // namespace dsp
