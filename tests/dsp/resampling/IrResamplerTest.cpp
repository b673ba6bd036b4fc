/*
 * Checks the resampling of an impulse response from a file rate to a host rate: the output length,
 * the four-point interpolation by itself, the level and purity of a resampled sine, and the claim
 * that a shortened source gives the same start. A resampler takes its source and both rates when
 * constructed, can then report its length, and hands out the samples from process(). The sine and
 * cap tests share one table of rate pairs.
 */
#include "dsp/resampling/IrResampler.h"
#include "tests/support/RowName.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
struct LengthCase
{
    const char* name;
    int count, fileRate, hostRate, expected;
};

const LengthCase lengthCases[] = {
    { "Down48kTo44k1", 1000, 48000, 44100, 918 },
    { "Up44k1To48k", 1000, 44100, 48000, 1088 },
    { "Equal44k1", 1000, 44100, 44100, 1000 },
    { "Up44k1To384k", 1000, 44100, 384000, 8707 },
    { "Empty", 0, 48000, 44100, 0 },
    { "FileRateTooLow", 1000, 999, 44100, 0 },
    { "FileRateTooHigh", 1000, 1000001, 44100, 0 },
    { "HostRateTooLow", 1000, 48000, 10, 0 },
    { "RateLimitsIncluded", 10, 1000, 1000000, 10000 },
};

class IrResamplerLengthTest : public ::testing::TestWithParam<LengthCase>
{
};

TEST_P (IrResamplerLengthTest, OutputLength)
{
    const auto& c = GetParam();
    std::vector<double> source ((size_t) c.count, 0.25);
    dsp::IrResampler resampler (source.data(), c.count, c.fileRate, c.hostRate);
    EXPECT_EQ (resampler.getOutputLength(), c.expected);
    const double* out = resampler.process();
    // With an expected length of 0 the loop never reads through out, so the rejected rows ask
    // nothing of the pointer.
    for (int i = 0; i < resampler.getOutputLength(); ++i)
        ASSERT_TRUE (std::isfinite (out[i]));
}

INSTANTIATE_TEST_SUITE_P (Rates, IrResamplerLengthTest, ::testing::ValuesIn (lengthCases),
                          test_support::rowName);

TEST (IrResamplerInterpolation, WeightsAtZeroAndHalf)
{
    // These are the cubic Lagrange weights for points at 0, 1, 2 and 3, with mu measured from the
    // first point. At 0.5 the first weight is (-0.5 * -1.5 * -2.5) / -6 = 0.3125, and the four add
    // up to 1.
    const double atZero[] = { 1.0, 0.0, 0.0, 0.0 };
    const double atHalf[] = { 0.3125, 0.9375, -0.3125, 0.0625 };
    for (int k = 0; k < 4; ++k)
    {
        double p[4] = { 0.0, 0.0, 0.0, 0.0 };
        // One point is 1 and the others 0, so the result is the weight of point k alone.
        p[k] = 1.0;
        EXPECT_DOUBLE_EQ (dsp::IrResampler::interpolate (0.0, p[0], p[1], p[2], p[3]), atZero[k]) << k;
        EXPECT_DOUBLE_EQ (dsp::IrResampler::interpolate (0.5, p[0], p[1], p[2], p[3]), atHalf[k]) << k;
    }
}

// Four points fix a cubic, so the result must equal the polynomial at n + mu. A version that
// interpolated between the two middle points would fail here, as it would read one step later.
TEST (IrResamplerInterpolation, ReproducesACubicExactly)
{
    const auto cubic = [] (double t) { return 0.3 * t * t * t - 2.0 * t * t + t - 5.0; };
    for (double n : { 0.0, 7.0, -3.0 })
        for (double mu : { 0.0, 0.1, 0.37, 0.5, 0.999 })
            EXPECT_NEAR (dsp::IrResampler::interpolate (mu, cubic (n), cubic (n + 1), cubic (n + 2), cubic (n + 3)),
                         cubic (n + mu), 1e-12)
                << n << " " << mu;
}

struct SineCase
{
    const char* name;
    int fileRate, hostRate;
};

const SineCase sineCases[] = { { "Down48kTo44k1", 48000, 44100 }, { "Up44k1To96k", 44100, 96000 }, { "Equal48k", 48000, 48000 }, { "Down192kTo48k", 192000, 48000 } };

