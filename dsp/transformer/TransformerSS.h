#pragma once

#include "dsp/interfaces/DspBase.h"
#include "dsp/transformer/TransformerTables.h"

#include <memory>

namespace dsp
{
/** The output transformer of a power amplifier: passes the audio band with a gain of about 0.432,
    blocks DC and very low frequencies (-3 dB near 3.2 Hz) and saturates when low-frequency content
    drives the core too far. A one-state recursion per channel, with inputs a and b and state s:

        u = 3.333 a + 2.004166666666667 f s + 3.333 b,   s' = table(u),   y = 0.13 f (s' - s)

    The state integrates the drive (leaking through the core characteristic) and the output is its
    scaled difference; when |s| nears 1.309 the difference, and the output with it, collapses. The
    implicit step is solved in advance (`TransformerTables`).

    At one of the eight family rates the stage reads the shared family table. At any other
    effective rate it reads a table solved for that exact rate (range scaled from the nearest
    family), so the table and the weights always describe the same rate. A table solved for a
    lower rate than the weights makes the state recursion grow until the state pins at saturation
    and the output collapses; one solved for a higher rate makes it leak and takes the bass away.
    The exact-rate table lives in a buffer allocated by the constructor and is refilled by
    `update` (2048 closed-form solves, about 15 us, no allocation).

    Threads: constructed on the control thread (which also builds the shared tables on first
    use); `setFactorIndex`, `update`, `clearState` and processing run on the audio thread,
    serialised by the owner. */
class TransformerSS final : public DspBase
{
public:
    TransformerSS();

    /** The owner's clamped oversampling index; takes effect at the next `update`. */
    void setFactorIndex (int index) noexcept { factorIndex = index; }

    /** Derives the effective rate and, when it changed, the table, range and weights. Keeps the
        state. */
    void update() override;

    void clearState() override
    {
        stateLeft = 0.0;
        stateRight = 0.0;
    }

    /** The state for a drive, interpolated linearly in the table in use; drives beyond the range
        read the end points. A drive that is not a number gives 0, the core at rest. */
    [[gnu::always_inline]] inline double lookup (double u) const noexcept;

    [[gnu::always_inline]] void processSample (double& x) noexcept { x = step (x, x, stateLeft); }
    [[gnu::always_inline]] void processSampleStereo (double& left, double& right) noexcept
    {
        left = step (left, left, stateLeft);
        right = step (right, right, stateRight);
    }

    /** The two inputs a and b given separately; the output written to both. */
    void processSumInPlace (double& a, double& b) noexcept { a = b = step (a, b, stateLeft); }
    void processSumInPlaceStereo (double& leftA, double& leftB, double& rightA, double& rightB) noexcept
    {
        leftA = leftB = step (leftA, leftB, stateLeft);
        rightA = rightB = step (rightA, rightB, stateRight);
    }
    double processSumLeft (double a, double b) noexcept { return step (a, b, stateLeft); }
    double processSumRight (double a, double b) noexcept { return step (a, b, stateRight); }

private:
    static constexpr double inputWeight = 3.3333333333333335;
    static constexpr double outputWeightPerHertz = 0.13;

    void setWeights (double rate) noexcept;

    [[gnu::always_inline]] double step (double a, double b, double& s) const noexcept
    {
        const double u = inputWeightA * a + stateWeight * s + inputWeightB * b;
        const double next = lookup (u);
        const double y = outputWeightOld * s + outputWeightNew * next;
        s = next;
        return y;
    }

    double stateWeight = 0.0;
    double inputWeightA = 0.0;
    double inputWeightB = 0.0;
    double outputWeightOld = 0.0;
    double outputWeightNew = 0.0;
    double stateLeft = 0.0;
    double stateRight = 0.0;
    const double* currentTable = nullptr;
    int numPoints = TransformerTables::numPoints;
    double inputRange = TransformerTables::familyRanges[0];
    int factorIndex = 0;
    float effectiveRate = -1.0f;
    std::unique_ptr<double[]> exactRateTable;
};

inline double TransformerSS::lookup (double u) const noexcept
{
    const int last = numPoints - 1;
    const double p = (u * 0.5 / inputRange + 0.5) * (double) last;

    // Clamped in double before the conversion to int, which is undefined for NaN, infinities and
    // huge values; finite drives read exactly what the clamped position gives.
    if (! (p > 0.0))
        return p <= 0.0 ? currentTable[0] : 0.0;
    if (p >= (double) last)
        return currentTable[last];

    const int i0 = (int) p;
    const double t = p - (double) i0;
    return currentTable[i0 + 1] * t + (1.0 - t) * currentTable[i0];
}
} // namespace dsp
