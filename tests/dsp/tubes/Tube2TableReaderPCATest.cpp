/*
 * Checks the table readers against a synthetic table whose outputs are known in closed form, and
 * against a reference lookup on random components. The lookup tests give both coordinates
 * directly, while the recursion tests go through `processSample`, where the second coordinate is
 * the state left by the previous sample. The family tests read one corner whose value reveals
 * which rate family is in force. Readers are attached, given a rate and factor index where the
 * test needs them, and updated before they are read.
 */
#include "dsp/tubes/Tube2TableReaderPCA.h"
#include "dsp/tubes/Tube2TableReaderPCA_VinVc.h"

#include "dsp/tubes/RateFamily.h"
#include "tests/dsp/tubes/SyntheticPcaTable.h"
#include "tests/support/RowName.h"
#include "tests/support/reference/ReferenceTube2Lookup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace
{
using test_support::SyntheticPcaTable;

// 5 x 3 grid: x in -2..2 (one grid step per unit), y in 0..1 (half a unit per step).
SyntheticPcaTable smallGrid() { return SyntheticPcaTable (5, 3, -2.0f, 2.0f, 0.0f, 1.0f); }

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double cornerTolerance = 1e-4; // single-precision corner reconstruction

// Holds coordinates only; the expected outputs are computed from the synthetic table for each
// family.
struct TwoAxisCase
{
    const char* name;
    double x, y;
};

// The interior row lands at column position 0.3 + 2 = 2.3 and row position 0.4 / 0.5 = 0.8, so all
// four corners carry weight. The later rows put one or both coordinates on an edge, past it, or at
// a value that cannot become an index.
const TwoAxisCase twoAxisCases[] = {
    { "Interior", 0.3, 0.4 },
    { "OnGridPoint", 1.0, 0.5 },
    { "XExactlyAtMax", 2.0, 0.25 },
    { "XJustBelowMax", 1.999, 0.25 },
    { "YExactlyAtMax", -0.6, 1.0 },
    { "BelowGridInX", -3.0, 0.7 },
    { "AboveGridInY", 0.5, 1.7 },
    { "OutsideBothCorners", 9.0, -4.0 },
    { "HugeX", 1e300, 0.2 },
    { "NaNXReadsFirstEdge", nan, 0.6 },
};

struct FamilyRow
{
    const char* name;
    float rate;
    int factorIndex;
};

// 48000 at index 2 is 192 kHz, so the two rows read families 0 and 5.
const FamilyRow lookupFamilies[] = { { "Family44k1", 44100.0f, 0 }, { "Family192k", 48000.0f, 2 } };

class TwoAxisLookupTest : public ::testing::TestWithParam<std::tuple<TwoAxisCase, FamilyRow>>
{
};

TEST_P (TwoAxisLookupTest, ReconstructsFamilyTableAndInterpolates)
{
    const auto& [c, family] = GetParam();
    const auto table = smallGrid();
    dsp::Tube2TableReaderPCA reader;
    table.attach (reader);
    reader.setSampleRate (family.rate);
    reader.setFactorIndex (family.factorIndex);
    reader.update();
    // The rate alone tells the two rows apart. A new row in `lookupFamilies` needs its family
    // added here, or it would be checked against family 5.
    const int r = family.rate == 44100.0f ? 0 : 5;

    double x = c.x, y = c.y;
    reader.lookup (x, y);
    EXPECT_NEAR (x, table.outputA (c.x, c.y, r), cornerTolerance);
    EXPECT_NEAR (y, table.outputB (c.x, c.y, r), cornerTolerance);
}

INSTANTIATE_TEST_SUITE_P (Grid5x3, TwoAxisLookupTest, ::testing::Combine (::testing::ValuesIn (twoAxisCases), ::testing::ValuesIn (lookupFamilies)),
                          [] (const auto& info) {
                              return std::string (std::get<0> (info.param).name) + "_" + std::get<1> (info.param).name;
                          });

TEST (Tube2TableReaderPCA, LastColumnIsReadWithoutInterpolationAndJustBelowItIs)
{
    const auto table = smallGrid();
    dsp::Tube2TableReaderPCA reader;
    table.attach (reader);
    reader.update();

    // y on a grid row, so the reading at xMax is exactly one stored corner.
    double atMax = 2.0, y = 0.5;
    reader.lookup (atMax, y);
    // Nodes are stored column by column: column 4 (x = 2), three rows per column, row 1 (y = 0.5)
    // gives index 13.
    const int lastColumnCorner = 4 * 3 + 1;
    // The second component starts after the 5 x 3 = 15 nodes of the first, and its weights start
    // after the eight family weights of the first. The sum is formed in float before it is
    // widened, because the comparison is exact.
    EXPECT_EQ (atMax, (double) (table.componentsA[lastColumnCorner] * table.weightsA[0]
                                + table.componentsA[15 + lastColumnCorner] * table.weightsA[8] + table.meansA[0]));

    // y is set again because the lookup above replaced it with output B.
    double below = 2.0 - 1e-3;
    y = 0.5;
    reader.lookup (below, y);
    // `atMax` now holds the reading at the edge, no longer the coordinate 2.0.
    EXPECT_LT (below, atMax);
    EXPECT_NEAR (below, table.outputA (2.0 - 1e-3, 0.5, 0), cornerTolerance);
}

struct FamilyCase
{
    const char* name;
    float hostRate;
    int factorIndex;
    int expectedFamily;
};

// Covers the plain products, the cap on the factor at high host rates, and rates between families.
// 88200 at index 3 shows the cap: eight times would be 705600, nearest 384 kHz and family 7, while
// four times is 352800 and family 6. For the nearest family, 72000 is 16200 away from 88200 but
// 24000 from 48000, so it reads family 2.
const FamilyCase familyCases[] = {
    { "Host44k1Index0", 44100.0f, 0, 0 },
    { "Host48kIndex0", 48000.0f, 0, 1 },
    { "Host44k1Index1", 44100.0f, 1, 2 },
    { "Host48kIndex1", 48000.0f, 1, 3 },
    { "Host44k1Index2", 44100.0f, 2, 4 },
    { "Host48kIndex2", 48000.0f, 2, 5 },
    { "Host44k1Index3", 44100.0f, 3, 6 },
    { "Host48kIndex3", 48000.0f, 3, 7 },
    { "Host96kIndex2", 96000.0f, 2, 7 },
    { "Host96kIndex3CappedAt4x", 96000.0f, 3, 7 },
    { "Host88k2Index3CappedAt4x", 88200.0f, 3, 6 },
    { "Host192kIndex3CappedAt2x", 192000.0f, 3, 7 },
    { "Host384kIndex0", 384000.0f, 0, 7 },
    { "Between50kNearest48k", 50000.0f, 0, 1 },
    { "Between32kNearest44k1", 32000.0f, 0, 0 },
    { "Between64kNearest48k", 64000.0f, 0, 1 },
    { "Between72kNearest88k2", 72000.0f, 0, 2 },
    { "Above768kNearest384k", 768000.0f, 0, 7 },
};

class RateFamilyTest : public ::testing::TestWithParam<FamilyCase>
{
};

// At the grid's first corner every component reads 0, so output A is the family's mean, 100 r.
int familyReadBy (dsp::Tube2TableReaderPCA& reader)
{
    double x = -2.0, y = 0.0;
    reader.lookup (x, y);
    // Rounding absorbs the single-precision error of the corner: a reading close to 500 gives 5.
    return (int) std::lround (x / 100.0);
}

TEST_P (RateFamilyTest, SelectsFamilyOfEffectiveRate)
{
    const auto& c = GetParam();
    const auto table = smallGrid();
    dsp::Tube2TableReaderPCA reader;
    table.attach (reader);
    reader.setSampleRate (c.hostRate);
    reader.setFactorIndex (c.factorIndex);
    reader.update();
    EXPECT_EQ (familyReadBy (reader), c.expectedFamily);
}

// The reader first settles at 96000 times 4, family 7. Anything kept from that setting would read
// near 700 instead of the mean of the row's own family.
TEST_P (RateFamilyTest, DoesNotDependOnThePreviousRate)
{
    const auto& c = GetParam();
    const auto table = smallGrid();
    dsp::Tube2TableReaderPCA reader;
    table.attach (reader);
    reader.setSampleRate (96000.0f);
    reader.setFactorIndex (2);
    reader.update();
    reader.setSampleRate (c.hostRate);
    reader.setFactorIndex (c.factorIndex);
    reader.update();
    EXPECT_EQ (familyReadBy (reader), c.expectedFamily);
}

INSTANTIATE_TEST_SUITE_P (Families, RateFamilyTest, ::testing::ValuesIn (familyCases),
                          test_support::rowName);

// The state recursion against the closed-form table: the PCA reader's state is output B, the
// VinVc reader's state is the input minus output B.
template <typename Reader>
void expectStateRecursion (bool inputMinusB)
{
    const auto table = smallGrid();
    Reader reader;
    table.attach (reader);
    reader.update();
    // Without the clear that follows, the first checked sample would be read at the y this one
    // left.
    double warm = 0.9;
    reader.processSample (warm); // leave some state behind
    reader.clearState();

    const double inputs[] = { 0.5, 0.5, -1.2, 1.7, 0.0 };
    double state = 0.0; // after clearState the first sample is read at y = 0
    for (double input : inputs)
    {
        double x = input;
        reader.processSample (x);
        // Output A is expected at the state from before this sample. The state itself is not read
        // out, so a wrong one shows in output A of the next sample.
        EXPECT_NEAR (x, table.outputA (input, state, 0), cornerTolerance) << "input " << input;
        const double b = table.outputB (input, state, 0);
        state = inputMinusB ? input - b : b;
    }
}

TEST (Tube2TableReaderPCA, StateIsOutputB) { expectStateRecursion<dsp::Tube2TableReaderPCA> (false); }

TEST (Tube2TableReaderPCA_VinVc, StateIsInputMinusOutputB) { expectStateRecursion<dsp::Tube2TableReaderPCA_VinVc> (true); }

// The first sample is read at state 0 and the second at the state the first one left. Reusing the
// last output because the input has not changed would break this.
TEST (Tube2TableReaderPCA, RepeatedInputGivesNewOutputAsStateMoves)
{
    const auto table = smallGrid();
    dsp::Tube2TableReaderPCA reader;
    table.attach (reader);
    reader.update();
    double first = 0.5, second = 0.5;
    reader.processSample (first);
    reader.processSample (second);
    EXPECT_NE (first, second);
}

} // namespace

