#include "data/amps/tubes/TubeTables.h"
#include "tools/tubegen/TableDefinition.h"
#include "tools/tubegen/TubeTableSet.h"
#include "tests/support/RowName.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>

using namespace amps::tubetables;

// The tables as the amplifier models receive them: bounds and point counts of
// the model descriptions, the quoted transfer values and means, and the
// properties the readers rely on, all read from the embedded blob.

namespace
{
struct Bounds
{
    const char* name;
    float xMin, xMax;
    int nx;
    float yMin, yMax;
    int ny; // 0: one-axis table
};

// In the order the models hand the tables to their readers.
const Bounds expectedBounds[] = {
    { "mzk60Ch1PreampTube1", -40, 40, 2049, 0, 0, 0 },
    { "mzk60Ch2PreampTube1", -40, 40, 2049, 0, 2, 129 },
    { "mzk60Ch1PreampTube2", -120, 120, 2049, 0, 15, 129 },
    { "mzk60Ch2PreampTube2", -120, 120, 2049, 0, 15, 129 },
    { "mzk60Ch1PowerStage", -200, 200, 513, -200, 200, 513 },
    { "mzk60Ch2PowerStage", -200, 200, 513, -200, 200, 513 },
    { "mzk60PowerTube", -250, 250, 2049, 0, 0, 0 },
    { "mzsqCh1Preamp1", -40, 40, 2049, 0, 2, 129 },
    { "mzsqCh1Preamp2", -120, 120, 2049, 0, 10, 129 },
    { "mzsqCh1Preamp3", -160, 160, 2049, 0, 6, 129 },
    { "mzsqCh1PowerStage", -260, 260, 513, -260, 260, 513 },
    { "mzsqCh1PowerTube", -250, 250, 2049, 0, 0, 0 },
    { "mzsqCh2Preamp1", -40, 40, 2049, 0, 2, 129 },
    { "mzsqCh2Preamp2", -160, 160, 2049, 0, 18, 129 },
    { "mzsqCh2Preamp3", -180, 180, 2049, 0, 10, 129 },
    { "mzsqCh2PowerStage", -280, 280, 513, -280, 280, 513 },
    { "mzsqCh2PowerTube", -250, 250, 2049, 0, 0, 0 },
    { "mzblCh1Preamp1", -40, 40, 2049, 0, 2, 129 },
    { "mzblCh1Preamp2", -140, 140, 2049, 0, 6, 129 },
    { "mzblCh1Preamp3", -180, 180, 2049, 0, 10, 129 },
    { "mzblCh1Preamp4", -180, 180, 513, -180, 180, 513 },
    { "mzblCh1PowerStage", -200, 200, 513, -200, 200, 513 },
    { "mzblCh1PowerTube", -250, 250, 2049, 0, 0, 0 },
    { "mzblCh2Preamp1", -40, 40, 2049, 0, 2, 129 },
    { "mzblCh2Preamp2", -140, 140, 2049, 0, 6, 129 },
    { "mzblCh2Preamp3", -180, 180, 2049, 0, 12, 129 },
    { "mzblCh2Preamp4", -180, 180, 513, -180, 180, 513 },
    { "mzblCh2PowerStage", -220, 220, 513, -220, 220, 513 },
    { "mzblCh2PowerTube", -250, 250, 2049, 0, 0, 0 },
};

const OneAxisLayout* findOneAxis (const std::string& name)
{
    for (const OneAxisLayout* t : oneAxisTables)
        if (name == t->name)
            return t;
    return nullptr;
}

const TwoAxisLayout* findTwoAxis (const std::string& name)
{
    for (const TwoAxisLayout* t : twoAxisTables)
        if (name == t->name)
            return t;
    return nullptr;
}

// Per-rate table of one output, reconstructed as the readers do (single precision).
float value (const float* c, const float* w, const float* m, std::size_t plane, std::size_t g, int r)
{
    return c[g] * w[r] + c[plane + g] * w[8 + r] + m[r];
}

// Grid mean of the reconstructed per-rate table, independent of the stored means
// except through the reconstruction itself.
double gridMean (const float* c, const float* w, const float* m, std::size_t plane, int r)
{
    double sum = 0.0;
    for (std::size_t g = 0; g < plane; ++g)
        sum += value (c, w, m, plane, g, r);
    return sum / double (plane);
}
} // namespace

