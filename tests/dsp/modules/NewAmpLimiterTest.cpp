/*
 * Runs impulses, constants, spikes, sines and noise through the look-ahead limiter and checks
 * delay, gain, stereo linking and fading on the output samples. A fixture sets rate, block size
 * and switch before activation, so each test starts in a settled on or off state; a later change
 * starts a fade. An output sample is compared with the input N - 1 samples earlier, N being the
 * look-ahead, and that shift runs through most of the index arithmetic. For general signals, a
 * separate brute-force limiter supplies the expected output.
 */
#include "dsp/modules/NewAmpLimiter.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/ReferenceLimiter.h"
#include "tests/support/RowName.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
using dsp::BypassFadeState;

const double minus01dB = std::pow (10.0, -0.1 / 20.0); // 0.98855

/** A limiter prepared as the processor prepares it. */
struct LimiterFixture
{
    explicit LimiterFixture (float rate = 48000.0f, int blockSize = 512, bool on = true)
    {
        limiter.setSampleRate (rate);
        limiter.setMaxBlockSize (blockSize, true);
        limiter.reset();
        // The switch is stored before activate, so the limiter starts fully on or fully off.
        // Switching later goes through change, which also notifies the limiter and so starts the
        // fade.
        limiter.setParameter (0, on ? 1.0f : 0.0f);
        limiter.activate();
    }

    void change (bool on)
    {
        limiter.setParameter (0, on ? 1.0f : 0.0f);
        limiter.parameterChanged (0);
    }

    /** Runs a whole signal through in blocks of blockSize. */
    std::vector<float> processMono (std::vector<float> x, int blockSize = 512)
    {
        // Processing works in place on the by-value copy, so the caller's signal stays available
        // for comparison. The last block is shorter when the length is no multiple of blockSize.
        for (size_t done = 0; done < x.size(); done += (size_t) blockSize)
            limiter.processBlockMono (x.data() + done, (int) std::min<size_t> ((size_t) blockSize, x.size() - done));
        return x;
    }

    dsp::NewAmpLimiter limiter;
};

struct DelayCase
{
    const char* name;
    float rate;
    int lookAhead;
};

// The look-ahead goes by rate bands and is not strictly proportional: 46000 Hz gives 24 samples
// just as 48000 Hz does, and 384000 Hz stays at the 96 samples of 192000 Hz. The rows at 23025 and
// 46000 show values shared with the next standard rate.
const DelayCase delayCases[] = {
    { "Rate22050", 22050.0f, 11 },
    { "Rate23025", 23025.0f, 12 },
    { "Rate24000", 24000.0f, 12 },
    { "Rate44100", 44100.0f, 22 },
    { "Rate46000", 46000.0f, 24 },
    { "Rate48000", 48000.0f, 24 },
    { "Rate88200", 88200.0f, 44 },
    { "Rate96000", 96000.0f, 48 },
    { "Rate176400", 176400.0f, 88 },
    { "Rate192000", 192000.0f, 96 },
    { "Rate384000", 384000.0f, 96 },
};

class LimiterDelayTest : public ::testing::TestWithParam<DelayCase>
{
};

// An impulse below full scale leaves the limiter N - 1 samples later at -0.1 dB, on and off.
TEST_P (LimiterDelayTest, ImpulseLeavesAfterLookAheadMinusOne)
{
    const auto& c = GetParam();
    for (bool on : { true, false })
    {
        // The 64-sample blocks used below are shorter than the announced maximum of 256 and, at
        // the high rates, than the delay itself, so the delay must carry over from block to block.
        LimiterFixture f (c.rate, 256, on);
        EXPECT_EQ (f.limiter.getLatencySamples(), c.lookAhead - 1);
        const auto y = f.processMono (test_support::makeImpulse (300, 0, 0.5f), 64);
        // Searches by magnitude, so a stray negative sample would be found as well. The 300
        // samples leave room for the longest delay, 95.
        const auto peak = std::max_element (y.begin(), y.end(), [] (float a, float b) { return std::fabs (a) < std::fabs (b); });
        EXPECT_EQ (peak - y.begin(), c.lookAhead - 1) << (on ? "on" : "off");
        // At 48000 Hz the peak is expected at index 23, with 0.5 * 0.98855 = 0.49428 when on and
        // 0.5 when off. The delay is the same in both states, so switching does not shift the
        // signal in time.
        EXPECT_NEAR (*peak, on ? 0.5 * minus01dB : 0.5, 1e-7) << (on ? "on" : "off");
    }
}

