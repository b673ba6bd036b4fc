#include "data/amps/tubes/TubeTables.h"
#include "dsp/tubes/Tube1TableReader.h"
#include "dsp/tubes/Tube2TableReaderPCA.h"
#include "dsp/tubes/Tube2TableReaderPCA_VinVc.h"
#include "dsp/tubes/TubePP1SagBias.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>

using namespace amps::tubetables;

// Every embedded tube table read through the reader its stage uses, as the
// amplifier models will: finite output, plate voltages inside the supply, an
// inverting and amplifying small-signal response, and a state that settles.

namespace
{
const double twoPi = 2.0 * std::acos (-1.0);

struct HostRate
{
    const char* name;
    float rate;
    int factorIndex;
};

const HostRate hostRates[] = { { "Host44k1x1", 44100.0f, 0 }, { "Host48kx8", 48000.0f, 3 } };

// Runs a 1 kHz sine of the given amplitude (or silence) through the reader and
// returns the plate-voltage extremes and the in-phase gain around the rest value.
struct Run
{
    double minA = 1e300, maxA = -1e300;
    double correlation = 0.0; // sum of (A − rest) · input over sum of input²
    bool finite = true;
};

template <typename Reader>
Run drive (Reader& reader, double rate, double amplitude, double seconds, double restA)
{
    Run run;
    const int n = int (seconds * rate);
    double power = 0.0;
    for (int i = 0; i < n; ++i)
    {
        const double in = amplitude * std::sin (twoPi * 1000.0 * i / rate);
        double x = in;
        reader.processSample (x);
        run.finite = run.finite && std::isfinite (x);
        run.minA = std::min (run.minA, x);
        run.maxA = std::max (run.maxA, x);
        run.correlation += (x - restA) * in;
        power += in * in;
    }
    run.correlation = power > 0.0 ? run.correlation / power : 0.0;
    return run;
}

class TwoAxisThroughReaderTest : public ::testing::TestWithParam<std::tuple<const TwoAxisLayout*, HostRate>>
{
};

template <typename Reader>
void exercise (const TwoAxisLayout& layout, const HostRate& host)
{
    const TwoAxisTable t = get (layout);
    Reader reader;
    reader.setGrid (t.xMin, t.xMax, t.nx, t.yMin, t.yMax, t.ny);
    reader.setTables (t.componentsA, t.weightsA, t.meansA, t.componentsB, t.weightsB, t.meansB);
    reader.setSampleRate (host.rate);
    reader.setFactorIndex (host.factorIndex);
    reader.update();
    reader.clearState();
    const double rate = double (host.rate) * double (1 << host.factorIndex);

    // The models warm a channel up with 0.35 s of silence; after it the stage rests.
    drive (reader, rate, 0.0, 0.35, 0.0);
    double rest = 0.0;
    reader.processSample (rest);
    double again = 0.0;
    reader.processSample (again);
    ASSERT_TRUE (std::isfinite (rest));
    EXPECT_NEAR (again, rest, 1e-3) << "the stage has not settled after the warm-up";

    // Cut off at the most negative drive, the plate sits at (nearly) its supply.
    double cutoffA = t.xMin, cutoffState = 0.0;
    reader.lookup (cutoffA, cutoffState);
    EXPECT_GT (cutoffA, rest);

    // Small signal: an inverting stage with gain.
    const Run small = drive (reader, rate, 0.02 * t.xMax, 0.05, rest);
    EXPECT_TRUE (small.finite);
    EXPECT_LT (small.correlation, -1.0);

    // Full scale for a while: the plate stays between ground and its supply.
    const Run full = drive (reader, rate, t.xMax, 0.2, rest);
    EXPECT_TRUE (full.finite);
    EXPECT_GE (full.minA, 0.0);
    EXPECT_LE (full.maxA, cutoffA + 1e-3);

    // Back to silence, the stage returns to rest (grid current has charged the
    // coupling capacitors; 47 nF on 1 MΩ takes a second to discharge).
    drive (reader, rate, 0.0, 1.0, rest);
    double after = 0.0;
    reader.processSample (after);
    EXPECT_NEAR (after, rest, 0.05);
}

TEST_P (TwoAxisThroughReaderTest, GivesASensibleTriodeStage)
{
    const auto [layout, host] = GetParam();
    // Coupling-capacitor tables span a symmetric capacitor voltage; cathode tables start at 0.
    if (layout->yMin < 0.0f)
        exercise<dsp::Tube2TableReaderPCA_VinVc> (*layout, host);
    else
        exercise<dsp::Tube2TableReaderPCA> (*layout, host);
}

INSTANTIATE_TEST_SUITE_P (AllTables, TwoAxisThroughReaderTest,
                          ::testing::Combine (::testing::ValuesIn (twoAxisTables), ::testing::ValuesIn (hostRates)),
                          [] (const auto& info) {
                              return std::string (std::get<0> (info.param)->name) + "_" + std::get<1> (info.param).name;
                          });
} // namespace

TEST (TubeTablesThroughReaders, OneAxisCurvesFallAcrossTheirRangeAndClampOutside)
{
    for (const OneAxisLayout* l : oneAxisTables)
    {
        const OneAxisTable t = get (*l);
        dsp::Tube1TableReader reader;
        reader.setRange (t.inputMin, t.inputMax, t.numPoints);
        reader.setTable (t.table);
        reader.update();
        double previous = 1e300;
        int rises = 0;
        for (double x = t.inputMin - 20.0; x <= t.inputMax + 20.0; x += 0.0625)
        {
            double y = x;
            reader.processSample (y);
            ASSERT_TRUE (std::isfinite (y)) << l->name;
            rises += y > previous ? 1 : 0;
            previous = y;
        }
        EXPECT_EQ (rises, 0) << l->name;
        double below = t.inputMin - 100.0, above = t.inputMax + 100.0;
        reader.processSample (below);
        reader.processSample (above);
        EXPECT_EQ (below, double (t.table[0])) << l->name;
        EXPECT_EQ (above, double (t.table[t.numPoints - 1])) << l->name;
    }
}

// The power tubes as the power amps use them: push-pull with bias offset −4,
// bias range 20, sag limit 50.
TEST (TubeTablesThroughReaders, PowerTubesMakeAnOddPushPullStageSwingingNearlyTheSupply)
{
    for (const OneAxisLayout* l : { &mzk60PowerTube, &mzsqCh1PowerTube, &mzsqCh2PowerTube, &mzblCh1PowerTube,
                                    &mzblCh2PowerTube })
    {
        const OneAxisTable t = get (*l);
        dsp::TubePP1SagBias stage;
        stage.setRange (t.inputMin, t.inputMax, t.numPoints);
        stage.setTable (t.table);
        stage.setBiasOffset (-4.0f);
        stage.setBiasRange (20.0f);
        stage.setSagLimit (50.0f);
        stage.setSag (0.0f);
        stage.setBias (0.5f);
        stage.setSampleRate (48000.0f);
        stage.update();
        stage.clearState();

        const double supply = t.table[0];
        double previous = 1e300;
        for (double x = -250.0; x <= 250.0; x += 0.5)
        {
            double plus = x, minus = -x;
            stage.processSample (plus);
            stage.processSample (minus);
            EXPECT_NEAR (plus, -minus, 1e-9) << l->name << " at " << x;
            EXPECT_LE (plus, previous) << l->name << " at " << x;
            previous = plus;
        }
        double full = 250.0;
        stage.processSample (full);
        EXPECT_LT (full, -0.9 * supply) << l->name;
        EXPECT_GT (full, -supply) << l->name;
    }
}