namespace
{
TEST (Tube2TableReaderPCA, LanesReadWhatTheCornerByCornerLookupReads)
{
    // Random components on a 9 x 7 grid, points inside, on and beyond every edge, and not finite.
    SyntheticPcaTable table (9, 7, -3.0f, 5.0f, -1.0f, 2.0f);
    std::mt19937 rng (17);
    std::uniform_real_distribution<float> value (-20.0f, 20.0f);
    for (auto* c : { &table.componentsA, &table.componentsB })
        for (auto& v : *c)
            v = value (rng);
    dsp::Tube2TableReaderPCA reader;
    table.attach (reader);
    reader.setSampleRate (48000.0f);
    reader.update();
    // The 1 is the family of 48 kHz, which the assertion below confirms. The reader gets there
    // with its initial factor index, as none is set.
    const test_support::ReferenceTube2Lookup reference { table.nx, table.ny, 1, table.xMin, table.xMax, table.yMin, table.yMax,
                                                         table.componentsA.data(), table.weightsA.data(), table.meansA.data(),
                                                         table.componentsB.data(), table.weightsB.data(), table.meansB.data() };
    ASSERT_EQ (dsp::RateFamily::familyIndex (48000.0f), 1);

    std::uniform_real_distribution<double> px (-4.0, 6.0), py (-1.5, 2.5);
    std::vector<std::pair<double, double>> points { { -3.0, -1.0 }, { 5.0, 2.0 }, { 5.0, -1.0 }, { -3.0, 2.0 }, { nan, 0.5 }, { 0.5, nan }, { 1e300, -1e300 }, { std::numeric_limits<double>::infinity(), 0.0 } };
    for (int k = 0; k < 20000; ++k)
        points.emplace_back (px (rng), py (rng));
    for (int k = 0; k <= 8; ++k) // every grid line of x, at the y edges
        points.emplace_back (-3.0 + k, k % 2 == 0 ? 2.0 : -1.0);

    for (size_t k = 0; k < points.size(); ++k)
    {
        const auto [x0, y0] = points[k];
        double x = x0, y = y0, xr = x0, yr = y0;
        reader.lookup (x, y);
        reference.lookup (xr, yr);
        // The stereo form reads exactly what the mono one reads, in both lanes.
        const auto [x1, y1] = points[(k * 7 + 3) % points.size()];
        double xLeft = x0, yLeft = y0, xRight = x1, yRight = y1, xOther = x1, yOther = y1;
        reader.lookupStereo (xLeft, yLeft, xRight, yRight);
        reader.lookup (xOther, yOther);
        ASSERT_EQ (xLeft, x);
        ASSERT_EQ (yLeft, y);
        ASSERT_EQ (xRight, xOther);
        ASSERT_EQ (yRight, yOther);
        // The lanes sum the four weighted corners in another order: a few double roundings.
        EXPECT_NEAR (x, xr, 1e-13 * (1.0 + std::abs (xr))) << x0 << ", " << y0;
        EXPECT_NEAR (y, yr, 1e-13 * (1.0 + std::abs (yr))) << x0 << ", " << y0;
    }
}
} // namespace
