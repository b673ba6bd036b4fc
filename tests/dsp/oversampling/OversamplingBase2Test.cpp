/*
 * Tests how the oversampling factor is chosen and how its up and down filters respond. A requested
 * index (factor 2^index) is limited by the host rate in updateRate and becomes current in
 * loadCoefficients, and prepared() runs these steps in order. The response tests then feed
 * impulses or a constant and check DC gain, stopband, passband and band edge per factor. The last
 * tests compare filter histories sample by sample with those of fresh instances.
 */
#include "dsp/oversampling/OversamplingBase2.h"
#include "tests/support/Reference.h"
#include "tests/support/RowName.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
/** Applies a factor the way a stage does: rate, request, update, load. */
dsp::OversamplingBase2 prepared (float hostRate, int index)
{
    dsp::OversamplingBase2 o;
    o.setHostRate (hostRate);
    o.setFactorIndex (index);
    // Must come before loadCoefficients: it works out the permitted factor, and only the load
    // makes that factor current.
    o.updateRate();
    o.loadCoefficients();
    return o;
}

struct ClampCase
{
    const char* name;
    float hostRate;
    int requested;
    int effective;
    float oversampledRate;
};

class OversamplingClamp : public ::testing::TestWithParam<ClampCase>
{};

TEST_P (OversamplingClamp, LimitsFactorByHostRate)
{
    const auto& c = GetParam();
    auto o = prepared (c.hostRate, c.requested);
    EXPECT_EQ (o.getEffectiveIndex(), c.effective);
    EXPECT_EQ (o.getCurrentIndex(), c.effective);
    EXPECT_EQ (o.getCurrentFactor(), 1 << c.effective);
    // Exact comparison works because the factor is a power of two, which changes only the exponent
    // of the float.
    EXPECT_EQ (o.getOversampledRate(), c.oversampledRate);
    EXPECT_EQ (o.isEnabled(), c.effective != 0);
}

// The highest permitted factor halves at host rates of 68100, 136200 and 272400 Hz, and each limit
// already belongs to the lower factor: 68099.9 still gets 8x, 68100 gets 4x.
const ClampCase clampCases[] = {
    { "Host44k1Index3", 44100.0f, 3, 3, 352800.0f },
    { "Host48kIndex1", 48000.0f, 1, 1, 96000.0f },
    { "Host48kIndex0", 48000.0f, 0, 0, 48000.0f },
    { "Host68099p9Index3", 68099.9f, 3, 3, 8.0f * 68099.9f },
    { "Host68100Index3", 68100.0f, 3, 2, 272400.0f },
    { "Host96kIndex3", 96000.0f, 3, 2, 384000.0f },
    { "Host96kIndex1", 96000.0f, 1, 1, 192000.0f },
    { "Host136200Index3", 136200.0f, 3, 1, 272400.0f },
    { "Host192kIndex2", 192000.0f, 2, 1, 384000.0f },
    { "Host272400Index1", 272400.0f, 1, 0, 272400.0f },
    { "Host384kIndex3", 384000.0f, 3, 0, 384000.0f },
    { "IndexAboveRangeClampsTo3", 44100.0f, 7, 3, 352800.0f },
    { "NegativeIndexClampsTo0", 44100.0f, -2, 0, 44100.0f },
};
INSTANTIATE_TEST_SUITE_P (Table, OversamplingClamp, ::testing::ValuesIn (clampCases),
                          test_support::rowName);

TEST (OversamplingBase2, LowerHostRateRestoresRequestedFactor)
{
    auto o = prepared (96000.0f, 3);
    ASSERT_EQ (o.getEffectiveIndex(), 2);
    // The request of 3 survives being limited to 2, so the new rate is judged against the request
    // and not the reduced index. Effective index and rate follow updateRate without a load.
    o.setHostRate (44100.0f);
    o.updateRate();
    EXPECT_EQ (o.getRequestedIndex(), 3);
    EXPECT_EQ (o.getEffectiveIndex(), 3);
    EXPECT_EQ (o.getOversampledRate(), 352800.0f);
}

TEST (OversamplingBase2, FactorChangeIsInertUntilLoaded)
{
    auto o = prepared (44100.0f, 1);
    o.setFactorIndex (3);
    o.updateRate();
    // The current values describe the coefficients in use, so they stay at 2x although the request
    // is already 8x.
    EXPECT_EQ (o.getCurrentIndex(), 1);
    EXPECT_EQ (o.getCurrentFactor(), 2);
}

TEST (OversamplingBase2, IndexZeroLeavesSamplesUnchanged)
{
    auto o = prepared (44100.0f, 0);
    for (float v : test_support::makeNoise (512, 2))
    {
        double x = v, l = v, r = -v;
        o.processUpFilter (x);
        o.processDownFilter (x);
        o.processUpFilterStereo (l, r);
        o.processDownFilterStereo (l, r);
        ASSERT_EQ (x, (double) v);
        ASSERT_EQ (l, (double) v);
        ASSERT_EQ (r, -(double) v);
    }
}

struct ResponseCase
{
    const char* name;
    int index;
    double dcGain; // of the stored coefficients
    double dcTolerance;
    double minStopbandDb; // attenuation from the host Nyquist frequency up
    double rippleDb;
};

