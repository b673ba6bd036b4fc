#pragma once

#include "CabinetAnalysis.h"
#include "SetComparison.h"

#include <string>
#include <vector>

namespace tools::cabgen
{
// The figures of every set at the centre of the cone (array 0: straight, near) and at the default microphone
// position of the product (straight, near, pad at 0.65909: axis 0.318, between arrays 0 and 1), the medians across
// the sets, the spread across cabinets per microphone and the sets against real cabinets band by band, as text;
// failures name the set.
struct CabinetReport
{
    std::vector<CabinetFigures> figures; // [set], array 0
    SetComparison atDefaultPosition;
    std::vector<double> farMinusNearLowEndDb; // per set and near array 0, 1, 2, 6, 7, 8
    std::vector<std::string> failures;

    // sets: 35 x 12 x 8192 samples as the blob holds them.
    static CabinetReport build (const std::vector<float>& sets);
    std::string text() const;
};
} // namespace tools::cabgen
