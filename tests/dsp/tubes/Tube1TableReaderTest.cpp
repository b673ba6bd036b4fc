/*
 * Checks a reader that interpolates linearly in an evenly spaced table and holds the end values
 * outside its range. A ramp table makes the reading equal to the grid position, a curved one is
 * compared with a separate interpolation in double, and the pair lookup is compared with two
 * single lookups. Range and table are set before update(), and lookups follow; they overwrite
 * their argument with the reading.
 */
#include "dsp/tubes/Tube1TableReader.h"
#include "tests/support/RowName.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace
{
// 2049 points make 2048 steps of 500 / 2048, about 0.244 each.
constexpr int tablePoints = 2049;
constexpr float rangeMin = -250.0f;
constexpr float rangeMax = 250.0f;

struct OneAxisCase
{
    const char* name;
    double input;
    double expected;
    double tolerance;
};

constexpr double inf = std::numeric_limits<double>::infinity();

// Table value i = i over -250..250: the reading is the grid position (x + 250) * 2048 / 500,
// clamped to 0..2048. 0.1 -> 1024.4096 within the float rounding of the scale 4.096.
const OneAxisCase oneAxisCases[] = {
    { "BelowRange", -300.0, 0.0, 0.0 },
    { "AtMin", -250.0, 0.0, 0.0 },
    { "Centre", 0.0, 1024.0, 1e-4 },
    { "BetweenPoints", 0.1, 1024.4096, 2e-4 },
    { "AtMax", 250.0, 2048.0, 0.0 },
    { "JustBelowMax", 249.9, 2047.5904, 2e-4 },
    { "Huge", 1e30, 2048.0, 0.0 },
    { "MinusHuge", -1e30, 0.0, 0.0 },
    { "PlusInfinity", inf, 2048.0, 0.0 },
    { "MinusInfinity", -inf, 0.0, 0.0 },
    { "NaNReadsFirstPoint", std::numeric_limits<double>::quiet_NaN(), 0.0, 0.0 },
};

class OneAxisLookupTest : public ::testing::TestWithParam<OneAxisCase>
{
protected:
    OneAxisLookupTest()
    {
        for (int i = 0; i < tablePoints; ++i)
            ramp[(size_t) i] = (float) i;
        reader.setRange (rangeMin, rangeMax, tablePoints);
        reader.setTable (ramp.data());
        reader.update();
    }

    // The size is given in parentheses because braces would make a vector with the single element
    // 2049. Member initialisers run before the constructor body, so the ramp has its full length
    // when it is filled.
    std::vector<float> ramp = std::vector<float> (tablePoints);
    dsp::Tube1TableReader reader;
};

TEST_P (OneAxisLookupTest, ReadsGridPosition)
{
    const auto& c = GetParam();
    double x = c.input;
    reader.processSample (x);
    EXPECT_NEAR (x, c.expected, c.tolerance);
}

INSTANTIATE_TEST_SUITE_P (Ramp2049, OneAxisLookupTest, ::testing::ValuesIn (oneAxisCases),
                          test_support::rowName);

/** Straight-line interpolation of a table, positions in double from the range, independent of the
    reader's single-precision offset and scale. */
double referenceLookup (const std::vector<float>& t, double lo, double hi, double x)
{
    // x must be a number here, since NaN would pass both range checks below and reach the index
    // cast.
    const double last = (double) t.size() - 1.0;
    const double p = (x - lo) / (hi - lo) * last;
    if (p <= 0.0)
        return t.front();
    if (p >= last)
        return t.back();
    // The returns above leave 0 < p < last, so i + 1 is at most the last index. For the ramp, x =
    // 0.1 gives p = 1024.4096, i = 1024 and a fraction of 0.4096.
    const double i = std::floor (p);
    const double frac = p - i;
    return (double) t[(size_t) i] + frac * ((double) t[(size_t) i + 1] - (double) t[(size_t) i]);
}

// On a ramp a reading shows only its position; the tanh curve has a slope that changes from step
// to step, so the wrong pair of neighbours shows as well. Inputs reach 320 on both sides, so about
// a fifth of them fall outside the table.
TEST (Tube1TableReader, CurvedTableMatchesReferenceInsideAndOutsideRange)
{
    std::vector<float> curve (tablePoints);
    for (int i = 0; i < tablePoints; ++i)
        curve[(size_t) i] = (float) std::tanh ((rangeMin + i * (rangeMax - rangeMin) / (tablePoints - 1.0)) / 80.0);

    dsp::Tube1TableReader reader;
    reader.setRange (rangeMin, rangeMax, tablePoints);
    reader.setTable (curve.data());
    reader.update();

    std::mt19937 rng (7);
    std::uniform_real_distribution<double> dist (-320.0, 320.0);
    for (int n = 0; n < 5000; ++n)
    {
        const double input = dist (rng);
        double x = input;
        reader.lookup (x);
        ASSERT_NEAR (x, referenceLookup (curve, rangeMin, rangeMax, input), 1e-6) << "input " << input;
    }
}

TEST (Tube1TableReader, PairReadsWhatTwoLookupsRead)
{
    std::vector<float> curve (tablePoints);
    for (int i = 0; i < tablePoints; ++i)
        curve[(size_t) i] = (float) std::tanh ((rangeMin + i * (rangeMax - rangeMin) / (tablePoints - 1.0)) / 80.0);
    dsp::Tube1TableReader reader;
    reader.setRange (rangeMin, rangeMax, tablePoints);
    reader.setTable (curve.data());
    reader.update();

    // Inside, at both ends, beyond them, and not finite.
    std::vector<double> inputs { rangeMin, rangeMax, 2.0 * rangeMax, 2.0 * rangeMin, std::numeric_limits<double>::quiet_NaN(),
                                 std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(), 1e300 };
    std::mt19937 rng (9);
    std::uniform_real_distribution<double> dist (-320.0, 320.0);
    for (int n = 0; n < 5000; ++n)
        inputs.push_back (dist (rng));
    for (size_t k = 0; k < inputs.size(); ++k)
    {
        // There are 5008 inputs and 5 shares no factor with that, so each input is the second
        // partner exactly once. No input meets itself, as 4k + 1 is odd and cannot be a multiple
        // of 5008.
        double a = inputs[k], b = inputs[(k * 5 + 1) % inputs.size()];
        // Copies are taken first, because lookupPair overwrites both arguments.
        double monoA = a, monoB = b;
        reader.lookupPair (a, b);
        reader.lookup (monoA);
        reader.lookup (monoB);
        // Equality must be exact. It also rules out a NaN reading, since NaN never equals itself.
        ASSERT_EQ (a, monoA) << inputs[k];
        ASSERT_EQ (b, monoB) << inputs[(k * 5 + 1) % inputs.size()];
    }
}
} // namespace
