#pragma once

#include "StageCircuits.h"

#include <array>
#include <cstddef>
#include <vector>

// What each embedded tube table is: its stage circuit, its axes and the
// figures the build checks it against.

namespace tubegen
{

enum class TableKind
{
    triode,   // one axis: unbypassed triode, drive -> plate voltage
    bypassed, // two axes: drive, cathode-capacitor voltage -> plate, new cathode voltage
    coupled,  // two axes: coupling-capacitor drive, capacitor voltage -> plate, grid node
    powerTube // one axis: drive relative to the bias -> plate voltage of one side
};

// The sample-rate families the two-axis tables are computed for, in the
// order of their weights and means.
inline constexpr std::array<double, 8> familyRatesHz { 44100.0, 48000.0, 88200.0, 96000.0,
                                                       176400.0, 192000.0, 352800.0, 384000.0 };

struct Axis
{
    float min;
    float max;
    int points;

    double at (int i) const noexcept
    {
        return double (min) + double (i) * (double (max) - double (min)) / double (points - 1);
    }
};

// A check of a table's grid mean against an expected value (per rate family
// for two-axis tables).
struct MeanCheck
{
    bool enabled = false;
    double lo = 0.0;
    double hi = 0.0;
    bool hiOpen = false; // the mean must stay below hi

    bool accepts (double m) const noexcept { return m >= lo && (hiOpen ? m < hi : m <= hi); }
};

// A pinned value of a one-axis table.
struct Anchor
{
    double input;
    double value;
    double tolerance;
};

struct TableDefinition
{
    const char* name;
    TableKind kind;
    Axis x;
    Axis y;                        // points == 0 for one-axis tables
    TriodeStage triode {};         // triode and bypassed tables
    CoupledTriodeStage coupled {}; // coupled tables
    PowerTubeStage power {};       // power-tube tables
    MeanCheck meanA {};
    MeanCheck meanB {};
    std::vector<Anchor> anchors {};

    bool twoAxis() const noexcept { return kind == TableKind::bypassed || kind == TableKind::coupled; }

    // Floats of the embedded table: the one-axis curve, or for each output the
    // two component grids, 16 weights and 8 means.
    std::size_t floatCount() const noexcept
    {
        if (! twoAxis())
            return std::size_t (x.points);
        return 2 * (2 * std::size_t (x.points) * std::size_t (y.points) + 24);
    }
};

// All tables, in the order of the blob: MZK60, MZSQ, MZBL, each in the order
// its model hands them to its readers.
const std::vector<TableDefinition>& tableDefinitions();

} // namespace tubegen
