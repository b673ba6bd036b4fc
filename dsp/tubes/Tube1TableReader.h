#pragma once

#include "dsp/interfaces/ModuleBase.h"

#include <emmintrin.h>

namespace dsp
{
/** Reads a one-axis tube transfer table: output = T(input), linear interpolation between
    `numPoints` equally spaced inputs from `inputMin` to `inputMax`, clamped to the end values
    outside that range (no extrapolation).

    The table is not owned: it must hold `numPoints` floats and outlive the reader. Range and
    table are set once while the amplifier model is built, before the first sample. The reader has
    no signal state. Stages hold it as a member object, so `processSample` binds statically and
    inlines although `TubePP1SagBias` derives from this class.

    Threads: range and table are set while the amplifier model is built (control thread);
    `setFactorIndex`, `update` and processing run on the audio thread, serialised by the owner. */
class Tube1TableReader : public ModuleBase
{
public:
    Tube1TableReader() = default;

    void setRange (float inputMin, float inputMax, int numPoints) noexcept;
    void setTable (const float* newTable) noexcept { table = newTable; }

    /** The owner's clamped oversampling index; takes effect at the next `update`. */
    void setFactorIndex (int index) noexcept { factorIndex = index; }

    /** Stores the effective rate (host rate times factor); the one-axis table does not depend
        on it. */
    void update() override;

    /** x = T(x). */
    [[gnu::always_inline]] inline void lookup (double& x) const noexcept;

    /** a = T(a), b = T(b), the two in the lanes of one SSE register; each reads what `lookup`
        reads. */
    [[gnu::always_inline]] inline void lookupPair (double& a, double& b) const noexcept;

    void processSample (double& x) noexcept override { lookup (x); }
    void processSampleStereo (double& left, double& right) noexcept override
    {
        lookup (left);
        lookup (right);
    }

protected:
    int numPoints = 0;
    int lastPoint = 0;
    float inputMin = 0.0f;
    float inputMax = 0.0f;
    float inputOffset = 0.0f;
    float inputScale = 0.0f;
    int factorIndex = 0;
    float effectiveRate = -1.0f;
    const float* table = nullptr;
};

inline void Tube1TableReader::lookup (double& x) const noexcept
{
    double p = ((double) inputOffset + x) * (double) inputScale;

    // Clamped in double before the conversion to int, which is undefined for NaN, infinities
    // and huge values. Below the table (and NaN, which fails the comparison) reads the first
    // point; finite inputs read exactly what floor-then-clamp would.
    p = p > 0.0 ? p : 0.0;
    if (p >= (double) lastPoint)
    {
        x = (double) table[lastPoint];
        return;
    }

    const int i = (int) p; // p lies in [0, lastPoint): truncation is floor
    const double t = p - (double) i;
    x = (1.0 - t) * (double) table[i] + t * (double) table[i + 1];
}

inline void Tube1TableReader::lookupPair (double& a, double& b) const noexcept
{
    // The steps of `lookup` side by side: clamped to 0 .. lastPoint (maxpd returns 0 for NaN),
    // the cell index at most lastPoint - 1, so the last point is the upper end of the last cell
    // with weight exactly 1.
    __m128d p = _mm_mul_pd (_mm_add_pd (_mm_set1_pd ((double) inputOffset), _mm_set_pd (b, a)), _mm_set1_pd ((double) inputScale));
    p = _mm_max_pd (p, _mm_setzero_pd());
    p = _mm_min_pd (p, _mm_set1_pd ((double) lastPoint));
    const __m128i i = _mm_cvttpd_epi32 (_mm_min_pd (p, _mm_set1_pd ((double) (lastPoint - 1))));
    const __m128d t = _mm_sub_pd (p, _mm_cvtepi32_pd (i));
    const __m128d rest = _mm_sub_pd (_mm_set1_pd (1.0), t);
    const auto cell = [this] (int index) {
        return _mm_cvtps_pd (_mm_castsi128_ps (_mm_loadl_epi64 (reinterpret_cast<const __m128i*> (table + index))));
    };
    // (1 - t) T[i] + t T[i + 1] per lane.
    const __m128d sumA = _mm_mul_pd (cell (_mm_cvtsi128_si32 (i)), _mm_unpacklo_pd (rest, t));
    const __m128d sumB = _mm_mul_pd (cell (_mm_cvtsi128_si32 (_mm_shuffle_epi32 (i, 1))), _mm_unpackhi_pd (rest, t));
    const __m128d resultA = _mm_add_sd (sumA, _mm_unpackhi_pd (sumA, sumA));
    const __m128d resultB = _mm_add_sd (sumB, _mm_unpackhi_pd (sumB, sumB));
    a = _mm_cvtsd_f64 (resultA);
    b = _mm_cvtsd_f64 (resultB);
}
} // namespace dsp
