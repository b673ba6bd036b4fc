#pragma once

#include "CabinetAnalysis.h"

#include <string>
#include <vector>

namespace tools::cabgen
{
// The figures of every set at the module's defaults (array 0: straight, near, centre of the cone), the medians
// across the sets and the spread across cabinets per microphone, as text; failures name the set.
struct CabinetReport
{
    std::vector<CabinetFigures> figures; // [set]
    std::vector<std::string> failures;

    // sets: 35 x 12 x 8192 samples as the blob holds them.
    static CabinetReport build (const std::vector<float>& sets);
    std::string text() const;
};
} // namespace tools::cabgen
