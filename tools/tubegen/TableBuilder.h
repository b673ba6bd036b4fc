#pragma once

#include "StageSolvers.h"
#include "TableDefinition.h"

#include <array>
#include <vector>

// Solves a table's circuit at every grid point, in double precision.

namespace tubegen
{

struct ExactTable
{
    std::vector<double> values;                   // one-axis tables
    std::array<std::vector<double>, 8> a;         // two-axis tables: output A per rate family
    std::array<std::vector<double>, 8> b;         // output B per rate family
    std::array<std::vector<double>, 8> nextState; // the state the reader carries on, per rate family
    SolveStats stats;
};

// The work is split into rows (one rate family and one x value each) that
// threads take in any order; each row warm-starts along y from a fixed first
// guess, so the result does not depend on the number of threads.
ExactTable buildExactTable (const TableDefinition& spec, int threads);

// One backward-Euler step of a two-axis stage at sample rate fs, for checks
// and for simulating a stage in time.
struct StageStep
{
    double a;
    double b;
    double nextState;
};
StageStep stepTwoAxisStage (const TableDefinition& spec, double fs, double x, double state);

} // namespace tubegen
