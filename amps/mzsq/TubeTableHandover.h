#pragma once

#include "data/amps/tubes/TubeTables.h"
#include "dsp/tubes/Tube1TableReader.h"
#include "dsp/tubes/Tube2TableReaderPCA.h"

namespace amps::mzsq
{
/** [control thread, while the model is built] Points a reader at one of the embedded tube tables
    with its bounds. Nothing is copied: the readers read the constant data in place, so every
    model instance shares one copy of the tables. */
inline void handTable (dsp::Tube1TableReader& reader, const tubetables::OneAxisLayout& layout)
{
    const auto table = tubetables::get (layout);
    reader.setRange (table.inputMin, table.inputMax, table.numPoints);
    reader.setTable (table.table);
}

inline void handTable (dsp::Tube2TableReaderPCA& reader, const tubetables::TwoAxisLayout& layout)
{
    const auto table = tubetables::get (layout);
    reader.setGrid (table.xMin, table.xMax, table.nx, table.yMin, table.yMax, table.ny);
    reader.setTables (table.componentsA, table.weightsA, table.meansA, table.componentsB, table.weightsB,
                      table.meansB);
}
} // namespace amps::mzsq
