#pragma once

#include "TableChecks.h"

#include <string>
#include <vector>

// Builds the embedded form of every table and lays the tables out in one blob.

namespace tubegen
{

struct BuiltTable
{
    std::vector<float> data; // the table's floats in embedded order
    TableReport report;
};

// Solves, compresses and checks one table.
BuiltTable buildTable (const TableDefinition& spec, int threads);

// Start of each table in the blob, in floats: every table starts on a
// 64-byte boundary so that the readers' blocks stay cache-line aligned.
struct BlobLayout
{
    std::vector<std::size_t> offsets;
    std::size_t totalFloats = 0;
};
BlobLayout layoutBlob (const std::vector<TableDefinition>& specs);

// The blob as little-endian IEEE single-precision floats.
std::vector<unsigned char> blobBytes (const BlobLayout& layout, const std::vector<BuiltTable>& tables);

// The C++ header with every table's bounds, grid sizes and block offsets.
std::string layoutHeader (const std::vector<TableDefinition>& specs, const BlobLayout& layout);

} // namespace tubegen
