#include "TableBuilder.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

namespace tubegen
{
namespace
{
    double conductance (const TableDefinition& spec, double fs) noexcept
    {
        return (spec.kind == TableKind::bypassed ? spec.triode.cCathode : spec.coupled.cCoupling) * fs;
    }

    // One grid point of a two-axis table: the solver's state doubles as the warm
    // start of the next point.
    struct PointSolution
    {
        BypassedPoint bypassed;
        CoupledPoint coupled;
    };

    PointSolution coldStart (const TableDefinition& spec)
    {
        return { { spec.triode.bPlus, spec.y.at (0) }, { 0.0, 0.0, spec.coupled.bPlus } };
    }

    void solvePoint (const TableDefinition& spec, ExactTable& t, int r, int ix, int iy, PointSolution& warm, SolveStats& stats)
    {
        const double g = conductance (spec, familyRatesHz[size_t (r)]);
        const double x = spec.x.at (ix);
        const double y = spec.y.at (iy);
        const size_t at = size_t (ix) * size_t (spec.y.points) + size_t (iy);
        if (spec.kind == TableKind::bypassed)
        {
            warm.bypassed = solveBypassed (spec.triode, g, x, y, warm.bypassed, stats);
            t.a[size_t (r)][at] = warm.bypassed.vPlate;
            t.b[size_t (r)][at] = warm.bypassed.vCathode;
            t.nextState[size_t (r)][at] = warm.bypassed.vCathode;
            return;
        }
        warm.coupled = solveCoupled (spec.coupled, g, x, y, warm.coupled, stats);
        t.a[size_t (r)][at] = warm.coupled.vPlate;
        t.b[size_t (r)][at] = warm.coupled.vNode;
        t.nextState[size_t (r)][at] = x - warm.coupled.vNode;
    }

    // Runs job(index, stats) for every index on the given number of threads.
    template <typename Job>
    SolveStats parallelFor (int count, int threads, Job&& job)
    {
        SolveStats total;
        std::atomic<int> next { 0 };
        std::mutex statsLock;
        auto worker = [&] {
            SolveStats local;
            for (int i = next.fetch_add (1); i < count; i = next.fetch_add (1))
                job (i, local);
            const std::lock_guard<std::mutex> lock (statsLock);
            total.add (local); // integer sums: the order does not matter
        };
        std::vector<std::thread> pool;
        for (int i = 1; i < std::min (threads, count); ++i)
            pool.emplace_back (worker);
        worker();
        for (auto& th : pool)
            th.join();
        return total;
    }

    double solveOneAxisPoint (const TableDefinition& spec, double x)
    {
        if (spec.kind == TableKind::triode)
        {
            const TriodeStage& s = spec.triode;
            return solveUnbypassed (s.tube, s.bPlus, s.rPlate, s.rCathode, s.rSource, s.rGridDiode, x).vPlate;
        }
        return solvePowerTube (spec.power, x);
    }
} // namespace

ExactTable buildExactTable (const TableDefinition& spec, int threads)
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

    // Pass 1, one job per rate family: the first column (lowest y) along x, each
    // point warm-started from its neighbour. Pass 2, one job per row: along y
    // from that first point. Every chain is fixed in advance, so the values do
    // not depend on how the jobs fall to the threads.
    const int nx = spec.x.points;
    const int families = int (familyRatesHz.size());
    std::vector<PointSolution> seeds (size_t (families) * size_t (nx));
    t.stats.add (parallelFor (families, threads, [&] (int r, SolveStats& stats) {
        PointSolution warm = coldStart (spec);
        for (int ix = 0; ix < nx; ++ix)
        {
            solvePoint (spec, t, r, ix, 0, warm, stats);
            seeds[size_t (r) * size_t (nx) + size_t (ix)] = warm;
        }
    }));
    t.stats.add (parallelFor (families * nx, threads, [&] (int job, SolveStats& stats) {
        PointSolution warm = seeds[size_t (job)];
        for (int iy = 1; iy < spec.y.points; ++iy)
            solvePoint (spec, t, job / nx, job % nx, iy, warm, stats);
    }));
    return t;
}

StageStep stepTwoAxisStage (const TableDefinition& spec, double fs, double x, double state)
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