class IrResamplerSineTest : public ::testing::TestWithParam<SineCase>
{
};

/** A 1 kHz sine at the file rate comes out as a 1 kHz sine at the host rate, with the pass-band
    level of the low-pass (amplitude and phase fitted, the residual must be tiny). */
TEST_P (IrResamplerSineTest, SineKeepsItsFrequencyAndLevel)
{
    const auto& c = GetParam();
    constexpr double frequency = 1000.0;
    // A quarter of a second of source. The fit below reads from 20 ms to 120 ms, well clear of the
    // end.
    const int count = c.fileRate / 4;
    std::vector<double> source ((size_t) count);
    for (int i = 0; i < count; ++i)
        source[(size_t) i] = std::sin (2.0 * M_PI * frequency * i / c.fileRate);

    dsp::IrResampler resampler (source.data(), count, c.fileRate, c.hostRate);
    const double* out = resampler.process();

    // Fit a sin + b cos over whole periods after the filter has settled.
    const int begin = c.hostRate / 50, end = begin + c.hostRate / 10;
    // Sums for a least-squares fit. The window is a tenth of a second, which holds 100 periods of
    // 1 kHz.
    double ss = 0, cc = 0, sc = 0, ys = 0, yc = 0;
    for (int i = begin; i < end; ++i)
    {
        const double w = 2.0 * M_PI * frequency * i / c.hostRate;
        const double s = std::sin (w), co = std::cos (w);
        ss += s * s, cc += co * co, sc += s * co, ys += out[i] * s, yc += out[i] * co;
    }
    // Solves the two normal equations by Cramer's rule. Over whole periods sc is close to 0 and ss
    // and cc are each about half the sample count, so det stays far from 0.
    const double det = ss * cc - sc * sc;
    const double a = (ys * cc - yc * sc) / det, b = (yc * ss - ys * sc) / det;
    double residual = 0.0;
    for (int i = begin; i < end; ++i)
    {
        const double w = 2.0 * M_PI * frequency * i / c.hostRate;
        residual = std::max (residual, std::abs (out[i] - a * std::sin (w) - b * std::cos (w)));
    }
    // The length of (a, b) is the amplitude whatever the phase, so the resampler's delay does not
    // matter.
    EXPECT_NEAR (std::hypot (a, b), 1.0, 1e-3);
    EXPECT_LT (residual, 1e-4);
}

INSTANTIATE_TEST_SUITE_P (Rates, IrResamplerSineTest, ::testing::ValuesIn (sineCases),
                          test_support::rowName);

class IrResamplerCapTest : public ::testing::TestWithParam<SineCase>
{
};

TEST_P (IrResamplerCapTest, InputCappedToTheFramesNeededGivesTheSameOutput)
{
    const auto& c = GetParam();
    constexpr int kept = 300;
    const auto noise = test_support::makeNoise (4000, 7);
    const std::vector<double> source (noise.begin(), noise.end());

    dsp::IrResampler full (source.data(), (int) source.size(), c.fileRate, c.hostRate);
    const int needed = dsp::IrResampler::sourceFramesNeeded (kept, c.fileRate, c.hostRate);
    // Without a real cut the comparison would prove nothing. For 192 kHz to 48 kHz, 300 output
    // samples need at least 1200 of the 4000 source frames.
    ASSERT_LT (needed, (int) source.size());
    // An exactly sized copy, so that a read past the end shows under the address sanitizer.
    const std::vector<double> capped (source.begin(), source.begin() + needed);
    dsp::IrResampler cut (capped.data(), needed, c.fileRate, c.hostRate);
    ASSERT_GE (cut.getOutputLength(), kept);

    // The samples behind a are still read after cut.process() has run, so two resamplers must not
    // share an output buffer.
    const double* a = full.process();
    const double* b = cut.process();
    // Exact equality over the first 300 samples; sourceFramesNeeded was asked for no more than
    // these.
    for (int i = 0; i < kept; ++i)
        ASSERT_EQ (a[i], b[i]) << i;
}

INSTANTIATE_TEST_SUITE_P (Rates, IrResamplerCapTest, ::testing::ValuesIn (sineCases),
                          test_support::rowName);
} // namespace
