#include "data/dsp/cabinet/CabinetIrs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <string>
#include <vector>

// Checks of the generated cabinet data as a whole: the shape every array must have, and the acoustic relations
// between the arrays of a set that the module's blends rely on.
namespace
{
using namespace dsp::cabinet_irs;

constexpr int numArrays = numSets * numArraysPerSet;
constexpr double fs = sampleRateHz;

const float* arrayData (int set, int array) { return setData (set) + (size_t) array * numSamplesPerArray; }

// Goertzel power |X(f)|^2 of one array, in double.
double powerAt (const float* x, double frequency)
{
    const double w = 2.0 * M_PI * frequency / fs;
    const double c = 2.0 * std::cos (w);
    double s1 = 0.0, s2 = 0.0;
    for (int n = 0; n < numSamplesPerArray; ++n)
    {
        const double s0 = x[n] + c * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return s1 * s1 + s2 * s2 - c * s1 * s2;
}

struct ArrayStats
{
    bool finite = true;
    int peakIndex = 0;
    float peakValue = 0.0f;
    double minusSixtySeconds = 0.0; // last sample at or above peak - 60 dB
    double highShare = 0.0;         // 4..12 kHz against 0.2..3.8 kHz, on a 200 Hz grid
    double centroidHz = 0.0;        // power-weighted mean frequency over the same grid
    double tailShare = 0.0;         // energy from 10 ms after the peak on
    double above20kDb = 0.0;        // worst of a few spot frequencies above 20 kHz, against 1 kHz
};

ArrayStats measure (const float* x)
{
    ArrayStats s;
    for (int n = 0; n < numSamplesPerArray; ++n)
    {
        s.finite = s.finite && std::isfinite (x[n]);
        if (std::fabs (x[n]) > std::fabs (s.peakValue))
        {
            s.peakValue = x[n];
            s.peakIndex = n;
        }
    }
    const double threshold = std::fabs (s.peakValue) * 1.0e-3;
    int last = 0;
    double total = 0.0, tail = 0.0;
    for (int n = 0; n < numSamplesPerArray; ++n)
    {
        if (std::fabs (x[n]) >= threshold)
            last = n;
        const double e = (double) x[n] * x[n];
        total += e;
        if (n >= s.peakIndex + (int) (0.010 * fs))
            tail += e;
    }
    s.minusSixtySeconds = last / fs;
    s.tailShare = tail / total;

    double low = 0.0, high = 0.0, moment = 0.0;
    for (double f = 200.0; f <= 12000.0; f += 200.0)
    {
        const double p = powerAt (x, f);
        (f < 4000.0 ? low : high) += p;
        moment += f * p;
    }
    s.highShare = high / low;
    s.centroidHz = moment / (low + high);

    const double reference = powerAt (x, 1000.0);
    double worst = 0.0;
    for (double f : { 20500.0, 24000.0, 30000.0, 40000.0, 47000.0 })
        worst = std::max (worst, powerAt (x, f));
    s.above20kDb = 10.0 * std::log10 (worst / reference);
    return s;
}

class CabinetIrsData : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        stats.resize (numArrays);
        for (int set = 0; set < numSets; ++set)
            for (int a = 0; a < numArraysPerSet; ++a)
                stats[(size_t) (set * numArraysPerSet + a)] = measure (arrayData (set, a));
    }

    static const ArrayStats& at (int set, int array) { return stats[(size_t) (set * numArraysPerSet + array)]; }

    static std::string where (int set, int array)
    {
        return "set " + std::to_string (set) + " array " + std::to_string (array);
    }

    static std::vector<ArrayStats> stats;
};

std::vector<ArrayStats> CabinetIrsData::stats;

TEST (CabinetIrs, HoldsThirtyFiveSetsAndNothingBeyond)
{
    for (int set = 0; set < numSets; ++set)
        EXPECT_NE (setData (set), nullptr) << set;
    EXPECT_EQ (setData (-1), nullptr);
    EXPECT_EQ (setData (numSets), nullptr);
    EXPECT_EQ (setData (1) - setData (0), numSamplesPerSet);
}

