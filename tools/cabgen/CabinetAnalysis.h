#pragma once

#include "ComplexFft.h"

#include <array>
#include <string>
#include <vector>

// What a listener and a measurement microphone notice in a close-miked cabinet response, measured the way
// published cabinet measurements are read: a 1/3-octave envelope relative to 1 kHz, the fine structure of a
// 1/24-octave view about that envelope, and decay times from Schroeder's backward-integrated energy.
namespace tools::cabgen
{
struct CabinetFigures
{
    static constexpr std::array<double, 22> envelopeCentresHz { 80.0, 100.0, 125.0, 160.0, 200.0, 250.0, 315.0,
                                                                400.0, 500.0, 630.0, 800.0, 1000.0, 1250.0,
                                                                1600.0, 2000.0, 2500.0, 3150.0, 4000.0, 5000.0,
                                                                6300.0, 8000.0, 10000.0 };
    static constexpr size_t referenceBand = 11; // 1 kHz
    std::array<double, 22> envelopeDb {};       // 1/3-octave band levels re the 1 kHz band

    double at630Db = 0.0, at1250Db = 0.0; // from the envelope
    double at5kDb = 0.0, at6k3Db = 0.0, at8kDb = 0.0;
    double lowEndDb = 0.0;    // mean of the 80, 100 and 125 Hz bands
    double presenceDb = 0.0;  // highest 1/3-octave level between 2 and 4 kHz
    double rippleStdDb = 0.0; // 1/24-octave level about the 1/3-octave trend, 200 Hz..5 kHz
    double ripplePeakToPeakDb = 0.0;
    double deepestNotchDb = 0.0;        // lowest point of that fine structure (negative)
    std::array<double, 4> decay40Ms {}; // 40 dB of energy decay in the octave bands 500 Hz, 1, 2, 4 kHz
    double energyMinus60Ms = 0.0;       // broadband energy decay reaches -60 dB
};

// The ranges of real close-miked guitar cabinets that every generated set must fall into.
struct RealCabinetRanges
{
    double min5kDb, max5kDb, min6k3Db, max6k3Db, min8kDb, max8kDb;
    double min630Db, max630Db, min1250Db, max1250Db;
    double minPresenceDb, maxPresenceDb;
    double minLowEndDb, maxLowEndDb;
    double minRippleStdDb, maxRippleStdDb, minRipplePeakToPeakDb, maxRipplePeakToPeakDb;
    double minNotchDb, maxNotchDb; // deepest notch, e.g. -17 .. -3
    double minDecay40Ms, maxDecay40Ms;
    double minEnergyMinus60Ms, maxEnergyMinus60Ms;
};

extern const RealCabinetRanges realCabinetRanges;

class CabinetAnalysis
{
public:
    CabinetAnalysis (double sampleRateHz, int length);

    CabinetFigures measure (const std::vector<float>& response) const;

    // Failed checks as readable lines, empty when the figures lie inside every range.
    static std::vector<std::string> outsideRanges (const CabinetFigures& figures, const RealCabinetRanges& ranges);

private:
    double bandLevelDb (const std::vector<double>& power, double lowHz, double highHz) const;
    double octaveDecay40Ms (const std::vector<float>& response, double centreHz) const;

    double sampleRate;
    int length;
    ComplexFft fft;
};
} // namespace tools::cabgen
