/*
 * Puts the solvers' points back into the node equations, with the currents worked out
 * independently of the solvers. gridCurrent feeds plateCurrent, and both take solved voltages, so
 * a residual near zero proves the point whichever way the iteration reached it. The stepped stages
 * also need the capacitor's previous voltage. The last test feeds each step's state into the next
 * and compares the end with the solver that has no capacitor.
 */
#include "tools/tubegen/StageSolvers.h"
#include "tools/tubegen/TableBuilder.h"
#include "tests/support/RowName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>

using namespace tubegen;

// The solvers' results are checked against the circuit equations written out
// here once more: Kirchhoff's current law at plate, cathode and grid node.

namespace
{
constexpr TriodeParams tube { 100.0, 1.4, 1060.0, 600.0, 300.0 };
constexpr double diode = 2e3;
constexpr TriodeStage preamp { tube, 210.0, 100e3, 1.5e3, 22e-6, 68e3, diode };
constexpr CoupledTriodeStage driver { tube, 257.2, 220e3, 10e3, 4.7e-9, 1e6, 2.2e6, diode };

// The grid acts as a diode resistance behind the series resistor and conducts only while the drive
// is above the cathode. With drive 40, vk 0.5 and 68e3 in series, 39.5 V over 70e3 gives about
// 0.56 mA; at or below vk the current is 0.
double gridCurrent (double drive, double vk, double rSeries)
{
    return std::max (0.0, drive - vk) / (rSeries + diode);
}

double plateCurrent (double drive, double vk, double vp, double rSeries)
{
    // Grid current lowers the grid voltage by its drop over rSeries, so this must be subtracted
    // before the cathode voltage. Without conduction vgk is simply drive - vk.
    const double vgk = drive - rSeries * gridCurrent (drive, vk, rSeries) - vk;
    return triodeCurrent (tube, vgk, vp - vk).ip;
}

struct BypassedCase
{
    const char* name;
    double x; // drive
    double y; // cathode voltage before the step
    double fs;
};

void PrintTo (const BypassedCase& c, std::ostream* os) { *os << c.name; }

// The two conduction cases put the drive 1e-9 V either side of the previous cathode voltage, close
// to the kink in gridCurrent where a Newton style slope changes abruptly.
const BypassedCase bypassedCases[] = {
    { "cutoff", -40.0, 1.0, 44100.0 },
    { "idle", 0.0, 1.0, 48000.0 },
    { "gridConducting", 40.0, 0.5, 44100.0 },
    { "justBelowConduction", 1.0 - 1e-9, 1.0, 96000.0 },
    { "justAboveConduction", 1.0 + 1e-9, 1.0, 96000.0 },
    { "emptyCapacitorHighRate", 10.0, 0.0, 384000.0 },
};

class BypassedStepTest : public ::testing::TestWithParam<BypassedCase>
{
};

TEST_P (BypassedStepTest, SatisfiesPlateAndCathodeEquationsFromAnyWarmStart)
{
    const BypassedCase c = GetParam();
    // Conductance of the capacitor over one sample: 22e-6 * 44100 = 0.9702 S. The step is
    // implicit, as the current uses the new cathode voltage.
    const double g = preamp.cCathode * c.fs;
    // The second start lies outside what the supply allows, with the cathode at 300 V over a 210 V
    // supply. Both starts must lead to a point that solves the equations.
    for (const BypassedPoint warm : { BypassedPoint { 150.0, c.y }, BypassedPoint { -500.0, 300.0 } })
    {
        SolveStats stats;
        const BypassedPoint p = solveBypassed (preamp, g, c.x, c.y, warm, stats);
        const double ip = plateCurrent (c.x, p.vCathode, p.vPlate, preamp.rSource);
        const double ig = gridCurrent (c.x, p.vCathode, preamp.rSource);
        EXPECT_NEAR ((preamp.bPlus - p.vPlate) / preamp.rPlate, ip, 1e-12);
        // Capacitor and resistor together carry plate plus grid current. At 384 kHz g is 8.448, so
        // a voltage error is multiplied by that much in this residual.
        EXPECT_NEAR (g * (p.vCathode - c.y) + p.vCathode / preamp.rCathode, ip + ig, 1e-11);
    }
}

INSTANTIATE_TEST_SUITE_P (Regions, BypassedStepTest, ::testing::ValuesIn (bypassedCases),
                          test_support::rowName);

struct CoupledCase
{
    const char* name;
    double u; // drive of the coupling capacitor
    double y; // capacitor voltage before the step
};

void PrintTo (const CoupledCase& c, std::ostream* os) { *os << c.name; }

const CoupledCase coupledCases[] = {
    { "negativeNode", -150.0, 50.0 },
    { "idle", 0.0, 0.0 },
    { "smallPositive", 3.0, 0.0 },
    { "gridConducting", 200.0, -200.0 },
};

class CoupledStepTest : public ::testing::TestWithParam<CoupledCase>
{
};

TEST_P (CoupledStepTest, SatisfiesNodeAndTriodeEquations)
{
    const CoupledCase c = GetParam();
    const double g = driver.cCoupling * 44100.0;
    SolveStats stats;
    const CoupledPoint p = solveCoupled (driver, g, c.u, c.y, { 0.0, 0.0, driver.bPlus }, stats);
    const double ig = gridCurrent (p.vNode, p.vCathode, driver.rGridStopper);
    const double ip = plateCurrent (p.vNode, p.vCathode, p.vPlate, driver.rGridStopper);
    // After the step the capacitor holds u - vNode, so its current is g times the change from y.
    // The leak resistor and the grid share that current.
    EXPECT_NEAR (g * (c.u - c.y - p.vNode), p.vNode / driver.rGridLeak + ig, 1e-12);
    EXPECT_NEAR ((driver.bPlus - p.vPlate) / driver.rPlate, ip, 1e-12);
    EXPECT_NEAR (p.vCathode / driver.rCathode, ip + ig, 1e-12);
}

INSTANTIATE_TEST_SUITE_P (Regions, CoupledStepTest, ::testing::ValuesIn (coupledCases),
                          test_support::rowName);
} // namespace