TEST (EmbeddedTubeTables, BoundsAndSizesAreThoseOfTheModels)
{
    ASSERT_EQ (std::size (oneAxisTables) + std::size (twoAxisTables), std::size (expectedBounds));
    std::size_t end = 0;
    for (const Bounds& e : expectedBounds)
    {
        SCOPED_TRACE (e.name);
        if (e.ny == 0)
        {
            const OneAxisLayout* t = findOneAxis (e.name);
            ASSERT_NE (t, nullptr);
            EXPECT_EQ (t->inputMin, e.xMin);
            EXPECT_EQ (t->inputMax, e.xMax);
            EXPECT_EQ (t->numPoints, e.nx);
            EXPECT_GE (t->table, end);
            EXPECT_EQ (t->table % 16, 0u);
            end = t->table + std::size_t (t->numPoints);
            continue;
        }
        const TwoAxisLayout* t = findTwoAxis (e.name);
        ASSERT_NE (t, nullptr);
        EXPECT_EQ (t->xMin, e.xMin);
        EXPECT_EQ (t->xMax, e.xMax);
        EXPECT_EQ (t->nx, e.nx);
        EXPECT_EQ (t->yMin, e.yMin);
        EXPECT_EQ (t->yMax, e.yMax);
        EXPECT_EQ (t->ny, e.ny);
        // Output A's components, 16 weights and 8 means, then output B's: 2·nx·ny + 24 floats each.
        const std::size_t plane = std::size_t (e.nx) * std::size_t (e.ny);
        EXPECT_GE (t->componentsA, end);
        EXPECT_EQ (t->componentsA % 16, 0u);
        EXPECT_EQ (t->weightsA, t->componentsA + 2 * plane);
        EXPECT_EQ (t->meansA, t->weightsA + 16);
        EXPECT_EQ (t->componentsB, t->meansA + 8);
        EXPECT_EQ (t->weightsB, t->componentsB + 2 * plane);
        EXPECT_EQ (t->meansB, t->weightsB + 16);
        end = t->meansB + 8;
    }
    EXPECT_LE (end, blobFloats);
    EXPECT_EQ (blobSize(), blobFloats);
    EXPECT_EQ (reinterpret_cast<std::uintptr_t> (blob()) % 64, 0u);
}

TEST (EmbeddedTubeTables, EveryValueIsFinite)
{
    const float* b = blob();
    std::size_t bad = 0;
    for (std::size_t i = 0; i < blobFloats; ++i)
        bad += std::isfinite (b[i]) ? 0 : 1;
    EXPECT_EQ (bad, 0u);
}

TEST (EmbeddedTubeTables, OneAxisTablesFallMonotonically)
{
    for (const OneAxisLayout* l : oneAxisTables)
    {
        const OneAxisTable t = get (*l);
        int rises = 0;
        for (int i = 0; i + 1 < t.numPoints; ++i)
            rises += t.table[i + 1] > t.table[i] ? 1 : 0;
        EXPECT_EQ (rises, 0) << l->name;
        EXPECT_GT (t.table[0], t.table[t.numPoints - 1]) << l->name;
    }
}

TEST (EmbeddedTubeTables, QuotedTransferValues)
{
    // MZK60 channel 1 tube 1 and the MZK60 power tube at their first, middle and last points.
    const OneAxisTable pre = get (mzk60Ch1PreampTube1);
    EXPECT_NEAR (pre.table[0], 210.0, 1e-4);
    EXPECT_NEAR (pre.table[1024], 143.67086791992188, 1e-4);
    EXPECT_NEAR (pre.table[2048], 23.72971534729004, 1e-4);
    const OneAxisTable power = get (mzk60PowerTube);
    EXPECT_NEAR (power.table[0], 335.0, 1e-4);
    EXPECT_NEAR (power.table[1024], 158.222900390625, 1e-4);
    EXPECT_NEAR (power.table[2048], 3.9960994720458984, 1e-4);
}