INSTANTIATE_TEST_SUITE_P (RateBands, LimiterDelayTest, ::testing::ValuesIn (delayCases),
                          test_support::rowName);

struct ConstantCase
{
    const char* name;
    float input;
    double expected;
    double tolerance;
};

// Half scale is below the threshold, so the fixed -0.1 dB factor alone applies: 0.5 * 0.98855 =
// 0.4942766. The louder inputs settle at the ceiling through a moving gain, hence their wider
// tolerance.
const ConstantCase constantCases[] = {
    { "HalfScalePassesAtMinus01dB", 0.5f, 0.4942766, 1e-7 },
    { "TwiceFullScaleIsHeldAtMinus01dB", 2.0f, minus01dB, 1e-4 },
    { "QuadrupleFullScale", 4.0f, minus01dB, 1e-4 },
};

class LimiterConstantTest : public ::testing::TestWithParam<ConstantCase>
{
};

TEST_P (LimiterConstantTest, ConvergesToItsLevel)
{
    const auto& c = GetParam();
    LimiterFixture f (44100.0f);
    // One second of input, so the last sample is read long after the gain has settled.
    const auto y = f.processMono (test_support::makeConstant (44100, c.input));
    EXPECT_NEAR (y.back(), c.expected, c.tolerance);
}

INSTANTIATE_TEST_SUITE_P (Levels, LimiterConstantTest, ::testing::ValuesIn (constantCases),
                          test_support::rowName);

TEST (NewAmpLimiter, SpikeIsReducedBeforeItLeavesAndGainRecoversWithTheRelease)
{
    constexpr float rate = 48000.0f;
    LimiterFixture f (rate);
    const int n = f.limiter.getLookAhead();
    const int spikeAt = 1000;
    auto x = test_support::makeConstant (48000, 0.0f);
    x[spikeAt] = 4.0f;
    // Probes of 0.1 read the gain without raising the level. Between 50 and 120 ms the level
    // (still above 1) falls by e^-0.7 with the 100 ms release, so the gain rises by e^0.7; by
    // 300 ms it is below 1 and the probe passes at -0.1 dB.
    const int probeEarly = spikeAt + (int) (0.05 * rate);
    // The probes lie at samples 3400, 6760 and 15400. With N = 24, each leaves the limiter 23
    // samples later.
    const int probeMiddle = spikeAt + (int) (0.12 * rate);
    const int probeLate = spikeAt + (int) (0.3 * rate);
    for (int probe : { probeEarly, probeMiddle, probeLate })
        x[(size_t) probe] = 0.1f;
    const auto y = f.processMono (x);

    // Full reduction of a spike of 4 would be a gain near 0.25. The test asks for less than half,
    // so the attack need not be complete when the spike leaves.
    EXPECT_LT (y[(size_t) spikeAt + n - 1], 4.0 * 0.5) << "the gain has fallen before the spike leaves the delay";
    EXPECT_GT (y[(size_t) spikeAt + n - 1], 0.0f);
    // Dividing by the probe level and the fixed -0.1 dB factor leaves the bare limiter gain.
    const double earlyGain = y[(size_t) probeEarly + n - 1] / (0.1 * minus01dB);
    const double middleGain = y[(size_t) probeMiddle + n - 1] / (0.1 * minus01dB);
    EXPECT_LT (earlyGain, 0.5);
    // The probes are 70 ms apart, which is 0.7 of the 100 ms release, so the ratio is about 2.014.
    // Comparing two gains removes the unknown level reached at the spike.
    EXPECT_NEAR (middleGain / earlyGain, std::exp (0.7), 1e-3);
    EXPECT_NEAR (y[(size_t) probeLate + n - 1], 0.1 * minus01dB, 1e-7) << "released";
}

