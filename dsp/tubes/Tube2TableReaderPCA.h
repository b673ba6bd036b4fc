#pragma once

#include "dsp/interfaces/ModuleBase.h"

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

    The per-family table is never materialised: the four corners around each lookup are rebuilt
    in single precision and interpolated in double. Stages hold the reader as a member object, so
    `processSample` binds statically and inlines although two classes derive from this one.

    Threads: grid and tables are set while the amplifier model is built (control thread);
    `setFactorIndex`, `update`, `clearState` and processing run on the audio thread, serialised by
    the owner. */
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
    inline void lookup (double& x, double& y) const noexcept;

    void processSample (double& x) noexcept override { lookup (x, stateLeft); }
    void processSampleStereo (double& left, double& right) noexcept override
    {
        lookup (left, stateLeft);
        lookup (right, stateRight);
    }

protected:
    /** Selects the family of an effective rate and caches its weights and means. */
    void selectRateFamily (float rate) noexcept;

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
    /** The weights and mean of one output for the current family, read once per family change
        instead of once per corner. */
    struct FamilyWeights
    {
        float w1 = 0.0f, w2 = 0.0f, mean = 0.0f;
    };

    void loadFamilyWeights() noexcept;

    /** Grid position along one axis: the two neighbouring indices and the fraction between them;
        outside the grid both indices are the edge and the fraction is 0. */
    static inline void axisPosition (double value, float offset, float scale, int last,
                                     int& i0, int& i1, double& fraction) noexcept;

    /** T_r(g) = C1(g) * w1[r] + C2(g) * w2[r] + m[r], in single precision. */
    inline float corner (const float* components, const FamilyWeights& w, int g) const noexcept
    {
        return components[g] * w.w1 + components[planeSize + g] * w.w2 + w.mean;
    }

    FamilyWeights familyA, familyB;
};

inline void Tube2TableReaderPCA::axisPosition (double value, float offset, float scale, int last,
                                               int& i0, int& i1, double& fraction) noexcept
{
    double p = ((double) offset + value) * (double) scale;

    // Clamped in double before the conversion to int (undefined for NaN, infinities and huge
    // values); NaN reads the first edge. Finite inputs give what floor-then-clamp gives.
    p = p > 0.0 ? p : 0.0;
    if (p >= (double) last)
    {
        i0 = i1 = last;
        fraction = 0.0;
        return;
    }

    i0 = (int) p;
    i1 = i0 + 1;
    fraction = p - (double) i0;
}

inline void Tube2TableReaderPCA::lookup (double& x, double& y) const noexcept
{
    int ix0, ix1, iy0, iy1;
    double fx, fy;
    axisPosition (x, xOffset, xScale, lastX, ix0, ix1, fx);
    axisPosition (y, yOffset, yScale, lastY, iy0, iy1, fy);

    const int g00 = ix0 * ny + iy0;
    const int g10 = ix1 * ny + iy0;
    const int g01 = ix0 * ny + iy1;
    const int g11 = ix1 * ny + iy1;

    const double w00 = (1.0 - fx) * (1.0 - fy);
    const double w10 = fx * (1.0 - fy);
    const double w01 = (1.0 - fx) * fy;
    const double w11 = fx * fy;

    const double outA = w00 * (double) corner (componentsA, familyA, g00) + w10 * (double) corner (componentsA, familyA, g10)
                        + w01 * (double) corner (componentsA, familyA, g01) + w11 * (double) corner (componentsA, familyA, g11);
    const double outB = w00 * (double) corner (componentsB, familyB, g00) + w10 * (double) corner (componentsB, familyB, g10)
                        + w01 * (double) corner (componentsB, familyB, g01) + w11 * (double) corner (componentsB, familyB, g11);
    x = outA;
    y = outB;
}
} // namespace dsp
