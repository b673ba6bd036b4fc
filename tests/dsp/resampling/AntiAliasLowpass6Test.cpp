/*
 * Checks a sixth-order low-pass from three sides: its coefficient tables, the choice of table by
 * sample rate and mode, and the filter that runs them. The frequency tests take an impulse
 * response from a freshly designed double filter and read levels from it, while the float filter
 * is checked for its settled value. Case tables feed the parameterised tests, and each filter is
 * used by one test run alone, so no state passes between cases.
 */
#include "dsp/resampling/AntiAliasLowpass6.h"
#include "tests/support/Reference.h"
#include "tests/support/RowName.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
// Rate and mode are both set before design(), which has to see the final pair. The filter comes
// back with no samples run through it, and impulseResponse relies on that.
template <typename Filter>
Filter makeFilter (float rate, float modeValue)
{
    Filter f;
    f.setSampleRate (rate);
    f.setMode (modeValue);
    f.design();
    return f;
}

// Runs a unit impulse through the first channel. This advances the filter's state, so a second
// call on the same filter would start on the tail of the first.
template <typename Filter>
std::vector<double> impulseResponse (Filter& f, int length)
{
    std::vector<double> h ((size_t) length);
    for (int i = 0; i < length; ++i)
        h[(size_t) i] = (double) f.filterFirst (i == 0 ? 1 : 0);
    return h;
}

struct ModeCase
{
    const char* name;
    float value;
    int mode;
};

// clang-format off
const ModeCase modeCases[] = { { "Zero", 0.0f, 1 },          { "JustBelowQuarter", 0.24f, 1 },
                               { "Quarter", 0.25f, 2 },      { "Half", 0.5f, 2 },
                               { "BelowThreeQuarters", 0.74f, 2 }, { "ThreeQuarters", 0.75f, 3 },
                               { "One", 1.0f, 3 } };
// clang-format on

class AntiAliasModeTest : public ::testing::TestWithParam<ModeCase>
{
};

// The rows fit 1 + 2 * value rounded half up: 0.25 gives 1.5 and mode 2, 0.75 gives 2.5 and mode
// 3. Both edges are exact in float, and 0.75 tells this rounding from half-to-even, which would
// give 2.
TEST_P (AntiAliasModeTest, RoundsHalfUp)
{
    dsp::AntiAliasLowpass6 f;
    f.setMode (GetParam().value);
    EXPECT_EQ (f.getMode(), GetParam().mode);
}

INSTANTIATE_TEST_SUITE_P (ModeValues, AntiAliasModeTest, ::testing::ValuesIn (modeCases),
                          test_support::rowName);

TEST (AntiAliasLowpass6, DesignReproducesThePublished44k1Row)
{
    // clang-format off
    const double b[] = { 0.0186798658857746, 0.112079195314647, 0.280197988286619, 0.373597317715492,
                         0.280197988286619,  0.112079195314647, 0.0186798658857746 };
    // clang-format on
    // clang-format off
    const double c[] = { 0.551767816921095,   -0.891362330559649,  0.271870863083578,
                         -0.144222708250752,  0.0188094528496139, -0.0023745107334603 };
    // clang-format on

    // The published difference equation, run here directly, against the double filter.
    auto f = makeFilter<dsp::AntiAliasLowpass6d> (44100.0f, 0.0f);
    const auto h = impulseResponse (f, 64);
    std::vector<double> x (64, 0.0), y (64, 0.0);
    x[0] = 1.0;
    for (int n = 0; n < 64; ++n)
    {
        double acc = 0.0;
        for (int k = 0; k <= 6; ++k)
            acc += n >= k ? b[k] * x[(size_t) (n - k)] : 0.0;
        // The feedback terms are added, so c holds the denominator coefficients with their signs
        // already turned, and c[0] belongs to a delay of one sample. The gain at 0 Hz follows as
        // sum(b) / (1 - sum(c)) = 1.1955 / 1.1955 = 1.
        for (int k = 1; k <= 6; ++k)
            acc += n >= k ? c[k - 1] * y[(size_t) (n - k)] : 0.0;
        y[(size_t) n] = acc;
        EXPECT_NEAR (h[(size_t) n], y[(size_t) n], 1e-13) << n;
    }

    // Mode 1 is what the mode value 0.0 above selects, so this is the set that the filter ran.
    const auto& set = dsp::antiAliasCoefficientsFor (44100.0f, 1);
    for (int k = 0; k < 7; ++k)
        EXPECT_NEAR (set.b[(size_t) k], b[k], 1e-15) << "b" << k;
    for (int k = 0; k < 6; ++k)
        EXPECT_NEAR (set.c[(size_t) k], c[k], 1e-15) << "c" << k;
}

struct SetCase
{
    const char* name;
    float designRate;
    float modeValue;
    double cutoffHz;
};

