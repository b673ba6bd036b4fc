#pragma once

#include "dsp/interfaces/ModuleBase.h"
#include "dsp/tubes/Tube2FamilyTables.h"

#include <emmintrin.h>

namespace dsp
{
/** Reads a two-axis tube transfer table with two outputs A and B, indexed by the input and by a
    state that the reader keeps itself: each sample is looked up at (input, state), the sample
    becomes output A and the state becomes output B.

    Table layout (floats, not owned; they must outlive the reader). A grid of `nx` x `ny` points
    over xMin..xMax and yMin..yMax, point (ix, iy) at linear index g = ix * ny + iy. Each output is
    stored as three blocks: the two principal-component grids C1 and C2 (2 * nx * ny floats, C1
    first), 16 weights (w1[0..7], then w2[0..7]) and 8 means, one per rate family r; the table of
    family r is T_r(g) = C1(g) * w1[r] + C2(g) * w2[r] + m[r]. An embedded table is output A's
    three blocks followed by output B's.

    Once `update` has selected a rate family, the lookups read that family's table materialised
    in `Tube2FamilyTables` (shared by every reader of the table at that family in the process;
    one 16-byte load per row of the cell gives A and B at both corners). Before the first `update`
    the four corners around each lookup are rebuilt from the components in single precision, in
    the lanes of one SSE register. Both forms compute the same corners with the same
    single-precision operations and interpolate them in double in the same order, so they read
    the same values bit for bit. Stages hold the reader as a member object, so `processSample`
    binds statically and inlines although two classes derive from this one.

    Threads: grid and tables are set while the amplifier model is built (control thread);
    `update`, which may build a family table, runs where the owner applies a rate or factor
    (control or worker thread, or an offline render thread), never during real-time processing;
    `setFactorIndex`, `clearState` and processing run on the audio thread, serialised by the
    owner. */
class Tube2TableReaderPCA : public ModuleBase
{
public:
    Tube2TableReaderPCA() = default;

    void setGrid (float xMin, float xMax, int nx, float yMin, float yMax, int ny) noexcept;
    void setTables (const float* componentsA, const float* weightsA, const float* meansA,
                    const float* componentsB, const float* weightsB, const float* meansB) noexcept;

    /** The owner's clamped oversampling index; takes effect at the next `update`. */
    void setFactorIndex (int index) noexcept { factorIndex = index; }

    /** Derives the effective rate and, when it changed, the rate family whose weights and means
        the lookups use. */
    void update() override;

    void clearState() override
    {
        stateLeft = 0.0;
        stateRight = 0.0;
    }

    /** x becomes output A and y output B of the table at (x, y). */
    [[gnu::always_inline]] inline void lookup (double& x, double& y) const noexcept;

    /** Two independent lookups, (xLeft, yLeft) and (xRight, yRight), their grid positions
        computed side by side; each reads what `lookup` reads. */
    [[gnu::always_inline]] inline void lookupStereo (double& xLeft, double& yLeft, double& xRight, double& yRight) const noexcept;

    [[gnu::always_inline]] void processSample (double& x) noexcept override { lookup (x, stateLeft); }
    [[gnu::always_inline]] void processSampleStereo (double& left, double& right) noexcept override
    {
        lookupStereo (left, stateLeft, right, stateRight);
    }

protected:
    /** Selects the family of an effective rate, caches its weights and means and takes its
        materialised table (built now if no reader in the process uses it yet). */
    void selectRateFamily (float rate);

    int nx = 0, ny = 0;
    int planeSize = 0;
    int lastX = 0, lastY = 0;
    float xMin = 0.0f, xMax = 0.0f, yMin = 0.0f, yMax = 0.0f;
    float xOffset = 0.0f, xScale = 0.0f;
    float yOffset = 0.0f, yScale = 0.0f;
    int factorIndex = 0;
    float effectiveRate = -1.0f;
    int rateIndex = 0;
    const float* componentsA = nullptr;
    const float* weightsA = nullptr;
    const float* meansA = nullptr;
    const float* componentsB = nullptr;
    const float* weightsB = nullptr;
    const float* meansB = nullptr;
    double stateLeft = 0.0;
    double stateRight = 0.0;

private:
    /** The weights and mean of one output for the current family, each in all four lanes (one
        lane per corner), read once per family change instead of once per corner. */
    struct FamilyWeights
    {
        float w1[4] {}, w2[4] {}, mean[4] {};
    };

    void loadFamilyWeights() noexcept;

    /** Takes the materialised table of the current family, or none while the tables are not
        set. */
    void takeFamilyTable();

    /** Grid positions of two values along their axes, one per lane, each lane with its own
        offset, scale and last index (as doubles): the lower index of the cell, 0 .. last - 1, in
        the two low 32-bit lanes of the result, and the fraction in it, 0 .. 1, in `fraction`.
        Outside the grid the position is the edge (the last point is the upper end of the last
        cell, fraction 1). Clamped in double before the conversion to int (undefined for NaN,
        infinities and huge values); NaN reads the first edge. */
    [[gnu::always_inline]] static inline __m128i axisPositions (__m128d values, __m128d offset, __m128d scale,
                                                                __m128d last, __m128d& fraction) noexcept;

