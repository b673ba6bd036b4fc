/*
 * Checks the triode and pentode current functions and the softplus and logistic helpers. One
 * parameterised test compares the slopes returned with each current to central differences of that
 * current at several operating points. The plain tests cover the extremes, where a direct
 * exponential would overflow or the current has to vanish.
 */
#include "tools/tubegen/KorenModels.h"
#include "tests/support/RowName.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

using namespace tubegen;

namespace
{
constexpr TriodeParams triode { 100.0, 1.4, 1060.0, 600.0, 300.0 };
constexpr PentodeParams pentode { 8.7, 1.35, 1460.0, 48.0, 12.0 };

// vgk and vpk go to the triode as they are; the pentode takes vpk too, but a grid voltage derived
// from vgk.
struct OperatingPoint
{
    const char* name;
    double vgk;
    double vpk;
};

void PrintTo (const OperatingPoint& c, std::ostream* os) { *os << c.name; }

// Plate voltages must stay above 0 here, since the test expects a positive triode current at every
// point.
const OperatingPoint points[] = {
    { "nearCutoff", -1.8, 180.0 },
    { "idle", -1.0, 140.0 },
    { "gridAtCathode", 0.0, 60.0 },
    { "positiveGrid", 1.5, 20.0 },
    { "lowPlate", -0.5, 2.0 },
};

class KorenDerivativeTest : public ::testing::TestWithParam<OperatingPoint>
{
};

// Central differences against the analytic partial derivatives the Newton solvers rely on.
TEST_P (KorenDerivativeTest, AnalyticSlopesMatchFiniteDifferences)
{
    const OperatingPoint p = GetParam();
    // The truncation error grows with the square of the step and the rounding error with its
    // inverse, so a much larger or smaller h would miss the tolerances below. Their absolute part,
    // 1e-15, covers slopes close to 0.
    constexpr double h = 1e-5;

    const TubeCurrent t = triodeCurrent (triode, p.vgk, p.vpk);
    const double tGk = (triodeCurrent (triode, p.vgk + h, p.vpk).ip - triodeCurrent (triode, p.vgk - h, p.vpk).ip) / (2 * h);
    const double tPk = (triodeCurrent (triode, p.vgk, p.vpk + h).ip - triodeCurrent (triode, p.vgk, p.vpk - h).ip) / (2 * h);
    EXPECT_GT (t.ip, 0.0);
    EXPECT_NEAR (t.dVgk, tGk, 1e-6 * std::abs (tGk) + 1e-15);
    EXPECT_NEAR (t.dVpk, tPk, 1e-6 * std::abs (tPk) + 1e-15);

    // The pentode at the same grid voltage, ten times the bias, screen at 335 V.
    const double vg1 = 10.0 * p.vgk - 20.0;
    // At idle vg1 is 10 * -1 - 20 = -30, and at positiveGrid it is -5. The differences step vg1
    // itself, so no factor of 10 enters the slope.
    const TubeCurrent q = pentodeCurrent (pentode, vg1, 335.0, p.vpk);
    const double qGk = (pentodeCurrent (pentode, vg1 + h, 335.0, p.vpk).ip - pentodeCurrent (pentode, vg1 - h, 335.0, p.vpk).ip) / (2 * h);
    const double qPk = (pentodeCurrent (pentode, vg1, 335.0, p.vpk + h).ip - pentodeCurrent (pentode, vg1, 335.0, p.vpk - h).ip) / (2 * h);
    EXPECT_NEAR (q.dVgk, qGk, 1e-6 * std::abs (qGk) + 1e-15);
    EXPECT_NEAR (q.dVpk, qPk, 1e-6 * std::abs (qPk) + 1e-15);
}

INSTANTIATE_TEST_SUITE_P (OperatingPoints, KorenDerivativeTest, ::testing::ValuesIn (points),
                          test_support::rowName);
} // namespace

TEST (KorenModels, SoftplusIsExactInTheMiddleAndFiniteAtTheEnds)
{
    for (double z : { -30.0, -2.0, 0.0, 0.5, 3.0, 30.0 })
        EXPECT_NEAR (softplus (z), std::log1p (std::exp (z)), 1e-15 * (1.0 + std::abs (z)));
    EXPECT_DOUBLE_EQ (softplus (1000.0), 1000.0); // log1p(exp(1000)) overflows
    // exp(-1000) underflows to 0, so the result is exactly 0.
    EXPECT_EQ (softplus (-1000.0), 0.0);
    EXPECT_DOUBLE_EQ (logistic (1000.0), 1.0);
    EXPECT_EQ (logistic (-1000.0), 0.0);
}

TEST (KorenModels, NoCurrentWithoutPlateVoltageOrDeepBelowCutoff)
{
    EXPECT_EQ (triodeCurrent (triode, 0.0, 0.0).ip, 0.0);
    EXPECT_EQ (triodeCurrent (triode, 0.0, -10.0).ip, 0.0);
    EXPECT_EQ (pentodeCurrent (pentode, 0.0, 335.0, -1.0).ip, 0.0);
    // The current fades out smoothly below cutoff, so this is a bound and not an exact 0 as
    // without plate voltage.
    EXPECT_LT (triodeCurrent (triode, -40.0, 210.0).ip, 1e-30);
    // Far beyond the knee the exponent would overflow without the guarded softplus.
    EXPECT_TRUE (std::isfinite (triodeCurrent (triode, 1e4, 1.0).ip));
}