TEST (StageSolvers, UnbypassedTriodeSatisfiesItsEquations)
{
    for (double v : { -40.0, -2.0, 0.0, 0.7, 5.0, 40.0 })
    {
        const UnbypassedPoint p = solveUnbypassed (tube, 210.0, 100e3, 1.5e3, 68e3, diode, v);
        const double ip = plateCurrent (v, p.vCathode, p.vPlate, 68e3);
        EXPECT_NEAR ((210.0 - p.vPlate) / 100e3, ip, 1e-13) << "drive " << v;
        // iGrid comes from the solver, while plateCurrent works out its own grid current; the sum
        // closes only if the two agree.
        EXPECT_NEAR (p.vCathode / 1.5e3, ip + p.iGrid, 1e-13) << "drive " << v;
    }
}

TEST (StageSolvers, PowerTubeSatisfiesItsLoadLine)
{
    const PowerTubeStage s { { 8.7, 1.35, 1460.0, 48.0, 12.0 }, 335.0, 2165.7, -24.0, 10e3, diode };
    for (double x : { -250.0, -20.0, 0.0, 24.0, 250.0 })
    {
        const double vp = solvePowerTube (s, x);
        const double vs = s.vBias + x;
        // The cathode is at 0 V here, so the grid conducts once bias plus drive is positive. For x
        // = 250, vs is 226 and the divider leaves about 37.7 V at the grid.
        const double vg1 = vs - s.rSource * std::max (0.0, vs) / (s.rSource + diode);
        EXPECT_NEAR ((s.bPlus - vp) / s.rLoad, pentodeCurrent (s.tube, vg1, s.bPlus, vp).ip, 1e-12) << "drive " << x;
    }
}

// With a constant drive the bypass capacitor charges until it carries no
// current, so the stepped stage must settle on the operating point of the
// same stage with the capacitor left out.
TEST (StageSolvers, BypassedStageSettlesOnTheDcOperatingPoint)
{
    TableDefinition spec { "settle", TableKind::bypassed, { -40.0f, 40.0f, 3 }, { 0.0f, 2.0f, 3 } };
    spec.triode = preamp;
    for (double x : { -1.0, 0.0, 0.5, 3.0 })
    {
        double vk = 0.0;
        StageStep step {};
        for (int n = 0; n < 48000; ++n) // 1 s, 30 time constants
        {
            step = stepTwoAxisStage (spec, 48000.0, x, vk);
            // The new cathode voltage is the next step's capacitor state; without this feedback
            // each step would start from an empty capacitor.
            vk = step.nextState;
        }
        const UnbypassedPoint dc = solveUnbypassed (tube, preamp.bPlus, preamp.rPlate, preamp.rCathode,
                                                    preamp.rSource, diode, x);
        EXPECT_NEAR (vk, dc.vCathode, 1e-9) << "drive " << x;
        // The plate tolerance is wider than the cathode's because the tube amplifies a remaining
        // cathode error.
        EXPECT_NEAR (step.a, dc.vPlate, 1e-7) << "drive " << x;
    }
}
