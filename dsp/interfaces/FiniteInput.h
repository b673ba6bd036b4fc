#pragma once

#include <cstdint>
#include <cstring>

namespace dsp
{
/** [audio thread] Replaces every NaN and infinite sample by 0, in place; finite samples are left
    bit for bit. Hosts deliver such samples now and then; a recursive filter, a convolution or an
    envelope that took one in would keep it in its state. Every module calls this on its input
    before anything else, so a non-finite sample enters every stage as 0.

    Tests the exponent bits (all ones for NaN and the infinities), which the compiler vectorises
    and which does not depend on floating-point compare semantics. */
inline void zeroNonFinite (float* samples, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        std::uint32_t bits;
        std::memcpy (&bits, samples + i, sizeof bits);
        const bool finite = (bits & 0x7f800000u) != 0x7f800000u;
        bits = finite ? bits : 0u;
        std::memcpy (samples + i, &bits, sizeof bits);
    }
}

inline void zeroNonFinite (float* left, float* right, int numSamples) noexcept
{
    zeroNonFinite (left, numSamples);
    zeroNonFinite (right, numSamples);
}
} // namespace dsp