class OversamplingResponse : public ::testing::TestWithParam<ResponseCase>
{};

// Runs through the up-filter history of o itself, so o must be freshly prepared. The length has to
// outlast the decay, or a transform of the result is not the filter's response.
std::vector<double> impulseResponse (dsp::OversamplingBase2& o, int length)
{
    std::vector<double> h ((size_t) length);
    for (int n = 0; n < length; ++n)
    {
        double x = n == 0 ? 1.0 : 0.0;
        o.processUpFilter (x);
        h[(size_t) n] = x;
    }
    return h;
}

TEST_P (OversamplingResponse, SettlesToDcGain)
{
    const auto& c = GetParam();
    auto o = prepared (44100.0f, c.index);
    double x = 0.0;
    for (int n = 0; n < 40000; ++n)
    {
        // Set again on each pass, because the filter overwrites x with its output and would
        // otherwise be fed its own result.
        x = 1.0;
        o.processDownFilter (x);
    }
    EXPECT_NEAR (x, c.dcGain, c.dcTolerance);
}

TEST_P (OversamplingResponse, AttenuatesFromHostNyquistUp)
{
    const auto& c = GetParam();
    const double host = 44100.0;
    auto o = prepared ((float) host, c.index);
    const double rate = o.getOversampledRate();
    const auto h = impulseResponse (o, 1 << 15);
    ASSERT_LT (std::abs (h.back()), 1e-15); // the response has died out: the DTFT is the filter's

    double worstStopband = 1e9;
    // Scans from 22050 Hz to half the oversampled rate in steps of about 345 Hz and keeps the
    // smallest attenuation, so one weak spot fails the test.
    for (double f = 0.5 * host; f <= 0.5 * rate; f += 0.5 * host / 64.0)
        worstStopband = std::min (worstStopband, -test_support::magnitudeDb (h, f, rate));
    EXPECT_GE (worstStopband, c.minStopbandDb);

    // Passband: flat to within the ripple (0.001 dB, 0.02 dB for 8x) up to 0.85 of the host
    // Nyquist frequency; the band edge lies near 0.91 of it.
    for (double f = 0.0; f <= 0.85 * 0.5 * host; f += 200.0)
        EXPECT_NEAR (test_support::magnitudeDb (h, f, rate), 0.0, c.rippleDb) << f;
    // 0.908 * 22050 is about 20 kHz. Bounds on both sides catch a band edge that moves up as well
    // as one that moves down.
    const double edgeDb = test_support::magnitudeDb (h, 0.908 * 0.5 * host, rate);
    EXPECT_LT (edgeDb, -2.0);
    EXPECT_GT (edgeDb, -3.5);
}

const ResponseCase responseCases[] = {
    { "Factor2", 1, 1.0, 1e-9, 90.0, 0.0015 },
    { "Factor4", 2, 1.0, 1e-9, 90.0, 0.0015 },
    // The stored 8x coefficients' exact DC gain is 1.0000079; the recursion's rounding, amplified
    // by the poles near z = 1, moves the settled value by a few 1e-6 (1.0000054 here).
    { "Factor8", 3, 1.0000058, 3e-6, 80.0, 0.02 },
};
INSTANTIATE_TEST_SUITE_P (Factors, OversamplingResponse, ::testing::ValuesIn (responseCases),
                          test_support::rowName);

TEST (OversamplingBase2, HistoriesAreIndependent)
{
    // An impulse into one of the four filter uses leaves the other three silent, and matches a
    // fresh filter's response.
    for (int use = 0; use < 4; ++use)
    {
        auto o = prepared (44100.0f, 3);
        auto reference = prepared (44100.0f, 3);
        for (int n = 0; n < 2000; ++n)
        {
            double in[4] {};
            // Entries 0 and 1 go through the up filter as a stereo pair, 2 and 3 through the down
            // filter.
            in[use] = n == 0 ? 1.0 : 0.0;
            o.processUpFilterStereo (in[0], in[1]);
            o.processDownFilterStereo (in[2], in[3]);
            double expected = n == 0 ? 1.0 : 0.0;
            // The up filter is the reference for uses 2 and 3 as well, since both directions must
            // give identical responses.
            reference.processUpFilter (expected);
            for (int other = 0; other < 4; ++other)
                ASSERT_EQ (in[other], other == use ? expected : 0.0) << "use " << use << " sample " << n;
        }
    }
}

TEST (OversamplingBase2, LoadingAndClearingStartFromSilence)
{
    auto o = prepared (44100.0f, 2);
    for (float v : test_support::makeNoise (256, 8))
    {
        double l = v, r = v;
        o.processUpFilterStereo (l, r);
        o.processDownFilterStereo (l, r);
    }
    auto fresh = prepared (44100.0f, 2);
    // Loading the index already in use must empty the histories too. The impulse follows directly,
    // so a remaining noise tail would break the exact match with the fresh filter.
    o.loadCoefficients();
    for (int n = 0; n < 64; ++n)
    {
        double a = n == 0 ? 1.0 : 0.0, b = a;
        o.processDownFilter (a);
        fresh.processDownFilter (b);
        ASSERT_EQ (a, b) << n;
    }
    o.clearState();
    double silence = 0.0;
    o.processUpFilter (silence);
    EXPECT_EQ (silence, 0.0);
}
} // namespace
