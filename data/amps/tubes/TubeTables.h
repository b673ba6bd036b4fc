#pragma once

#include "data/amps/tubes/TubeTableLayout.h"

#include <cstddef>

// The embedded tube tables, read in place: the readers point straight into
// this constant data and nothing is copied per model instance.

namespace amps::tubetables
{

// [any thread] The embedded floats (little-endian, 64-byte aligned) and their count.
const float* blob() noexcept;
std::size_t blobSize() noexcept;

struct OneAxisTable
{
    const float* table;
    float inputMin;
    float inputMax;
    int numPoints;
};

struct TwoAxisTable
{
    const float* componentsA;
    const float* weightsA;
    const float* meansA;
    const float* componentsB;
    const float* weightsB;
    const float* meansB;
    float xMin, xMax;
    int nx;
    float yMin, yMax;
    int ny;
};

// [any thread] Pointers and bounds of one table, ready for setRange / setTable
// and setGrid / setTables.
inline OneAxisTable get (const OneAxisLayout& l) noexcept
{
    return { blob() + l.table, l.inputMin, l.inputMax, l.numPoints };
}

inline TwoAxisTable get (const TwoAxisLayout& l) noexcept
{
    const float* b = blob();
    return { b + l.componentsA, b + l.weightsA, b + l.meansA, b + l.componentsB, b + l.weightsB, b + l.meansB,
             l.xMin, l.xMax, l.nx, l.yMin, l.yMax, l.ny };
}

} // namespace amps::tubetables
