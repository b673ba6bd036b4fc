/*
 * Checks a transformer stage and the tables that hold the solved state of its implicit equation.
 * The tables are compared with a bisection written here, and the stage with a linearised formula,
 * with its step response and with second instances set up by another route. Apart from the
 * allocation test, stages go through prepare() and then run at the effective rate, the host rate
 * times a capped power of two. Samples are processed in place, so the loops set the input anew
 * where it must not be the last output.
 */
#include "dsp/transformer/TransformerSS.h"
#include "dsp/transformer/TransformerTables.h"

#include "tests/support/AllocationCounter.h"
#include "tests/support/RowName.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <string>
#include <vector>

namespace
{
constexpr double familyRates[] = { 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0, 352800.0, 384000.0 };
// Indexed like familyRates: the largest |u| that each family's table covers.
constexpr double familyRanges[] = { 132863.0, 144392.0, 263207.0, 286256.0, 523816.0, 569909.0, 1045000.0, 1137182.0 };

// The implicit step: 2.004166666666667 F a + (125 / pi) a / (1 - 0.763791486299 |a|) = u.
double residual (double rate, double a, double u)
{
    return 2.004166666666667 * rate * a + (125.0 / M_PI) * a / (1.0 - 0.763791486299 * std::abs (a)) - u;
}

/** Bisection on the monotonic left side over the open saturation interval, to the last bit. */
double bisectState (double rate, double u)
{
    // The ends are the poles at |a| = 1 / 0.763791486299, about 1.3093. Only midpoints are
    // evaluated, starting with 0, so the division never meets a pole.
    double lo = -1.0 / 0.763791486299, hi = 1.0 / 0.763791486299;
    for (int i = 0; i < 200 && hi - lo > 0.0; ++i)
    {
        const double mid = 0.5 * (lo + hi);
        // Once lo and hi are adjacent doubles, their midpoint rounds to one of them and the
        // interval can shrink no further.
        if (mid == lo || mid == hi)
            break;
        (residual (rate, mid, u) < 0.0 ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
}

class TransformerTableTest : public ::testing::TestWithParam<int>
{
};

TEST_P (TransformerTableTest, EveryPointSolvesTheEquation)
{
    const int family = GetParam();
    const double* table = dsp::TransformerTables::familyTable (family);
    for (int i = 0; i < 2048; ++i)
    {
        // Spreads the 2048 points evenly from -range to +range. As the count is even, no point
        // falls on u = 0; points 1023 and 1024 lie on either side of it.
        const double u = (2.0 * i / 2047.0 - 1.0) * familyRanges[family];
        ASSERT_NEAR (table[i], bisectState (familyRates[family], u), 1e-12) << "point " << i;
        if (i > 0)
        {
            ASSERT_GT (table[i], table[i - 1]) << "point " << i;
        }
        ASSERT_NEAR (table[i], -table[2047 - i], 1e-15) << "point " << i; // odd up to the rounding of u
    }
}

// Range leaves out its upper bound, so the families are 0 to 7. The cast to int keeps the decimal
// point out of the name, as GoogleTest does not accept one there.
INSTANTIATE_TEST_SUITE_P (Families, TransformerTableTest, ::testing::Range (0, 8),
                          [] (const auto& info) { return "Rate" + std::to_string ((int) familyRates[info.param]); });

TEST (TransformerTables, EndAndMiddlePointsAt44k1)
{
    const double* table = dsp::TransformerTables::familyTable (0);
    EXPECT_NEAR (table[0], -1.30536972, 1e-8);
    EXPECT_NEAR (table[2047], 1.30536972, 1e-8);
    // Point 1023 has u = -132863 / 2047 = -64.907. Near rest the equation is almost linear, so a =
    // u / (k + c) = -64.907 / 88423.5 = -0.000734. The end points, at 1.3054, lie just short of
    // the pole at 1.3093.
    EXPECT_NEAR (table[1023], -0.000734037, 1e-9);
    EXPECT_NEAR (table[1024], 0.000734037, 1e-9);
}

/** The stage linearised at rest: core slope 125 / pi, state pole rho = k / (k + c), and
    H(z) = 0.13 f (2 * 3.3333 / (k + c)) (1 - 1/z) / (1 - rho / z). */
double linearGain (double rate, double frequency)
{
    const double k = 2.004166666666667 * rate, c = 125.0 / M_PI;
    const std::complex<double> zInv = std::polar (1.0, -2.0 * M_PI * frequency / rate);
    const std::complex<double> h = 0.13 * rate * (2.0 * 3.3333333333333335 / (k + c)) * (1.0 - zInv) / (1.0 - (k / (k + c)) * zInv);
    return std::abs (h);
}

/** Amplitude of a sinusoid in a signal by a Hann-windowed single-bin transform. */
double amplitudeAt (const std::vector<double>& y, double frequency, double rate)
{
    // The Hann window keeps leakage low when the signal does not hold whole periods, such as 6 s
    // at 3.16 Hz, which is 18.96 periods. A real sinusoid has half its amplitude at the positive
    // frequency, hence the factor 2 in the result.
    std::complex<double> sum = 0.0;
    double windowSum = 0.0;
    const double n = (double) y.size();
    for (size_t i = 0; i < y.size(); ++i)
    {
        const double w = 0.5 - 0.5 * std::cos (2.0 * M_PI * (double) i / n);
        sum += w * y[i] * std::polar (1.0, -2.0 * M_PI * frequency * (double) i / rate);
        windowSum += w;
    }
    return 2.0 * std::abs (sum) / windowSum;
}

// update() comes after both setters so that it sees the final rate and factor. clearState() comes
// last, so that each run starts from rest.
void prepare (dsp::TransformerSS& stage, float hostRate, int factorIndex)
{
    stage.setSampleRate (hostRate);
    stage.setFactorIndex (factorIndex);
    stage.update();
    stage.clearState();
}

// Computes the rate without asking the stage. The limits are strict, so 68100 still allows 8x.
// Both caps can apply in turn: 192000 with index 2 goes from 4 to 2 and gives 384000.
double effectiveRateOf (float hostRate, int factorIndex)
{
    int factor = 1 << factorIndex;
    if (hostRate > 68100.0f)
        factor = std::min (factor, 4);
    if (hostRate > 136200.0f)
        factor = std::min (factor, 2);
    return (double) factor * hostRate;
}

// Gain for a sine small enough to stay near the linear part of the core. The 3.16 Hz corner has a
// time constant of about 50 ms, so settling for 0.5 s covers ten of them before samples are kept.
double measuredGain (dsp::TransformerSS& stage, double rate, double frequency, double settleSeconds, double measureSeconds)
{
    constexpr double amplitude = 0.01;
    const int settle = (int) (settleSeconds * rate), measure = (int) (measureSeconds * rate);
    std::vector<double> y ((size_t) measure);
    for (int n = 0; n < settle + measure; ++n)
    {
        double x = amplitude * std::sin (2.0 * M_PI * frequency * n / rate);
        stage.processSample (x);
        if (n >= settle)
            y[(size_t) (n - settle)] = x;
    }
    return amplitudeAt (y, frequency, rate) / amplitude;
}

struct GainCase
{
    const char* name;
    float hostRate;
    int factorIndex;
    double frequency;
    double nominalGain; // the stage's documented figure
};

// Well above the corner the gain is close to 0.13 * 6.6667 / 2.004167 = 0.432, with the rate
// cancelled out.
constexpr double passbandGain = 0.432;
// A ratio of 1.0116, so the tests below allow a relative error of 0.0116.
const double oneTenthDb = std::pow (10.0, 0.1 / 20.0);

const GainCase gainCases[] = {
    { "Host44k1_1kHz", 44100.0f, 0, 1000.0, passbandGain },
    { "Host44k1At8x_1kHz", 44100.0f, 3, 1000.0, passbandGain },
    { "Host48k_1kHz", 48000.0f, 0, 1000.0, passbandGain },
    { "Host96kAt4x_1kHz", 96000.0f, 2, 1000.0, passbandGain },
    { "Host44k1_Corner3Hz16", 44100.0f, 0, 3.16, 0.31 },
    // Rates outside the eight families keep the passband gain (each runs on a table solved for it).
    { "Host32k_1kHz", 32000.0f, 0, 1000.0, passbandGain },
    { "Host50k_1kHz", 50000.0f, 0, 1000.0, passbandGain },
    { "Host64k_1kHz", 64000.0f, 0, 1000.0, passbandGain },
    { "Host44k5InFamilyBucket_1kHz", 44500.0f, 0, 1000.0, passbandGain },
};

class TransformerGainTest : public ::testing::TestWithParam<GainCase>
{
};

TEST_P (TransformerGainTest, SmallSignalGainMatchesLinearisedStage)
{
    const auto& c = GetParam();
    const double rate = effectiveRateOf (c.hostRate, c.factorIndex);
    dsp::TransformerSS stage;
    prepare (stage, c.hostRate, c.factorIndex);

    // At 3.16 Hz a period lasts about 0.32 s, so this row needs seconds rather than tenths. Its
    // nominal 0.31 is a rounded form of 0.432 / sqrt (2) = 0.306, hence the wider 3 % tolerance.
    const bool corner = c.frequency < 10.0;
    const double gain = measuredGain (stage, rate, c.frequency, corner ? 2.0 : 0.5, corner ? 6.0 : 0.1);
    EXPECT_NEAR (gain / linearGain (rate, c.frequency), 1.0, oneTenthDb - 1.0);
    EXPECT_NEAR (gain / c.nominalGain, 1.0, corner ? 0.03 : oneTenthDb - 1.0);
}

INSTANTIATE_TEST_SUITE_P (Rates, TransformerGainTest, ::testing::ValuesIn (gainCases),
                          test_support::rowName);

struct StepCase
{
    const char* name;
    float hostRate;
    int factorIndex;
};

const StepCase stepCases[] = { { "Host44k1", 44100.0f, 0 }, { "Host44k1At8x", 44100.0f, 3 } };

class TransformerStepTest : public ::testing::TestWithParam<StepCase>
{
};

// A constant 0.01 passes once (0.13 f * 6.667 * 0.01 / (k + c) = 0.00432) and then decays with the
// 3.2 Hz high-pass: below 1e-11 within a second.
TEST_P (TransformerStepTest, ConstantInputPassesOnceThenDecays)
{
    const auto& c = GetParam();
    const double rate = effectiveRateOf (c.hostRate, c.factorIndex);
    dsp::TransformerSS stage;
    prepare (stage, c.hostRate, c.factorIndex);

    // After clearState() the earlier input counts as zero, so the first sample is a full step.
    double first = 0.01;
    stage.processSample (first);
    EXPECT_NEAR (first, 0.00432, 1e-5);

    double y = 0.0;
    // Starts at 1 because sample 0 has already been processed. The input is written again on each
    // pass, as processSample has replaced it with the output.
    for (int n = 1; n < (int) rate; ++n)
    {
        y = 0.01;
        stage.processSample (y);
    }
    EXPECT_LT (std::abs (y), 1e-11);
}

INSTANTIATE_TEST_SUITE_P (Rates, TransformerStepTest, ::testing::ValuesIn (stepCases),
                          test_support::rowName);

std::vector<double> noiseRun (dsp::TransformerSS& stage, int length)
{
    std::vector<double> out ((size_t) length);
    unsigned seed = 12345;
    for (auto& y : out)
    {
        // A linear congruential generator that relies on unsigned wrap-around. The upper 24 bits
        // give a value from 0 up to but not including 1, which is then moved to -20..20. The seed
        // restarts on each call, so two stages get the same input.
        seed = seed * 1664525u + 1013904223u;
        y = ((double) (seed >> 8) / 16777216.0 - 0.5) * 40.0; // loud enough to reach saturation
        stage.processSample (y);
    }
    return out;
}

TEST (TransformerSS, Host96kAt4xRunsThe384kTable)
{
    dsp::TransformerSS at96k, at384k;
    prepare (at96k, 96000.0f, 2);
    prepare (at384k, 384000.0f, 0);
    // Both setups have an effective rate of 384 kHz, so the outputs must agree bit for bit.
    EXPECT_EQ (noiseRun (at96k, 20000), noiseRun (at384k, 20000));

    const double* table = dsp::TransformerTables::familyTable (7);
    EXPECT_EQ (at96k.lookup (1137182.0), table[2047]);
    // The argument is the u of grid point 700, about -359432, where interpolation must return the
    // stored value. The upper end of the range, checked above, must give the last point exactly.
    EXPECT_NEAR (at96k.lookup ((2.0 * 700 / 2047.0 - 1.0) * 1137182.0), table[700], 1e-12);
}

// The first setup leaves a stage on the 384 kHz table. Moving to 50 kHz, which is no family rate,
// must leave no trace of that.
TEST (TransformerSS, RateChoiceDoesNotDependOnHistory)
{
    dsp::TransformerSS switched, fresh;
    prepare (switched, 96000.0f, 2);
    prepare (switched, 50000.0f, 0);
    prepare (fresh, 50000.0f, 0);
    EXPECT_EQ (noiseRun (switched, 5000), noiseRun (fresh, 5000));
}

TEST (TransformerSS, OffFamilyUpdateAndProcessingAllocateNothing)
{
    dsp::TransformerSS stage;
    stage.setSampleRate (50000.0f);
    // Counting starts after construction and setSampleRate, so the zero covers update() and the
    // processing alone.
    test_support::ScopedAllocationCounter counter;
    stage.update();
    double x = 0.5;
    for (int n = 0; n < 1000; ++n)
        stage.processSample (x);
    EXPECT_EQ (counter.count(), 0);
}

TEST (TransformerSS, NonFiniteInputRecovers)
{
    dsp::TransformerSS stage;
    prepare (stage, 44100.0f, 0);
    double y = 0.0;
    for (int n = 0; n < 44100; ++n)
    {
        // The output must be finite even on the two bad samples themselves. The 43899 zero samples
        // after the infinity then show that the state has come back to rest as well.
        y = n == 100 ? std::numeric_limits<double>::quiet_NaN() : (n == 200 ? std::numeric_limits<double>::infinity() : 0.0);
        stage.processSample (y);
        ASSERT_TRUE (std::isfinite (y)) << "sample " << n;
    }
    EXPECT_LT (std::abs (y), 1e-6);
}

TEST (TransformerSS, SumInputsDriveTheCoreTogether)
{
    dsp::TransformerSS summed, single;
    prepare (summed, 44100.0f, 0);
    prepare (single, 44100.0f, 0);
    for (int n = 0; n < 500; ++n)
    {
        const double a = std::sin (0.02 * n), b = 0.25 * std::cos (0.05 * n);
        double x = 0.5 * (a + b);
        single.processSample (x);
        // processSumLeft returns its result instead of writing it back, and must act like one
        // input of (a + b) / 2. At n = 0 that is 0.125.
        ASSERT_NEAR (summed.processSumLeft (a, b), x, 1e-9) << "sample " << n;
    }
}
} // namespace
