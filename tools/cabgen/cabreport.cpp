// cabreport: prints the acoustic figures of an embedded cabinet-response blob (as cabgen writes it) beside the
// ranges of real cabinets.
//
//   cabreport <blob file>
//
// Exit status 0 when every set lies inside the ranges, 1 when some do not, 2 when the file cannot be read.

#include "CabinetReport.h"
#include "Voicing.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

int main (int argc, char** argv)
{
    using namespace tools::cabgen;
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: cabreport <blob file>\n");
        return 2;
    }
    const size_t numValues = static_cast<size_t> (numCabinets) * numMicrophones * numArraysPerSet * numSamplesPerArray;
    std::ifstream in (argv[1], std::ios::binary);
    std::vector<unsigned char> bytes (numValues * 4);
    if (! in.read (reinterpret_cast<char*> (bytes.data()), static_cast<std::streamsize> (bytes.size())))
    {
        std::fprintf (stderr, "cabreport: cannot read %zu bytes from %s\n", bytes.size(), argv[1]);
        return 2;
    }
    std::vector<float> sets (numValues);
    for (size_t i = 0; i < numValues; ++i)
    {
        const std::uint32_t bits = static_cast<std::uint32_t> (bytes[4 * i]) | static_cast<std::uint32_t> (bytes[4 * i + 1]) << 8
                                   | static_cast<std::uint32_t> (bytes[4 * i + 2]) << 16
                                   | static_cast<std::uint32_t> (bytes[4 * i + 3]) << 24;
        std::memcpy (&sets[i], &bits, sizeof bits);
    }
    const auto report = CabinetReport::build (sets);
    std::fputs (report.text().c_str(), stdout);
    return report.failures.empty() ? 0 : 1;
}