TEST (NewAmpLimiter, StereoIsLinked)
{
    LimiterFixture f (44100.0f);
    const int n = f.limiter.getLookAhead();
    // The left channel is silent outside its burst, so a reduction seen on the constant right
    // channel can come from the left one alone.
    auto left = test_support::makeConstant (4096, 0.0f);
    auto right = test_support::makeConstant (4096, 0.3f);
    for (int i = 1000; i < 1400; ++i)
        left[(size_t) i] = 3.0f;
    auto l = left, r = right;
    for (int done = 0; done < 4096; done += 512)
        f.limiter.processBlockStereo (l.data() + done, r.data() + done, 512);

    double smallestGain = 1.0;
    for (int i = n - 1; i < 4096; ++i)
    {
        // Input sample i - n + 1 leaves at i: with N = 22, the burst starting at 1000 appears from
        // 1021. Where the left input is zero no gain can be computed, and -1 marks the sample to
        // be skipped.
        const double gainLeft = left[(size_t) i - n + 1] > 0.0f ? l[(size_t) i] / (left[(size_t) i - n + 1] * minus01dB) : -1.0;
        const double gainRight = r[(size_t) i] / (0.3 * minus01dB);
        if (gainLeft >= 0.0)
        {
            ASSERT_NEAR (gainLeft, gainRight, 1e-6) << "sample " << i;
        }
        smallestGain = std::min (smallestGain, gainRight);
    }
    // A level of 3 calls for a gain of about 0.33, which lies below this bound.
    EXPECT_LT (smallestGain, 0.4) << "the quiet right channel is reduced with the loud left one";
}

struct ReferenceCase
{
    const char* name;
    float rate;
    bool stereo;
    int blockSize;
};

// The block sizes differ from the look-ahead, and 333 does not divide the 20000 samples: 60 full
// blocks leave a last one of 20. The result must not depend on how the signal is cut.
const ReferenceCase referenceCases[] = {
    { "Mono44100", 44100.0f, false, 512 },
    { "Stereo48000", 48000.0f, true, 333 },
    { "Mono192000", 192000.0f, false, 64 },
    { "Stereo22050", 22050.0f, true, 1000 },
};

class LimiterReferenceTest : public ::testing::TestWithParam<ReferenceCase>
{
};

