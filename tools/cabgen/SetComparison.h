#pragma once

#include "CabinetAnalysis.h"

#include <array>
#include <string>
#include <vector>

// The embedded sets as a whole against close-miked guitar cabinets measured in 1/3-octave bands: where each set
// lies against the spread of real cabinets band by band, where the middle of the sets lies against the middle of
// real cabinets, how fast they ring out at 1..4 kHz, and how far each set lies from its nearest neighbour.
namespace tools::cabgen
{
// Per 1/3-octave band of CabinetFigures::envelopeCentresHz (the 1 kHz reference band holds 0): the median, the
// lowest and the highest level of real cabinets, dB re 1 kHz.
struct RealCabinetBands
{
    std::array<double, 22> medianDb, minDb, maxDb;
    double lowestBandHz, highestBandHz;             // every set's bands from .. to are checked against min..max
    double medianLowestBandHz, medianHighestBandHz; // the sets' median is checked against the real median
    double medianToleranceDb;
    int minSetsInside;                     // of the 35
    std::array<double, 3> medianDecay40Ms; // real cabinets: median 40 dB decay in the octaves at 1, 2, 4 kHz
    double maxMedianDecay40Ms;             // the sets' median in each of the three
    double minNearestNeighbourDb;          // real cabinets: none closer than 1.75 dB
};

extern const RealCabinetBands realCabinetBands;

// The RMS difference of two envelopes from 80 Hz to 10 kHz, each taken about its own mean level of the bands from
// 200 Hz to 5 kHz: how different two responses sound once their loudness is set alike.
double envelopeDistanceDb (const std::array<double, 22>& a, const std::array<double, 22>& b);

struct SetComparison
{
    std::vector<CabinetFigures> figures; // [set], at the default microphone position
    std::vector<double> nearestNeighbourDb;
    std::vector<int> nearestNeighbour;
    std::vector<bool> inside; // every band in range
    std::vector<std::string> failures;

    static SetComparison build (const std::vector<CabinetFigures>& atDefaultPosition);
    std::string text() const;
};
} // namespace tools::cabgen
