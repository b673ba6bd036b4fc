#pragma once

#include "Pca.h"
#include "TableBuilder.h"

#include <string>
#include <vector>

// The checks every embedded table must pass before anything links against
// it, and the figures they measured.

namespace tubegen
{

struct TableReport
{
    std::vector<std::string> failures;
    std::vector<double> anchorValues; // one-axis tables: the table at each anchor input
    std::array<double, 3> curve {};   // one-axis tables: first, middle and last point
    std::array<float, 8> meansA {};
    std::array<float, 8> meansB {};
    double pcaErrorA = 0.0; // max |reconstruction − exact| of output A, volts
    double pcaErrorB = 0.0;
    double eigenRatioA = 0.0; // λ1 / λ3: how far the dropped components lie below
    double eigenRatioB = 0.0;
    double minSlope = 0.0; // min and max of d(next state)/dy
    double maxSlope = 0.0;
    double quiescentFraction = -1.0; // bypassed tables: cathode voltage at rest, of the y range
    double driveFraction = -1.0;     // ... and its peak under a sustained full-scale 1 kHz sine
    SolveStats stats;
    double seconds = 0.0;
};

// One-axis tables: monotone falling curve, anchors, finiteness, size.
void checkOneAxis (const TableDefinition& spec, const std::vector<float>& data, TableReport& report);

// Two-axis tables: PCA error against the exact tables, per-rate means,
// contractive state map, cathode drive range, finiteness, size.
void checkTwoAxis (const TableDefinition& spec, const ExactTable& exact, const PcaBlocks& a, const PcaBlocks& b,
                   const std::vector<float>& data, TableReport& report);

} // namespace tubegen
