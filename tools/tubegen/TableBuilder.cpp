#include "TableBuilder.h"

#include <atomic>
#include <mutex>
#include <thread>

namespace tubegen
{
namespace
{
double conductance (const TableSpec& spec, double fs) noexcept
{
    return (spec.kind == TableKind::bypassed ? spec.triode.cCathode : spec.coupled.cCoupling) * fs;
}

// Fills one row (rate family r, input index ix) of a two-axis table.
void solveRow (const TableSpec& spec, ExactTable& t, int r, int ix, SolveStats& stats)
{
    const double g = conductance (spec, familyRatesHz[size_t (r)]);
    const double x = spec.x.at (ix);
    const int ny = spec.y.points;
    const size_t row = size_t (ix) * size_t (ny);
    auto& a = t.a[size_t (r)];
    auto& b = t.b[size_t (r)];
    auto& next = t.nextState[size_t (r)];

    if (spec.kind == TableKind::bypassed)
    {
        BypassedPoint warm { spec.triode.bPlus, spec.y.at (0) };
        for (int iy = 0; iy < ny; ++iy)
        {
            const double y = spec.y.at (iy);
            warm = solveBypassed (spec.triode, g, x, y, warm, stats);
            a[row + size_t (iy)] = warm.vPlate;
            b[row + size_t (iy)] = warm.vCathode;
            next[row + size_t (iy)] = warm.vCathode;
        }
        return;
    }

    CoupledPoint warm { 0.0, 0.0, spec.coupled.bPlus };
    for (int iy = 0; iy < ny; ++iy)
    {
        const double y = spec.y.at (iy);
        warm = solveCoupled (spec.coupled, g, x, y, warm, stats);
        a[row + size_t (iy)] = warm.vPlate;
        b[row + size_t (iy)] = warm.vNode;
        next[row + size_t (iy)] = x - warm.vNode;
    }
}

double solveOneAxisPoint (const TableSpec& spec, double x)
{
    if (spec.kind == TableKind::triode)
    {
        const TriodeStage& s = spec.triode;
        return solveUnbypassed (s.tube, s.bPlus, s.rPlate, s.rCathode, s.rSource, s.rGridDiode, x).vPlate;
    }
    return solvePowerTube (spec.power, x);
}
} // namespace

ExactTable buildExactTable (const TableSpec& spec, int threads)
{
    ExactTable t;
    if (! spec.twoAxis())
    {
        t.values.resize (size_t (spec.x.points));
        for (int i = 0; i < spec.x.points; ++i)
            t.values[size_t (i)] = solveOneAxisPoint (spec, spec.x.at (i));
        t.stats.points = spec.x.points;
        return t;
    }

    const size_t plane = size_t (spec.x.points) * size_t (spec.y.points);
    for (size_t r = 0; r < familyRatesHz.size(); ++r)
    {
        t.a[r].assign (plane, 0.0);
        t.b[r].assign (plane, 0.0);
        t.nextState[r].assign (plane, 0.0);
    }

    const int rows = int (familyRatesHz.size()) * spec.x.points;
    std::atomic<int> nextRow { 0 };
    std::mutex statsLock;
    auto worker = [&]
    {
        SolveStats local;
        for (int job = nextRow.fetch_add (1); job < rows; job = nextRow.fetch_add (1))
            solveRow (spec, t, job / spec.x.points, job % spec.x.points, local);
        const std::lock_guard<std::mutex> lock (statsLock);
        t.stats.add (local);    // integer sums: the order does not matter
    };

    std::vector<std::thread> pool;
    for (int i = 1; i < threads; ++i)
        pool.emplace_back (worker);
    worker();
    for (auto& th : pool)
        th.join();
    return t;
}

StageStep stepTwoAxisStage (const TableSpec& spec, double fs, double x, double state)
{
    SolveStats stats;
    const double g = conductance (spec, fs);
    if (spec.kind == TableKind::bypassed)
    {
        const BypassedPoint p = solveBypassed (spec.triode, g, x, state, { spec.triode.bPlus, state }, stats);
        return { p.vPlate, p.vCathode, p.vCathode };
    }
    const CoupledPoint p = solveCoupled (spec.coupled, g, x, state, { 0.0, 0.0, spec.coupled.bPlus }, stats);
    return { p.vPlate, p.vNode, x - p.vNode };
}

} // namespace tubegen