    /** One output at the cell whose lower corners are g0 (row ix0) and g1 (row ix0 + 1): the
        four corners T_r(g) = C1(g) * w1[r] + C2(g) * w2[r] + m[r] in single precision, one lane
        each, then weighted in double. */
    [[gnu::always_inline]] inline double interpolate (const float* components, const FamilyWeights& w, int g0, int g1, __m128d weights0,
                                                      __m128d weights1) const noexcept;

    /** One output pair (A, B) from the materialised rows at g0 and g1 = g0 + ny: the corners
        weighted and summed in the order of `interpolate`, A in the low lane and B in the high. */
    [[gnu::always_inline]] static inline __m128d interpolatePair (const float* values, int g0, int g1, __m128d weights0,
                                                                  __m128d weights1) noexcept;

    double xOffsetD = 0.0, xScaleD = 0.0, yOffsetD = 0.0, yScaleD = 0.0;
    FamilyWeights familyA, familyB;
    Tube2FamilyTables::Table familyTable; // held while this reader is at the family
    const float* familyValues = nullptr;  // familyTable's pairs (A(g), B(g)); null: on the fly
};

inline __m128i Tube2TableReaderPCA::axisPositions (__m128d values, __m128d offset, __m128d scale, __m128d last,
                                                   __m128d& fraction) noexcept
{
    // maxpd returns its second operand when the first is NaN, so NaN reads the first edge; the
    // cell index is capped below the last point before the truncation.
    __m128d p = _mm_mul_pd (_mm_add_pd (offset, values), scale);
    p = _mm_max_pd (p, _mm_setzero_pd());
    p = _mm_min_pd (p, last);
    const __m128i i = _mm_cvttpd_epi32 (_mm_min_pd (p, _mm_sub_pd (last, _mm_set1_pd (1.0))));
    fraction = _mm_sub_pd (p, _mm_cvtepi32_pd (i));
    return i;
}

inline double Tube2TableReaderPCA::interpolate (const float* components, const FamilyWeights& w, int g0, int g1,
                                                __m128d weights0, __m128d weights1) const noexcept
{
    // Lanes: (ix0, iy0), (ix0, iy0 + 1), (ix0 + 1, iy0), (ix0 + 1, iy0 + 1); each pair is adjacent.
    const auto pairs = [] (const float* c, int a, int b) {
        const __m128i low = _mm_loadl_epi64 (reinterpret_cast<const __m128i*> (c + a));
        const __m128i high = _mm_loadl_epi64 (reinterpret_cast<const __m128i*> (c + b));
        return _mm_castsi128_ps (_mm_unpacklo_epi64 (low, high));
    };
    const __m128 c1 = pairs (components, g0, g1);
    const __m128 c2 = pairs (components + planeSize, g0, g1);
    const __m128 corners = _mm_add_ps (_mm_add_ps (_mm_mul_ps (c1, _mm_loadu_ps (w.w1)), _mm_mul_ps (c2, _mm_loadu_ps (w.w2))),
                                       _mm_loadu_ps (w.mean));
    const __m128d row0 = _mm_cvtps_pd (corners);
    const __m128d row1 = _mm_cvtps_pd (_mm_movehl_ps (corners, corners));
    const __m128d sum = _mm_add_pd (_mm_mul_pd (weights0, row0), _mm_mul_pd (weights1, row1));
    return _mm_cvtsd_f64 (_mm_add_sd (sum, _mm_unpackhi_pd (sum, sum)));
}

inline __m128d Tube2TableReaderPCA::interpolatePair (const float* values, int g0, int g1, __m128d weights0,
                                                     __m128d weights1) noexcept
{
    // row0 = (A, B at iy0, A, B at iy0 + 1) of row ix0; row1 the same of row ix0 + 1.
    const __m128 row0 = _mm_loadu_ps (values + 2 * g0);
    const __m128 row1 = _mm_loadu_ps (values + 2 * g1);
    const __m128d low0 = _mm_cvtps_pd (row0), high0 = _mm_cvtps_pd (_mm_movehl_ps (row0, row0));
    const __m128d low1 = _mm_cvtps_pd (row1), high1 = _mm_cvtps_pd (_mm_movehl_ps (row1, row1));
    // (w00 v00 + w10 v10) + (w01 v01 + w11 v11), as `interpolate` sums its lanes.
    const __m128d atY0 = _mm_add_pd (_mm_mul_pd (_mm_unpacklo_pd (weights0, weights0), low0),
                                     _mm_mul_pd (_mm_unpacklo_pd (weights1, weights1), low1));
    const __m128d atY1 = _mm_add_pd (_mm_mul_pd (_mm_unpackhi_pd (weights0, weights0), high0),
                                     _mm_mul_pd (_mm_unpackhi_pd (weights1, weights1), high1));
    return _mm_add_pd (atY0, atY1);
}

inline void Tube2TableReaderPCA::lookup (double& x, double& y) const noexcept
{
    // Both axes side by side: x in the low lane, y in the high one.
    __m128d f;
    const __m128i i = axisPositions (_mm_set_pd (y, x), _mm_set_pd (yOffsetD, xOffsetD), _mm_set_pd (yScaleD, xScaleD),
                                     _mm_set_pd ((double) lastY, (double) lastX), f);
    const double fx = _mm_cvtsd_f64 (f), fy = _mm_cvtsd_f64 (_mm_unpackhi_pd (f, f));

    // Bilinear weights, (1 - fx) (1 - fy), (1 - fx) fy for row ix0 and fx (1 - fy), fx fy for
    // row ix0 + 1, summed as (row ix0, iy0 + row ix0 + 1, iy0) + (the same at iy0 + 1). At an
    // edge the outer corner has weight exactly 0.
    const __m128d along = _mm_set_pd (fy, 1.0 - fy);
    const __m128d weights0 = _mm_mul_pd (along, _mm_set1_pd (1.0 - fx));
    const __m128d weights1 = _mm_mul_pd (along, _mm_set1_pd (fx));
    const int g0 = _mm_cvtsi128_si32 (i) * ny + _mm_cvtsi128_si32 (_mm_shuffle_epi32 (i, 1));
    const int g1 = g0 + ny;
    if (familyValues != nullptr)
    {
        const __m128d out = interpolatePair (familyValues, g0, g1, weights0, weights1);
        x = _mm_cvtsd_f64 (out);
        y = _mm_cvtsd_f64 (_mm_unpackhi_pd (out, out));
        return;
    }
    x = interpolate (componentsA, familyA, g0, g1, weights0, weights1);
    y = interpolate (componentsB, familyB, g0, g1, weights0, weights1);
}

inline void Tube2TableReaderPCA::lookupStereo (double& xLeft, double& yLeft, double& xRight, double& yRight) const noexcept
{
    __m128d fx, fy;
    const __m128i ix = axisPositions (_mm_set_pd (xRight, xLeft), _mm_set1_pd (xOffsetD), _mm_set1_pd (xScaleD),
                                      _mm_set1_pd ((double) lastX), fx);
    const __m128i iy = axisPositions (_mm_set_pd (yRight, yLeft), _mm_set1_pd (yOffsetD), _mm_set1_pd (yScaleD),
                                      _mm_set1_pd ((double) lastY), fy);
    const __m128d one = _mm_set1_pd (1.0);
    const __m128d restX = _mm_sub_pd (one, fx), restY = _mm_sub_pd (one, fy);

    // Per channel: along = (1 - fy, fy), then row weights along (1 - fx) and along fx.
    const __m128d alongLeft = _mm_unpacklo_pd (restY, fy), alongRight = _mm_unpackhi_pd (restY, fy);
    const __m128d weights0Left = _mm_mul_pd (alongLeft, _mm_unpacklo_pd (restX, restX));
    const __m128d weights1Left = _mm_mul_pd (alongLeft, _mm_unpacklo_pd (fx, fx));
    const __m128d weights0Right = _mm_mul_pd (alongRight, _mm_unpackhi_pd (restX, restX));
    const __m128d weights1Right = _mm_mul_pd (alongRight, _mm_unpackhi_pd (fx, fx));

    const int gLeft = _mm_cvtsi128_si32 (ix) * ny + _mm_cvtsi128_si32 (iy);
    const int gRight = _mm_cvtsi128_si32 (_mm_shuffle_epi32 (ix, 1)) * ny + _mm_cvtsi128_si32 (_mm_shuffle_epi32 (iy, 1));
    if (familyValues != nullptr)
    {
        const __m128d outLeft = interpolatePair (familyValues, gLeft, gLeft + ny, weights0Left, weights1Left);
        const __m128d outRight = interpolatePair (familyValues, gRight, gRight + ny, weights0Right, weights1Right);
        xLeft = _mm_cvtsd_f64 (outLeft);
        yLeft = _mm_cvtsd_f64 (_mm_unpackhi_pd (outLeft, outLeft));
        xRight = _mm_cvtsd_f64 (outRight);
        yRight = _mm_cvtsd_f64 (_mm_unpackhi_pd (outRight, outRight));
        return;
    }
    xLeft = interpolate (componentsA, familyA, gLeft, gLeft + ny, weights0Left, weights1Left);
    yLeft = interpolate (componentsB, familyB, gLeft, gLeft + ny, weights0Left, weights1Left);
    xRight = interpolate (componentsA, familyA, gRight, gRight + ny, weights0Right, weights1Right);
    yRight = interpolate (componentsB, familyB, gRight, gRight + ny, weights0Right, weights1Right);
}
} // namespace dsp
