#pragma once

#include "StageCircuits.h"

// Operating-point solvers for the four stage kinds. Capacitors enter through
// their backward-Euler conductance g = C / dt: i = g·(v_new − v_old).
// Every solver works in double precision; the Newton iterations are guarded by
// a bracket, so each returns the unique root of its monotone equations.

namespace tubegen
{

struct SolveStats
{
    long long points = 0;
    long long newtonIterations = 0;
    long long fallbacks = 0; // points where the plain Newton iteration gave up

    void add (const SolveStats& other) noexcept
    {
        points += other.points;
        newtonIterations += other.newtonIterations;
        fallbacks += other.fallbacks;
    }
};

// Unbypassed triode driven by vIn through rSeries (grid diode rDiode).
struct UnbypassedPoint
{
    double vPlate;
    double vCathode;
    double iGrid;
};
UnbypassedPoint solveUnbypassed (const TriodeParams& tube, double bPlus, double rPlate, double rCathode,
                                 double rSeries, double rDiode, double vIn) noexcept;

// Triode with bypassed cathode: one backward-Euler step of the cathode
// capacitor from vCathodeOld with drive x.
struct BypassedPoint
{
    double vPlate;
    double vCathode;
};
BypassedPoint solveBypassed (const TriodeStage& stage, double g, double x, double vCathodeOld,
                             const BypassedPoint& warm, SolveStats& stats) noexcept;

// Coupling capacitor into a triode: one backward-Euler step from the
// capacitor voltage vCapOld with drive u. vNode is the grid-node voltage, so
// the new capacitor voltage is u − vNode.
struct CoupledPoint
{
    double vNode;
    double vCathode;
    double vPlate;
};
CoupledPoint solveCoupled (const CoupledTriodeStage& stage, double g, double u, double vCapOld,
                           const CoupledPoint& warm, SolveStats& stats) noexcept;

// Plate voltage of one power tube at drive x (relative to its bias).
double solvePowerTube (const PowerTubeStage& stage, double x) noexcept;

} // namespace tubegen
