#pragma once

#include "dsp/tubes/RateFamily.h"

#include <array>

namespace dsp
{
/** The state tables of the output-transformer stage: for a rate F and drive u, the state a that
    solves the implicit step of its recursion,

        2.004166666666667 F a + (125 / pi) a / (1 - 0.763791486299 |a|) = u,

    a leaky integrator whose leak is a saturating core characteristic of the Frohlich-Kennelly form
    (|a| stays below 1 / 0.763791486299 = 1.3092579). Table point i of 2048 belongs to the drive
    u = (2 i / 2047 - 1) R, R being the range of the table.

    The eight family tables are computed once per process, on first use, and shared by every
    stage; `solve` fills a table for any other rate. */
class TransformerTables
{
public:
    static constexpr int numPoints = 2048;

    /** Drive range R of each rate family (44.1 to 384 kHz): about three times the rate, the drive
        that takes the state to within 0.3 % of saturation. */
    static constexpr std::array<double, RateFamily::numFamilies> familyRanges { 132863.0, 144392.0, 263207.0, 286256.0,
                                                                                523816.0, 569909.0, 1045000.0, 1137182.0 };

    /** Weight of the state per hertz of rate in the recursion's drive. */
    static constexpr double stateWeightPerHertz = 2.004166666666667;
    /** Core loss term of the characteristic, 125 / pi. */
    static constexpr double coreLoss = 125.0 / 3.141592653589793;
    /** Reciprocal of the saturation state. */
    static constexpr double coreSaturation = 0.763791486299;

    /** The 2048 points of a family's table. Built on the first call (a thread-safe function-local
        static); the stage's constructor makes that call, so the audio thread never builds them. */
    static const double* familyTable (int family) noexcept;

    /** The state that solves the equation at a rate and a drive. */
    static double solveState (double rate, double drive) noexcept;

    /** Fills `numPoints` points for a rate and a drive range. Allocates nothing. */
    static void solve (double rate, double range, double* points) noexcept;
};
} // namespace dsp