// clang-format off
const SetCase setCases[] = {
    { "F22050", 22050.0f, 1.0f, 10000.0 },         { "F32000", 32000.0f, 1.0f, 13333.33 },
    { "F44100_10k", 44100.0f, 0.0f, 10000.0 },     { "F44100_15k", 44100.0f, 0.5f, 15000.0 },
    { "F44100_20k", 44100.0f, 1.0f, 20000.0 },     { "F48000_10k", 48000.0f, 0.0f, 10000.0 },
    { "F48000_15k", 48000.0f, 0.5f, 15000.0 },     { "F48000_20k", 48000.0f, 1.0f, 20000.0 },
    { "F88200_10k", 88200.0f, 0.0f, 10000.0 },     { "F88200_15k", 88200.0f, 0.5f, 15000.0 },
    { "F88200_20k", 88200.0f, 1.0f, 20000.0 },     { "F96000_10k", 96000.0f, 0.0f, 10000.0 },
    { "F96000_15k", 96000.0f, 0.5f, 15000.0 },     { "F96000_20k", 96000.0f, 1.0f, 20000.0 },
    { "F176400_10k", 176400.0f, 0.0f, 10000.0 },   { "F176400_15k", 176400.0f, 0.5f, 15000.0 },
    { "F176400_20k", 176400.0f, 1.0f, 20000.0 },   { "F192000_10k", 192000.0f, 0.0f, 10000.0 },
    { "F192000_15k", 192000.0f, 0.5f, 15000.0 },   { "F192000_20k", 192000.0f, 1.0f, 20000.0 },
    { "F384000_10k", 384000.0f, 0.0f, 10000.0 },   { "F384000_15k", 384000.0f, 0.5f, 15000.0 },
    { "F384000_20k", 384000.0f, 1.0f, 20000.0 },
};
// clang-format on

class AntiAliasSetTest : public ::testing::TestWithParam<SetCase>
{
};

// Run at the design rate, because fixed coefficients move their cutoff in proportion to the rate
// they run at.
TEST_P (AntiAliasSetTest, ButterworthAtItsDesignRate)
{
    const auto& c = GetParam();
    auto f = makeFilter<dsp::AntiAliasLowpass6d> (c.designRate, c.modeValue);
    // Long enough for the tail to die out; a response cut short would upset the 1e-9 dB check at 0
    // Hz.
    const auto h = impulseResponse (f, 16384);
    EXPECT_NEAR (test_support::magnitudeDb (h, 0.0, c.designRate), 0.0, 1e-9);
    // A Butterworth filter passes half the power at its cutoff, which is -3.0103 dB.
    EXPECT_NEAR (test_support::magnitudeDb (h, c.cutoffHz, c.designRate), -10.0 * std::log10 (2.0), 1e-6);
    // The zeros lie at half the rate: numerator weights in the ratio 1, 6, 15, 20, 15, 6, 1 cancel
    // when their signs alternate. The exact level has no lower bound, so -120 dB leaves space for
    // rounding.
    EXPECT_LT (test_support::magnitudeDb (h, c.designRate / 2.0, c.designRate), -120.0);
}

// Unity gain at 0 Hz means that a constant 0.5 must come out as 0.5. The 20000 samples last 52 ms
// at 384 kHz, the highest rate in the table.
TEST_P (AntiAliasSetTest, FloatFilterSettlesOnAConstant)
{
    const auto& c = GetParam();
    auto f = makeFilter<dsp::AntiAliasLowpass6> (c.designRate, c.modeValue);
    float y = 0.0f;
    for (int i = 0; i < 20000; ++i)
        y = f.filterFirst (0.5f);
    EXPECT_NEAR (y, 0.5f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P (AllSets, AntiAliasSetTest, ::testing::ValuesIn (setCases),
                          test_support::rowName);

struct BandCase
{
    const char* name;
    float rate;
    int mode;
    double designRate;
    double cutoffHz;
};

// Here the mode is the integer 1 to 3, not the 0 to 1 control value. Neighbouring rows sit on both
// sides of an edge: 23024 still takes the 22050 set and 23025 takes the 32000 set. The two lowest
// bands have one cutoff whatever the mode.
const BandCase bandCases[] = {
    { "Below23025AnyMode", 23024.0f, 3, 22050.0, 10000.0 },
    { "From23025", 23025.0f, 3, 32000.0, 13333.33 },
    { "Below34050AnyMode", 34049.0f, 2, 32000.0, 13333.33 },
    { "From34050", 34050.0f, 2, 44100.0, 15000.0 },
    { "Rate48000", 48000.0f, 1, 48000.0, 10000.0 },
    { "Below136000", 135999.0f, 3, 96000.0, 20000.0 },
    { "Rate272400", 272400.0f, 3, 384000.0, 20000.0 },
    { "Rate768000", 768000.0f, 1, 384000.0, 10000.0 },
};

class AntiAliasBandTest : public ::testing::TestWithParam<BandCase>
{
};

TEST_P (AntiAliasBandTest, RateSelectsBand)
{
    const auto& c = GetParam();
    const auto& set = dsp::antiAliasCoefficientsFor (c.rate, c.mode);
    // Compared exactly, since these are stored constants: the cutoff has to be 13333.33 as
    // written, not a computed 13333.333.
    EXPECT_EQ (set.designRate, c.designRate);
    EXPECT_EQ (set.cutoffHz, c.cutoffHz);
}

INSTANTIATE_TEST_SUITE_P (BandEdges, AntiAliasBandTest, ::testing::ValuesIn (bandCases),
                          test_support::rowName);

TEST (AntiAliasLowpass6, ChannelsAreIndependent)
{
    auto f = makeFilter<dsp::AntiAliasLowpass6d> (48000.0f, 1.0f);
    auto g = makeFilter<dsp::AntiAliasLowpass6d> (48000.0f, 1.0f);
    for (int i = 0; i < 100; ++i)
    {
        // Left carries a sine and right a lone impulse, so swapped channels would show.
        // processStereo overwrites both values, and they must match the two single-channel calls
        // on g bit for bit.
        double l = std::sin (0.1 * i), r = i == 0 ? 1.0 : 0.0;
        f.processStereo (l, r);
        EXPECT_EQ (l, g.filterFirst (std::sin (0.1 * i)));
        EXPECT_EQ (r, g.filterSecond (i == 0 ? 1.0 : 0.0));
    }
}
} // namespace
