/*
 * Checks a push-pull stage that reads one table at two mirrored, bias-shifted points and subtracts
 * the readings. Each test picks a table that makes one property visible: random values for odd
 * symmetry, a square for the bias term, a rectifier for the sag shift. Sag is a state that builds
 * up from sample to sample, so those tests run whole bursts and compare with a reference chain or
 * with a second stage in lockstep. `prepare` sets range, table and rate first; bias and sag
 * settings follow.
 */
#include "dsp/tubes/TubePP1SagBias.h"
#include "tests/support/RowName.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace
{
// 2048 intervals, so a range of -64 to 64 has a step of exactly 1/16 and -128 to 128 a step of
// 1/8.
constexpr int tablePoints = 2049;

std::vector<float> tableOf (float lo, float hi, double (*f) (double))
{
    std::vector<float> t (tablePoints);
    // Positions are computed in double and only the result is rounded to float. The last index
    // gives lo + (hi - lo), so both ends are sampled.
    for (int i = 0; i < tablePoints; ++i)
        t[(size_t) i] = (float) f (lo + i * (double) (hi - lo) / (tablePoints - 1));
    return t;
}

void prepare (dsp::TubePP1SagBias& stage, const std::vector<float>& table, float lo, float hi, float rate = 44100.0f,
              int factorIndex = 0)
{
    stage.setRange (lo, hi, tablePoints);
    // The stage receives a bare pointer, so each caller declares its table before the stage and
    // the table is destroyed after it.
    stage.setTable (table.data());
    stage.setSampleRate (rate);
    stage.setFactorIndex (factorIndex);
    stage.update();
}

struct BiasCase
{
    const char* name;
    float bias, offset, range;
};

// With b = (bias - 0.5) * range, the shift o + b runs from -14 in the first row to 3.25 + 24 =
// 27.25 in the last.
const BiasCase oddCases[] = {
    { "PowerAmpBias0", 0.0f, -4.0f, 20.0f },
    { "PowerAmpBias1", 1.0f, -4.0f, 20.0f },
    { "PowerAmpBiasMid", 0.37f, -4.0f, 20.0f },
    { "DefaultRange", 0.5f, 0.0f, 80.0f },
    { "PositiveOffsetWideRange", 0.9f, 3.25f, 60.0f },
};

class PushPullOddTest : public ::testing::TestWithParam<BiasCase>
{
};

// With no sag the stage is T(x + o + b) - T(-x + o + b): odd in x whatever the table.
TEST_P (PushPullOddTest, WithoutSagIsOddForAnyTable)
{
    const auto& c = GetParam();
    std::mt19937 rng (11);
    std::uniform_real_distribution<float> dist (-3.0f, 3.0f);
    // Random values have no symmetry of their own, so oddness can come only from the subtraction
    // of the two readings.
    std::vector<float> table (tablePoints);
    for (auto& v : table)
        v = dist (rng);

    dsp::TubePP1SagBias stage;
    prepare (stage, table, -50.0f, 50.0f);
    stage.setBias (c.bias);
    stage.setBiasOffset (c.offset);
    stage.setBiasRange (c.range);

    // Inputs reach past the table's 50, and the bias shift moves them further, so readings beyond
    // both ends are covered as well.
    std::uniform_real_distribution<double> input (-60.0, 60.0);
    for (int n = 0; n < 2000; ++n)
    {
        const double x = input (rng);
        double positive = x, negative = -x;
        stage.processSample (positive);
        stage.processSample (negative);
        // Exact equality holds because negating x only swaps the two readings, and p - q is
        // exactly -(q - p) in floating point. Sag would spoil this by carrying state from the
        // first call into the second.
        ASSERT_EQ (positive, -negative) << "x " << x;
    }
}

INSTANTIATE_TEST_SUITE_P (Settings, PushPullOddTest, ::testing::ValuesIn (oddCases),
                          test_support::rowName);

struct BiasTermCase
{
    const char* name;
    float bias;
    double expectedBiasTerm;
};

// The term is (bias - 0.5) * 20 for the range set in the test.
const BiasTermCase biasTermCases[] = {
    { "Bias0", 0.0f, -10.0 },
    { "BiasHalf", 0.5f, 0.0 },
    { "Bias1", 1.0f, 10.0 },
};

class PushPullBiasTest : public ::testing::TestWithParam<BiasTermCase>
{
};

// On T(u) = u^2 the pair gives (x + c)^2 - (c - x)^2 = 4 x c with c = offset + b. The inputs land
// on grid points (multiples of 1/16), where the table is exact.
TEST_P (PushPullBiasTest, PowerAmpSettingsMoveBiasTermTenEachWay)
{
    const auto& c = GetParam();
    const auto square = tableOf (-64.0f, 64.0f, [] (double u) { return u * u; });
    dsp::TubePP1SagBias stage;
    prepare (stage, square, -64.0f, 64.0f);
    stage.setBiasOffset (-4.0f);
    stage.setBiasRange (20.0f);
    stage.setSagLimit (50.0f);
    stage.setBias (c.bias);

    double x = 0.5;
    stage.processSample (x);
    // For bias 0 the shift is -4 - 10 = -14, so the readings are (-13.5)^2 = 182.25 and (-14.5)^2
    // = 210.25. Their difference is -28 = 4 * 0.5 * -14.
    EXPECT_DOUBLE_EQ (x, 4.0 * 0.5 * (-4.0 + c.expectedBiasTerm));
}

INSTANTIATE_TEST_SUITE_P (PowerAmp, PushPullBiasTest, ::testing::ValuesIn (biasTermCases),
                          test_support::rowName);

/** The sag chain written out from its definition, in double: peak follower with a 20 ms decay,
    10 ms smoothing, then a trapezoidal one-pole low-pass at 10 Hz. */
class ReferenceSagShift
{
public:
    // Each time constant becomes a per-sample fraction: at 44100 Hz, 10 ms is 441 samples, which
    // gives about 0.00227, and 20 ms gives about half that.
    explicit ReferenceSagShift (double rate)
        : attack (1.0 - std::exp (-1.0 / (rate * 0.010))),
          release (1.0 - std::exp (-1.0 / (rate * 0.020))),
          g (std::tan (M_PI * 10.0 / rate))
    {
    }

    double next (double drive)
    {
        // A louder drive is taken over at once, while a quieter one lets the peak decay. The
        // envelope then follows this new peak, so the order of the lines matters.
        peak = std::max (drive, peak * (1.0 - release));
        envelope += (peak - envelope) * attack;
        // A constant envelope e settles at v = e and state e: (e g + e) / (1 + g) = e. The filter
        // therefore leaves the final size of the shift alone.
        const double v = (envelope * g + lowpassState) / (1.0 + g);
        lowpassState = 2.0 * v - lowpassState;
        return v;
    }

private:
    double attack, release, g;
    double peak = 0.0, envelope = 0.0, lowpassState = 0.0;
};

// On a rectifier table T(u) = max(u, 0), with x = 1, no bias term and shift s in 0..1, the pair
// gives (1 + s) - 0: the output shows the shift directly.
double relu (double u) { return u > 0.0 ? u : 0.0; }

struct SagCase
{
    const char* name;
    float hostRate;
    int factorIndex;
    double effectiveRate;
};

const SagCase sagCases[] = {
    { "Host44k1", 44100.0f, 0, 44100.0 },
    { "Host48kAt4x", 48000.0f, 2, 192000.0 },
};

class PushPullSagTest : public ::testing::TestWithParam<SagCase>
{
};

TEST_P (PushPullSagTest, BurstRisesThroughEnvelopeAndFallsWithPeakDecay)
{
    const auto& c = GetParam();
    // The kink at 0 is a grid point (index 1024), so straight lines between points reproduce the
    // rectifier.
    const auto rectifier = tableOf (-128.0f, 128.0f, relu);
    dsp::TubePP1SagBias stage;
    prepare (stage, rectifier, -128.0f, 128.0f, c.hostRate, c.factorIndex);
    stage.setBiasRange (0.0f);
    stage.setSag (0.5f);

    // The reference runs at the rate after the factor, because the stage is called once per sample
    // at that rate.
    ReferenceSagShift reference (c.effectiveRate);
    const int burst = (int) (0.1 * c.effectiveRate);
    const int tail = (int) (0.3 * c.effectiveRate);
    double previous = 0.0;
    for (int n = 0; n < burst + tail; ++n)
    {
        // Set before sample `burst` is processed, the same sample at which the reference drive
        // drops to 0.
        if (n == burst)
            stage.setSag (0.0f);
        double x = 1.0;
        stage.processSample (x);
        const double shift = x - 1.0;
        ASSERT_NEAR (shift, reference.next (n < burst ? 0.5 : 0.0), 2e-6) << "sample " << n;
        if (n < burst)
        {
            ASSERT_GE (shift, previous) << "the shift rises during the burst, sample " << n;
        }
        else if (n > burst + (int) (0.05 * c.effectiveRate))
        {
            ASSERT_LT (shift, previous) << "and falls after it, sample " << n;
        }
        previous = shift;
    }
    EXPECT_LT (previous, 0.02);
}

INSTANTIATE_TEST_SUITE_P (Rates, PushPullSagTest, ::testing::ValuesIn (sagCases),
                          test_support::rowName);

// Runs x = 1 with the given sag for 50 ms and returns the outputs.
std::vector<double> runSag (float sag, float limit)
{
    // Built once and kept for the whole run, so it outlives each stage that points to it.
    static const auto rectifier = tableOf (-128.0f, 128.0f, relu);
    dsp::TubePP1SagBias stage;
    prepare (stage, rectifier, -128.0f, 128.0f);
    stage.setBiasRange (0.0f);
    stage.setSagLimit (limit);
    stage.setSag (sag);
    // 50 ms at 44100 Hz, the default rate of `prepare`.
    std::vector<double> out (2205);
    for (auto& y : out)
    {
        y = 1.0;
        stage.processSample (y);
    }
    return out;
}

TEST (TubePP1SagBias, DriveAboveLimitCountsAsLimit)
{
    EXPECT_EQ (runSag (1000.0f, 0.8f), runSag (0.8f, 0.8f));
    // Just below the limit the output must differ, which shows that the equality above does not
    // come from sag having no effect.
    EXPECT_NE (runSag (0.7f, 0.8f), runSag (0.8f, 0.8f));
}

struct NonFiniteCase
{
    const char* name;
    double badSample;
    double equivalentSample; // same drive as the bad sample
};

const NonFiniteCase nonFiniteCases[] = {
    { "NaNCountsAsNoDrive", std::numeric_limits<double>::quiet_NaN(), 0.0 },
    { "InfinityCountsAsLimit", std::numeric_limits<double>::infinity(), 1.0e6 },
};

class PushPullNonFiniteTest : public ::testing::TestWithParam<NonFiniteCase>
{
};

TEST_P (PushPullNonFiniteTest, DoesNotStayInEnvelope)
{
    const auto& c = GetParam();
    const auto rectifier = tableOf (-128.0f, 128.0f, relu);
    dsp::TubePP1SagBias hit, clean;
    // Both stages get the same settings and run in lockstep; only sample 100 differs between them.
    for (auto* s : { &hit, &clean })
    {
        prepare (*s, rectifier, -128.0f, 128.0f);
        s->setBiasRange (0.0f);
        s->setSagLimit (0.8f);
        s->setSag (0.5f);
    }
    for (int n = 0; n < 3000; ++n)
    {
        double a = n == 100 ? c.badSample : 1.0;
        double b = n == 100 ? c.equivalentSample : 1.0;
        hit.processSample (a);
        clean.processSample (b);
        // Holds for the bad sample itself too. Its output need not equal the other stage's, but
        // from sample 101 on exact equality shows that both carry the same state.
        ASSERT_TRUE (std::isfinite (a)) << "sample " << n;
        if (n != 100)
        {
            ASSERT_EQ (a, b) << "sample " << n;
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Inputs, PushPullNonFiniteTest, ::testing::ValuesIn (nonFiniteCases),
                          test_support::rowName);

TEST (TubePP1SagBias, SplitHalvesAreTheTwoTableReadingsBeforeSubtraction)
{
    const auto square = tableOf (-64.0f, 64.0f, [] (double u) { return u * u; });
    dsp::TubePP1SagBias split, pair;
    for (auto* s : { &split, &pair })
    {
        prepare (*s, square, -64.0f, 64.0f);
        s->setBiasOffset (-4.0f);
        s->setBiasRange (20.0f);
        s->setBias (0.75f);
    }
    // With no sag, feeding the halves x and -x and subtracting gives the push-pull output.
    double a = 0.5, b = -0.5, x = 0.5;
    split.processSplit (a, b);
    pair.processSample (x);
    // Bias 0.75 gives b = 0.25 * 20 = 5 and a shift of 1, so a = 1.5^2 = 2.25. The other half is
    // 0.5^2 = 0.25, and the difference 2 matches 4 * 0.5 * 1.
    EXPECT_DOUBLE_EQ (a, (0.5 - 4.0 + 5.0) * (0.5 - 4.0 + 5.0));
    EXPECT_DOUBLE_EQ (a - b, x);
}
} // namespace
