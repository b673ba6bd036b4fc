/*
 * Checks the one-pole low-pass and high-pass against values known in closed form: DC gain, level
 * at the cut-off, a two-tap impulse response, behaviour before the first update, and a cut-off
 * above half the sample rate. Settings go in through the setters and take effect at update(),
 * after which processSample overwrites its argument with the output. Filters keep state between
 * samples, so the tests build fresh ones for each measurement.
 */
#include "dsp/filters/OnePoleFilters.h"
#include "tests/support/Reference.h"
#include "tests/support/RowName.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
// The setters come first because update() turns the stored rate and cut-off into coefficients.
template <typename Filter>
void prepare (Filter& f, float rate, float cutoff)
{
    f.setSampleRate (rate);
    f.setCutoff (cutoff);
    f.update();
}

template <typename Filter>
std::vector<double> impulseResponse (Filter& f, int length)
{
    // The filter must arrive with zero state, or its old decay would be added to the response.
    std::vector<double> h ((size_t) length);
    for (int n = 0; n < length; ++n)
    {
        double x = n == 0 ? 1.0 : 0.0;
        f.processSample (x);
        h[(size_t) n] = x;
    }
    return h;
}

TEST (OnePoleFilters, DcPassesLowpassAndIsBlockedByHighpass)
{
    dsp::OnePoleLowpass lp;
    dsp::OnePoleHighpass hp;
    prepare (lp, 44100.0f, 10.0f);
    prepare (hp, 44100.0f, 10.0f);
    double l = 0.0, h = 0.0;
    // At 10 Hz the pole lies about 0.0014 below 1, so the transient shrinks by roughly exp(-62)
    // over these 44100 samples, far below the 1e-9 tolerance.
    for (int n = 0; n < 44100; ++n)
    {
        // The previous call replaced both values with outputs, so the input is set again for every
        // sample.
        l = 1.0;
        h = 1.0;
        lp.processSample (l);
        hp.processSample (h);
    }
    EXPECT_NEAR (l, 1.0, 1e-9);
    EXPECT_NEAR (h, 0.0, 1e-9);
}

struct CornerCase
{
    const char* name;
    float rate, cutoff;
};

class OnePoleCorner : public ::testing::TestWithParam<CornerCase>
{};

// The prewarped bilinear one-pole is exactly 1/sqrt(2) in magnitude at its cut-off.
TEST_P (OnePoleCorner, ThreeDbDownAtCutoff)
{
    const auto& c = GetParam();
    dsp::OnePoleLowpass lp;
    dsp::OnePoleHighpass hp;
    prepare (lp, c.rate, c.cutoff);
    prepare (hp, c.rate, c.cutoff);
    // The slowest case, 33.86 Hz at 352.8 kHz, still decays by about exp(-39) in 65536 samples, so
    // cutting the response there doesn't disturb the 1e-6 dB tolerance.
    const int length = 1 << 16;
    const double expectedDb = 20.0 * std::log10 (std::sqrt (0.5));
    EXPECT_NEAR (test_support::magnitudeDb (impulseResponse (lp, length), c.cutoff, c.rate), expectedDb, 1e-6);
    EXPECT_NEAR (test_support::magnitudeDb (impulseResponse (hp, length), c.cutoff, c.rate), expectedDb, 1e-6);
    // An octave above, the low-pass is further down than the high-pass.
    if (2.0 * c.cutoff < 0.5 * c.rate)
    {
        // An analog one-pole is about 7 dB down here and the bilinear warping adds to that, so -6
        // dB leaves a margin.
        dsp::OnePoleLowpass lp2;
        prepare (lp2, c.rate, c.cutoff);
        EXPECT_LT (test_support::magnitudeDb (impulseResponse (lp2, length), 2.0 * c.cutoff, c.rate), -6.0);
    }
}

const CornerCase cornerCases[] = {
    { "Hz100At48k", 48000.0f, 100.0f },
    { "Hz1000At44k1", 44100.0f, 1000.0f },
    { "Hz10000At96k", 96000.0f, 10000.0f },
    { "Hz20000At44k1", 44100.0f, 20000.0f },
    { "Hz33At352k8", 352800.0f, 33.86f },
};
INSTANTIATE_TEST_SUITE_P (Rates, OnePoleCorner, ::testing::ValuesIn (cornerCases),
                          test_support::rowName);

TEST (OnePoleFilters, QuarterRateLowpassImpulseIsTwoHalves)
{
    dsp::OnePoleLowpass lp;
    prepare (lp, 48000.0f, 12000.0f); // g = tan(pi / 4) = 1
    const auto h = impulseResponse (lp, 16);
    // With g = 1 the feedback term (1 - g) / (1 + g) vanishes, leaving the average of the current
    // and previous input.
    EXPECT_NEAR (h[0], 0.5, 1e-15);
    EXPECT_NEAR (h[1], 0.5, 1e-15);
    for (size_t n = 2; n < h.size(); ++n)
        EXPECT_NEAR (h[n], 0.0, 1e-15) << n;
}

TEST (OnePoleFilters, BeforeUpdateLowpassIsSilentAndHighpassPasses)
{
    dsp::OnePoleLowpass lp;
    dsp::OnePoleHighpass hp;
    lp.setSampleRate (48000.0f);
    lp.setCutoff (1000.0f);
    hp.setCutoff (1000.0f);
    const auto noise = test_support::makeNoise (256, 4);
    for (float v : noise)
    {
        double l = v, h = v;
        lp.processSample (l);
        hp.processSample (h);
        ASSERT_EQ (l, 0.0);
        ASSERT_EQ (h, (double) v);
    }
}

TEST (OnePoleFilters, CutoffAboveNyquistStaysBounded)
{
    // The output filter's default low-pass of 20 kHz at a 32 kHz host rate.
    dsp::OnePoleLowpass lp;
    dsp::OnePoleHighpass hp;
    // Used unlimited, tan(pi * 20000 / 32000) is about -2.41 and puts the pole at magnitude 2.41,
    // where the output would grow without bound.
    prepare (lp, 32000.0f, 20000.0f);
    prepare (hp, 32000.0f, 20000.0f);
    const auto noise = test_support::makeNoise (1 << 16, 5);
    double peak = 0.0;
    for (float v : noise)
    {
        double l = v, h = v;
        lp.processSample (l);
        hp.processSample (h);
        ASSERT_TRUE (std::isfinite (l) && std::isfinite (h));
        peak = std::max ({ peak, std::abs (l), std::abs (h) });
    }
    EXPECT_LT (peak, 2.0);
    // Still a low-pass: DC passes.
    double dc = 0.0;
    for (int n = 0; n < 1000; ++n)
    {
        dc = 1.0;
        lp.processSample (dc);
    }
    EXPECT_NEAR (dc, 1.0, 1e-9);
}

} // namespace
