#pragma once

#include <cmath>
#include <limits>

namespace dsp
{
/** [audio thread] Replaces every NaN and infinite sample by 0, in place; finite samples are left
    bit for bit. Hosts deliver such samples now and then; a recursive filter, a convolution or an
    envelope that took one in would keep it in its state. Every module calls this on its input
    before anything else, so a non-finite sample enters every stage as 0.

    The build never uses -ffast-math, so the compare below sees NaN as unordered. */
inline void zeroNonFinite (float* samples, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        // |x| <= FLT_MAX is false for NaN (an unordered compare) and for both infinities.
        const float x = samples[i];
        samples[i] = std::fabs (x) <= std::numeric_limits<float>::max() ? x : 0.0f;
    }
}

inline void zeroNonFinite (float* left, float* right, int numSamples) noexcept
{
    zeroNonFinite (left, numSamples);
    zeroNonFinite (right, numSamples);
}
} // namespace dsp