TEST_F (CabinetIrsData, EveryArrayIsFiniteWithAPositiveMainPeakNearSample40)
{
    int atFortyWithNominalPeak = 0;
    for (int set = 0; set < numSets; ++set)
        for (int a = 0; a < numArraysPerSet; ++a)
        {
            const auto& s = at (set, a);
            EXPECT_TRUE (s.finite) << where (set, a);
            EXPECT_GE (s.peakIndex, 38) << where (set, a);
            EXPECT_LE (s.peakIndex, 59) << where (set, a);
            EXPECT_GT (s.peakValue, 0.88f) << where (set, a);
            EXPECT_LT (s.peakValue, 1.0f) << where (set, a);
            if (s.peakIndex == 40 && s.peakValue == 0.966f)
                ++atFortyWithNominalPeak;
        }
    EXPECT_GE (atFortyWithNominalPeak, numArrays * 9 / 10);
}

// The last sample at or above -60 dB re the peak: the far microphone hears the room's tail to 50..85 ms; the near
// one, 2.5 cm from the grille, hears it only faintly, and its energy has decayed by 60 dB within 38..66 ms as a
// close-miked cabinet's does, so its last sample above -60 dB comes from 30 ms on.
TEST_F (CabinetIrsData, DecayStaysAboveMinus60DbForAbout30To85MsNearAnd50To85MsFar)
{
    for (int set = 0; set < numSets; ++set)
        for (int a = 0; a < numArraysPerSet; ++a)
        {
            const bool far = (a % 6) >= 3;
            EXPECT_GE (at (set, a).minusSixtySeconds, far ? 0.050 : 0.030) << where (set, a);
            EXPECT_LE (at (set, a).minusSixtySeconds, 0.085) << where (set, a);
        }
}

TEST_F (CabinetIrsData, NothingAbove20kHz)
{
    for (int set = 0; set < numSets; ++set)
        for (int a = 0; a < numArraysPerSet; ++a)
            EXPECT_LT (at (set, a).above20kDb, -50.0) << where (set, a);
}

TEST_F (CabinetIrsData, AngledIsDarkerAbove4kHzThanStraight)
{
    for (int set = 0; set < numSets; ++set)
        for (int a = 0; a < 6; ++a)
            EXPECT_LT (at (set, a + 6).highShare, at (set, a).highShare * 0.9) << where (set, a);
}

TEST_F (CabinetIrsData, AxisMiddleLiesTonallyBetweenCentreAndEdge)
{
    for (int set = 0; set < numSets; ++set)
        for (int first : { 0, 3, 6, 9 })
        {
            const double centre = at (set, first).centroidHz, middle = at (set, first + 1).centroidHz,
                         edge = at (set, first + 2).centroidHz;
            EXPECT_LT (edge, middle) << where (set, first);
            EXPECT_LT (middle, centre) << where (set, first);
        }
}

TEST_F (CabinetIrsData, FarHasMoreTailThanNear)
{
    for (int set = 0; set < numSets; ++set)
        for (int near : { 0, 1, 2, 6, 7, 8 })
            EXPECT_GT (at (set, near + 3).tailShare, at (set, near).tailShare * 1.5) << where (set, near);
}

TEST (CabinetIrs, AllSetsAreDistinct)
{
    std::array<double, numSets> energy {};
    for (int set = 0; set < numSets; ++set)
        for (int n = 0; n < numSamplesPerSet; ++n)
            energy[(size_t) set] += (double) setData (set)[n] * setData (set)[n];

    for (int a = 0; a < numSets; ++a)
        for (int b = a + 1; b < numSets; ++b)
        {
            double difference = 0.0;
            for (int n = 0; n < numSamplesPerSet; ++n)
            {
                const double d = (double) setData (a)[n] - setData (b)[n];
                difference += d * d;
            }
            EXPECT_GT (difference, 0.003 * std::min (energy[(size_t) a], energy[(size_t) b])) << a << " vs " << b;
        }
}

// At its defaults the cabinet hands 0.5 x array 0 of set 0 to the convolution (both microphones on set 0,
// centre, near, mixed 0.5 / 0.5 at level 0.5) and scales the output by 0.2.
TEST (CabinetIrs, DefaultMixLandsNearUnityAt1kHz)
{
    const double gainDb = 10.0 * std::log10 (powerAt (arrayData (0, 0), 1000.0)) + 20.0 * std::log10 (0.5 * 0.2);
    EXPECT_NEAR (gainDb, 0.0, 4.0);
}
} // namespace
