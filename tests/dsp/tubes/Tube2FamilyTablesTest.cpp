/*
 * Reads random component tables through the PCA reader and checks the readings against a reference
 * lookup within rounding, between the mono and stereo forms bit for bit, and between a reader that
 * was updated and one that was not. A reader gets its table with `attach`, then the host rate and
 * factor index, and `update` puts that choice into effect. The sharing test instead follows the
 * process-wide byte count of `Tube2FamilyTables` while readers come, change family and go.
 */
#include "dsp/tubes/Tube2FamilyTables.h"

#include "dsp/tubes/RateFamily.h"
#include "dsp/tubes/Tube2TableReaderPCA.h"
#include "tests/dsp/tubes/SyntheticPcaTable.h"
#include "tests/support/reference/ReferenceTube2Lookup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace
{
using test_support::SyntheticPcaTable;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

/** A 9 x 7 grid with random components, so every corner of every family is a distinct value. */
SyntheticPcaTable randomTable (unsigned seed)
{
    // One unit per x step (8 / 8) and half a unit per y step (3 / 6), so whole numbers of x from
    // -3 to 5 fall on grid columns.
    SyntheticPcaTable table (9, 7, -3.0f, 5.0f, -1.0f, 2.0f);
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> value (-20.0f, 20.0f);
    // Only the components are overwritten; weights and means stay as the constructor left them. A
    // fills before B from one generator, so a seed fixes the whole table.
    for (auto* c : { &table.componentsA, &table.componentsB })
        for (auto& v : *c)
            v = value (rng);
    return table;
}

/** Points inside, on and beyond every edge of that grid, and not finite. */
std::vector<std::pair<double, double>> probePoints()
{
    std::mt19937 rng (23);
    std::uniform_real_distribution<double> px (-4.0, 6.0), py (-1.5, 2.5);
    // The four grid corners, then NaN in each coordinate in turn, then values far too large to
    // serve as a grid index. NaN compares unequal to everything, so the checks below also demand
    // that these points read as a number.
    std::vector<std::pair<double, double>> points { { -3.0, -1.0 }, { 5.0, 2.0 }, { 5.0, -1.0 }, { -3.0, 2.0 }, { nan, 0.5 }, { 0.5, nan }, { 1e300, -1e300 }, { std::numeric_limits<double>::infinity(), 0.0 } };
    for (int k = 0; k < 5000; ++k)
        points.emplace_back (px (rng), py (rng));
    // Walks the nine grid columns, switching between the upper and lower y edge: k = 3 gives (0,
    // -1) and k = 4 gives (1, 2).
    for (int k = 0; k <= 8; ++k)
        points.emplace_back (-3.0 + k, k % 2 == 0 ? 2.0 : -1.0);
    return points;
}

// The expected family is written out by hand, so a wrong rate mapping cannot cancel itself out on
// both sides of a comparison.
struct FamilyCase
{
    const char* name;
    float hostRate;
    int factorIndex;
    int family;
};

// Each step of the factor index doubles the host rate: 44100 at index 3 is 352800, and 96000 at
// index 2 is 384000.
const FamilyCase familyCases[] = {
    { "At44k1", 44100.0f, 0, 0 },
    { "At48k", 48000.0f, 0, 1 },
    { "At88k2", 44100.0f, 1, 2 },
    { "At96k", 48000.0f, 1, 3 },
    { "At176k4", 44100.0f, 2, 4 },
    { "At192k", 48000.0f, 2, 5 },
    { "At352k8", 44100.0f, 3, 6 },
    { "At384k", 96000.0f, 2, 7 },
};

class MaterialisedFamilyTest : public ::testing::TestWithParam<FamilyCase>
{
};

// The materialised table of each family against the corner-by-corner reconstruction from the
// components: the lookups differ only in the order the four weighted corners are summed.
TEST_P (MaterialisedFamilyTest, ReadsTheComponentReconstruction)
{
    const auto& c = GetParam();
    const auto table = randomTable (17);
    dsp::Tube2TableReaderPCA reader;
    table.attach (reader);
    reader.setSampleRate (c.hostRate);
    reader.setFactorIndex (c.factorIndex);
    reader.update();
    // The reference below is built for `c.family`. If the rate mapped elsewhere, every reading
    // would differ, so the test stops here with the clearer failure.
    ASSERT_EQ (dsp::RateFamily::familyIndex (dsp::RateFamily::effectiveRate (c.hostRate, c.factorIndex)), c.family);
    const test_support::ReferenceTube2Lookup reference { table.nx, table.ny, c.family, table.xMin, table.xMax, table.yMin,
                                                         table.yMax, table.componentsA.data(), table.weightsA.data(),
                                                         table.meansA.data(), table.componentsB.data(),
                                                         table.weightsB.data(), table.meansB.data() };
    const auto points = probePoints();
    for (size_t k = 0; k < points.size(); ++k)
    {
        const auto [x0, y0] = points[k];
        // Pairs each point with a distant one for the right lane. There are 5017 points and 7
        // shares no factor with that, so each point, non-finite ones included, takes the right
        // lane exactly once.
        const auto [x1, y1] = points[(k * 7 + 3) % points.size()];
        // A lookup overwrites its arguments, x with output A and y with output B, so each call
        // needs its own copies.
        double x = x0, y = y0, xr = x0, yr = y0;
        reader.lookup (x, y);
        reference.lookup (xr, yr);
        // The tolerance grows with the reading: at 100 it is about 1e-11, near zero it is 1e-13.
        EXPECT_NEAR (x, xr, 1e-13 * (1.0 + std::abs (xr))) << x0 << ", " << y0;
        EXPECT_NEAR (y, yr, 1e-13 * (1.0 + std::abs (yr))) << x0 << ", " << y0;
        double xLeft = x0, yLeft = y0, xRight = x1, yRight = y1, xOther = x1, yOther = y1;
        reader.lookupStereo (xLeft, yLeft, xRight, yRight);
        reader.lookup (xOther, yOther);
        ASSERT_EQ (xLeft, x);
        ASSERT_EQ (yLeft, y);
        ASSERT_EQ (xRight, xOther);
        ASSERT_EQ (yRight, yOther);
    }
}

INSTANTIATE_TEST_SUITE_P (EveryFamily, MaterialisedFamilyTest, ::testing::ValuesIn (familyCases),
                          [] (const auto& info) { return std::string (info.param.name); });

// Before its first `update` a reader rebuilds the 44.1 kHz corners from the components; after an
// update to that family it reads the materialised table. Same corners, same summation: the same
// bits.
TEST (Tube2FamilyTables, MaterialisedReadingIsBitIdenticalToTheComponentReading)
{
    const auto table = randomTable (31);
    // `onTheFly` must not be updated anywhere in this test, or both readers would take the same
    // path and the comparison would prove nothing.
    dsp::Tube2TableReaderPCA onTheFly, materialised;
    table.attach (onTheFly);
    table.attach (materialised);
    materialised.setSampleRate (44100.0f);
    materialised.update();

    const auto points = probePoints();
    for (size_t k = 0; k < points.size(); ++k)
    {
        const auto [x0, y0] = points[k];
        const auto [x1, y1] = points[(k * 5 + 1) % points.size()];
        double xa = x0, ya = y0, xb = x0, yb = y0;
        onTheFly.lookup (xa, ya);
        materialised.lookup (xb, yb);
        ASSERT_EQ (xa, xb) << x0 << ", " << y0;
        ASSERT_EQ (ya, yb) << x0 << ", " << y0;
        double l1 = x0, l2 = y0, r1 = x1, r2 = y1, m1 = x0, m2 = y0, s1 = x1, s2 = y1;
        onTheFly.lookupStereo (l1, l2, r1, r2);
        materialised.lookupStereo (m1, m2, s1, s2);
        ASSERT_EQ (l1, m1);
        ASSERT_EQ (l2, m2);
        ASSERT_EQ (r1, s1);
        ASSERT_EQ (r2, s2);
    }
}

// One table per source and family in the process, whoever reads it; freed with its last reader.
TEST (Tube2FamilyTables, ReadersOfOneTableAndFamilyShareOneTableFreedWithTheLast)
{
    const auto table = randomTable (41), other = randomTable (43);
    // Two outputs of 9 x 7 floats: 504 bytes where a float takes four.
    const std::size_t oneTable = 2 * (std::size_t) (table.nx * table.ny) * sizeof (float);
    // The count covers the whole process, so the checks use differences from this baseline.
    const std::size_t before = dsp::Tube2FamilyTables::bytesInUse();
    const auto prepared = [] (const SyntheticPcaTable& t, float rate, int factorIndex) {
        auto reader = std::make_unique<dsp::Tube2TableReaderPCA>();
        t.attach (*reader);
        reader->setSampleRate (rate);
        reader->setFactorIndex (factorIndex);
        reader->update();
        return reader;
    };
    {
        auto first = prepared (table, 48000.0f, 3);
        EXPECT_EQ (dsp::Tube2FamilyTables::bytesInUse(), before + oneTable);
        auto second = prepared (table, 48000.0f, 3);
        EXPECT_EQ (dsp::Tube2FamilyTables::bytesInUse(), before + oneTable);
        auto otherSource = prepared (other, 48000.0f, 3);
        auto otherFamily = prepared (table, 48000.0f, 0);
        // Three distinct tables are alive: `table` at 384 kHz, shared by two readers, `other` at
        // 384 kHz, and `table` at 48 kHz.
        EXPECT_EQ (dsp::Tube2FamilyTables::bytesInUse(), before + 3 * oneTable);

        // A family change lets the old table go when no one else reads it.
        first->setFactorIndex (0);
        // `second` still holds the 384 kHz table after this; only its own update releases it. Both
        // then join the 48 kHz table that `otherFamily` already holds, which leaves two.
        first->update();
        second->setFactorIndex (0);
        second->update();
        EXPECT_EQ (dsp::Tube2FamilyTables::bytesInUse(), before + 2 * oneTable);
    }
    EXPECT_EQ (dsp::Tube2FamilyTables::bytesInUse(), before);
}

// Tables handed over after a family was selected are read at that family at once.
TEST (Tube2FamilyTables, TablesHandedOverLaterAreReadAtTheSelectedFamily)
{
    const auto first = randomTable (51), second = randomTable (53);
    dsp::Tube2TableReaderPCA reader;
    first.attach (reader);
    reader.setSampleRate (48000.0f);
    reader.setFactorIndex (2);
    reader.update();
    // No `update` follows, so `attach` alone has to bring in the new table at the family chosen
    // before.
    second.attach (reader);
    // 48000 at index 2 is 192 kHz, family 5. The reference is built from `second`, so a reader
    // still on the first table would miss it.
    const test_support::ReferenceTube2Lookup reference { second.nx, second.ny, 5, second.xMin, second.xMax, second.yMin,
                                                         second.yMax, second.componentsA.data(), second.weightsA.data(),
                                                         second.meansA.data(), second.componentsB.data(),
                                                         second.weightsB.data(), second.meansB.data() };
    double x = 0.37, y = 0.81, xr = x, yr = y;
    reader.lookup (x, y);
    reference.lookup (xr, yr);
    EXPECT_NEAR (x, xr, 1e-12);
    EXPECT_NEAR (y, yr, 1e-12);
}
} // namespace