// Random bursts above and below full scale, against the brute-force reference: the held window
// maximum must equal the maximum over every window.
TEST_P (LimiterReferenceTest, MatchesBruteForceLimiter)
{
    const auto& c = GetParam();
    constexpr int length = 20000;
    auto left = test_support::makeNoise (length, 11u, 1.0f);
    auto right = test_support::makeNoise (length, 12u, 1.0f);
    // One random level for each stretch of 500 samples. The extra element keeps the index in range
    // for lengths that are no multiple of 500.
    auto envelope = test_support::makeNoise (length / 500 + 1, 13u, 1.0f);
    for (int i = 0; i < length; ++i)
    {
        const float a = 2.5f * std::fabs (envelope[(size_t) i / 500]);
        left[(size_t) i] *= a;
        // The right channel is scaled differently, so the two channels have different levels and
        // the linked maximum matters.
        right[(size_t) i] *= a * 0.7f;
    }
    // An empty right channel stands for mono in the reference.
    if (! c.stereo)
        right.clear();

    std::vector<float> refLeft, refRight;
    // Must run before the limiter, which overwrites left and right in place.
    test_support::ReferenceLimiter (dsp::NewAmpLimiter::lookAheadForRate (c.rate), c.rate).process (left, right, refLeft, refRight);

    LimiterFixture f (c.rate, c.blockSize);
    for (int done = 0; done < length; done += c.blockSize)
    {
        const int count = std::min (c.blockSize, length - done);
        if (c.stereo)
            f.limiter.processBlockStereo (left.data() + done, right.data() + done, count);
        else
            f.limiter.processBlockMono (left.data() + done, count);
    }
    for (int i = 0; i < length; ++i)
    {
        // The tolerance grows with the signal: 1e-6 near zero and 2e-6 at an output of 1.
        ASSERT_NEAR (left[(size_t) i], refLeft[(size_t) i], 1e-6 * (1.0 + std::fabs (refLeft[(size_t) i]))) << "sample " << i;
        if (c.stereo)
        {
            ASSERT_NEAR (right[(size_t) i], refRight[(size_t) i], 1e-6 * (1.0 + std::fabs (refRight[(size_t) i]))) << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Signals, LimiterReferenceTest, ::testing::ValuesIn (referenceCases),
                          test_support::rowName);

// A 9 kHz sine: mixing it with a copy 23 samples apart (the undelayed dry path) would nearly
// cancel it half-way through the fade. With the dry path delayed as well, every output sample is
// the delayed input times a gain between -0.1 dB and 1.
TEST (NewAmpLimiter, FadeMixesAlignedSignalsWithoutComb)
{
    for (bool fadeIn : { true, false })
    {
        // Starts in the opposite state, so that the change after 1000 samples causes a real fade.
        // The sine stays at 0.8, below full scale, which keeps limiting out of the measured gain.
        LimiterFixture f (48000.0f, 256, ! fadeIn);
        const int n = f.limiter.getLookAhead();
        const auto x = test_support::makeSine (12000, 9000.0, 48000.0, 0.8f);
        auto y = f.processMono (std::vector<float> (x.begin(), x.begin() + 1000), 256);
        f.change (fadeIn);
        auto rest = f.processMono (std::vector<float> (x.begin() + 1000, x.end()), 256);
        y.insert (y.end(), rest.begin(), rest.end());

        for (size_t i = (size_t) n; i < y.size(); ++i)
        {
            const double delayed = x[i - (size_t) n + 1];
            // Near the zero crossings of the sine, the division would magnify rounding errors into
            // false gain errors.
            if (std::fabs (delayed) < 0.05)
                continue;
            const double gain = y[i] / delayed;
            ASSERT_GE (gain, minus01dB - 1e-6) << "sample " << i;
            ASSERT_LE (gain, 1.0 + 1e-6) << "sample " << i;
        }
        EXPECT_EQ (f.limiter.crossfade().getState(), fadeIn ? BypassFadeState::Active : BypassFadeState::Bypassed);
    }
}

TEST (NewAmpLimiter, NonFiniteInputRecovers)
{
    for (float bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
    {
        LimiterFixture f (44100.0f);
        auto x = test_support::makeConstant (44100, 0.5f);
        // One bad sample. If it stayed in the level or the held maximum, it would spoil the gain
        // for the rest of the signal.
        x[100] = bad;
        const auto y = f.processMono (x);
        // Starts at 200, well after the bad sample has left the delay of 21 samples at input index
        // 100.
        for (size_t i = 200; i < y.size(); ++i)
            ASSERT_TRUE (std::isfinite (y[i])) << i;
        // Finite output is not enough: a level stuck at infinity would give a gain of zero, which
        // is finite. The normal level has to return as well.
        EXPECT_NEAR (y.back(), 0.5 * minus01dB, 1e-6);
    }
}

TEST (NewAmpLimiter, MonoThenStereoContinuesTheRightChannelFromTheLeft)
{
    LimiterFixture f (48000.0f);
    auto x = test_support::makeNoise (1024, 5u, 0.9f);
    std::vector<float> first (x.begin(), x.begin() + 512);
    f.limiter.processBlockMono (first.data(), 512);
    // Both channels carry the same continuation, so the outputs can differ only through what is
    // stored from the mono block. The first 23 output samples still come from the delay line.
    std::vector<float> l (x.begin() + 512, x.end()), r = l;
    f.limiter.processBlockStereo (l.data(), r.data(), 512);
    EXPECT_EQ (l, r) << "no stale samples in the right delay line";
}

TEST (NewAmpLimiter, LongBlocksWhileFadingEqualHalvesAndAllocateNothing)
{
    for (bool fadeIn : { true, false })
    {
        // The announced maximum is 256, yet blocks of 1000 and 500 follow. Oversized blocks must
        // work without allocating, and where the signal is cut must not affect the fade.
        LimiterFixture whole (48000.0f, 256, ! fadeIn), halves (48000.0f, 256, ! fadeIn);
        whole.change (fadeIn);
        halves.change (fadeIn);
        auto left = test_support::makeNoise (1000, 7u, 1.5f), right = test_support::makeNoise (1000, 8u, 1.5f);
        auto l2 = left, r2 = right;
        {
            test_support::ScopedAllocationCounter counter;
            whole.limiter.processBlockStereo (left.data(), right.data(), 1000);
            EXPECT_EQ (counter.count(), 0);
        }
        halves.limiter.processBlockStereo (l2.data(), r2.data(), 500);
        halves.limiter.processBlockStereo (l2.data() + 500, r2.data() + 500, 500);
        // Bit-exact, so the fade position and the gain have to advance per sample and not per
        // call.
        EXPECT_EQ (left, l2);
        EXPECT_EQ (right, r2);
    }
}

TEST (NewAmpLimiter, ParameterTable)
{
    dsp::NewAmpLimiter limiter;
    EXPECT_STREQ (limiter.getName(), "New Amp Limiter");
    EXPECT_STREQ (limiter.getParameterName (0), "onBypass");
    EXPECT_STREQ (limiter.getParameterName (1), "");
    EXPECT_EQ (limiter.getDefaultParameter (0), 0.0f);
    // Before a sample rate is set, the look-ahead already has the value used at 44100 Hz.
    EXPECT_EQ (limiter.getLookAhead(), 22);
}
} // namespace