namespace
{
struct MeanCase
{
    const char* name;
    const TwoAxisLayout* table;
    double aLo, aHi; // every rate family's grid mean of output A lies in [aLo, aHi]
    double bLo, bHi; // ... of output B in [bLo, bHi)
};

void PrintTo (const MeanCase& c, std::ostream* os) { *os << c.name; }

const MeanCase meanCases[] = {
    { "Ch2PreampTube1", &mzk60Ch2PreampTube1, 127.38, 127.48, 0.99, 1.01 },
    { "Ch1PreampTube2", &mzk60Ch1PreampTube2, 115.47, 115.67, 7.48, 7.52 },
    { "Ch2PreampTube2", &mzk60Ch2PreampTube2, 115.47, 115.67, 7.48, 7.52 },
    { "Ch1PowerStage", &mzk60Ch1PowerStage, 158.6, 159.6, -0.2, 0.0 },
    { "Ch2PowerStage", &mzk60Ch2PowerStage, 158.6, 159.6, -0.2, 0.0 },
};

class Mzk60MeanTest : public ::testing::TestWithParam<MeanCase>
{
};

TEST_P (Mzk60MeanTest, GridMeansPerRateFamilyMatchTheModel)
{
    const MeanCase c = GetParam();
    const TwoAxisTable t = get (*c.table);
    const std::size_t plane = std::size_t (t.nx) * std::size_t (t.ny);
    for (int r = 0; r < 8; ++r)
    {
        const double a = gridMean (t.componentsA, t.weightsA, t.meansA, plane, r);
        const double b = gridMean (t.componentsB, t.weightsB, t.meansB, plane, r);
        EXPECT_GE (a, c.aLo) << "rate family " << r;
        EXPECT_LE (a, c.aHi) << "rate family " << r;
        EXPECT_GE (b, c.bLo) << "rate family " << r;
        EXPECT_LT (b, c.bHi) << "rate family " << r;
        // The stored means are the grid means: the components are centred.
        EXPECT_NEAR (t.meansA[r], a, 1e-3) << "rate family " << r;
        EXPECT_NEAR (t.meansB[r], b, 1e-4) << "rate family " << r;
    }
}

INSTANTIATE_TEST_SUITE_P (Mzk60, Mzk60MeanTest, ::testing::ValuesIn (meanCases),
                          test_support::rowName);
} // namespace

// The reader feeds its state back as the second input: output B for bypassed
// cathodes (y from 0), input − output B for coupling capacitors (symmetric y).
// Along y that next state must rise with a slope in (0, 1], or the recursion
// would run away; the slack covers the single-precision reconstruction.
TEST (EmbeddedTubeTables, StateMapsAreContractiveAtEveryRate)
{
    for (const TwoAxisLayout* l : twoAxisTables)
    {
        const TwoAxisTable t = get (*l);
        const bool coupled = t.yMin < 0.0f;
        const std::size_t plane = std::size_t (t.nx) * std::size_t (t.ny);
        const double dy = (double (t.yMax) - t.yMin) / (t.ny - 1);
        double lo = 1e300, hi = -1e300;
        for (int r = 0; r < 8; ++r)
            for (int ix = 0; ix < t.nx; ++ix)
            {
                const double x = t.xMin + ix * (double (t.xMax) - t.xMin) / (t.nx - 1);
                auto next = [&] (int iy) {
                    const double b = value (t.componentsB, t.weightsB, t.meansB, plane, std::size_t (ix * t.ny + iy), r);
                    return coupled ? x - b : b;
                };
                for (int iy = 0; iy + 1 < t.ny; ++iy)
                {
                    const double slope = (next (iy + 1) - next (iy)) / dy;
                    lo = std::min (lo, slope);
                    hi = std::max (hi, slope);
                }
            }
        EXPECT_GT (lo, 0.0) << l->name;
        EXPECT_LE (hi, 1.001) << l->name;
    }
}

// The build's blob was made with every core; one table made again with one and
// with three threads must give the same bytes.
TEST (EmbeddedTubeTables, GenerationDoesNotDependOnTheThreadCount)
{
    const auto& specs = tubegen::tableDefinitions();
    const tubegen::BlobLayout layout = tubegen::layoutBlob (specs);
    int checked = 0;
    for (std::size_t i = 0; i < specs.size(); ++i)
    {
        const std::string name = specs[i].name;
        const bool pick = name == "mzk60Ch1PowerStage" || name == "mzk60Ch2PreampTube1";
        if (! pick)
            continue;
        const tubegen::BuiltTable built = tubegen::buildTable (specs[i], name == "mzk60Ch1PowerStage" ? 1 : 3);
        ASSERT_EQ (built.data.size(), specs[i].floatCount());
        EXPECT_EQ (std::memcmp (built.data.data(), blob() + layout.offsets[i], built.data.size() * sizeof (float)), 0)
            << name;
        ++checked;
    }
    EXPECT_EQ (checked, 2);
}
