#include "dsp/convolution/ZeroLatencyConvolver.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/Reference.h"
#include "tests/support/RowName.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
using test_support::makeImpulse;
using test_support::makeNoise;

// The layout scales its output by this factor, so every reference has to be multiplied by it
// before comparing.
constexpr float gain = 0.2f;

/** Runs x through the layout in host blocks of `block` samples. */
std::vector<float> runMono (dsp::ZeroLatencyConvolver& conv, std::vector<float> x, int block = 64)
{
    // The last block is cut to what is left: 100 samples in blocks of 64 become calls of 64 and
    // 36.
    for (size_t i = 0; i < x.size(); i += (size_t) block)
        conv.processMono (x.data() + i, (int) std::min ((size_t) block, x.size() - i));
    return x;
}

void runStereo (dsp::ZeroLatencyConvolver& conv, std::vector<float>& l, std::vector<float>& r, int block = 64)
{
    for (size_t i = 0; i < l.size(); i += (size_t) block)
        conv.processStereo (l.data() + i, r.data() + i, (int) std::min ((size_t) block, l.size() - i));
}

// The load comes last because a reset, or a change to a rate of the other band, leaves the layout
// silent until a response is loaded. No length is passed, so each vector must hold 64 * h samples
// for the given rate. Without irB, both channels are expected to use irA.
std::unique_ptr<dsp::ZeroLatencyConvolver> makeLayout (double rate, const std::vector<float>& irA,
                                                       const std::vector<float>* irB = nullptr)
{
    auto conv = std::make_unique<dsp::ZeroLatencyConvolver>();
    conv->setSampleRate (rate);
    conv->reset();
    conv->load (irA.data(), irB != nullptr ? irB->data() : nullptr);
    return conv;
}

// The reference is unscaled and must be at least as long as y, since it is indexed by y's length.
double worstDifference (const std::vector<float>& y, const std::vector<double>& reference, double scale)
{
    double worst = 0.0;
    for (size_t i = 0; i < y.size(); ++i)
        worst = std::max (worst, std::abs ((double) y[i] - scale * reference[i]));
    return worst;
}

// Positions are given in heads because h depends on the rate. If h is 64, the pair (8, -1) means
// tap 511, the last of the short engine, and (8, 0) means tap 512, the first of the long one.
struct ImpulseCase
{
    const char* name;
    double rate;
    int positionInHeads; // position = this * h + adjust
    int adjust;
};

// h, 8h and 64h are the boundaries between head, short engine, long engine and the end.
const ImpulseCase impulseCases[] = {
    { "Rate48k_Tap0", 48000.0, 0, 0 },
    { "Rate48k_LastHeadTap", 48000.0, 1, -1 },
    { "Rate48k_FirstShort", 48000.0, 1, 0 },
    { "Rate48k_LastShort", 48000.0, 8, -1 },
    { "Rate48k_FirstLong", 48000.0, 8, 0 },
    { "Rate48k_LastLong", 48000.0, 64, -1 },
    { "Rate96k_Tap0", 96000.0, 0, 0 },
    { "Rate96k_LastHeadTap", 96000.0, 1, -1 },
    { "Rate96k_FirstShort", 96000.0, 1, 0 },
    { "Rate96k_LastShort", 96000.0, 8, -1 },
    { "Rate96k_FirstLong", 96000.0, 8, 0 },
    { "Rate96k_LastLong", 96000.0, 64, -1 },
};

class ZeroLatencyImpulseTest : public ::testing::TestWithParam<ImpulseCase>
{
};

// A single tap is served by just one segment, so a segment that starts a sample early or late
// shows up directly as a shifted copy of the input.
TEST_P (ZeroLatencyImpulseTest, ImpulseComesOutScaledAtExactlyItsLag)
{
    const auto& c = GetParam();
    const int h = dsp::ZeroLatencyConvolver::headTapsForRate (c.rate);
    const int position = c.positionInHeads * h + c.adjust;
    auto conv = makeLayout (c.rate, makeImpulse (64 * h, position));

    // Runs 40h samples past the length of the response, so even the tap at 64h - 1 gives a long
    // stretch of output to compare.
    const auto x = makeNoise (64 * h + 40 * h, 21);
    const auto y = runMono (*conv, x, 37); // a block size that is no divisor of any engine hop
    for (int i = 0; i < (int) x.size(); ++i)
    {
        const float expected = i >= position ? gain * x[(size_t) (i - position)] : 0.0f;
        ASSERT_NEAR (y[(size_t) i], expected, 2e-6f) << "sample " << i;
    }
}

INSTANTIATE_TEST_SUITE_P (SegmentBoundaries, ZeroLatencyImpulseTest, ::testing::ValuesIn (impulseCases),
                          test_support::rowName);

struct RateCase
{
    const char* name;
    double rate;
};

const RateCase rateCases[] = { { "Rate44k1", 44100.0 }, { "Rate96k", 96000.0 } };

class ZeroLatencyLayoutTest : public ::testing::TestWithParam<RateCase>
{
protected:
    int h() const { return dsp::ZeroLatencyConvolver::headTapsForRate (GetParam().rate); }
    int irLength() const { return 64 * h(); }
    // An RMS of the output near 0.7 / 0.2 whatever the length.
    std::vector<float> randomIr (unsigned seed) const { return makeNoise (irLength(), seed, 2.0f / std::sqrt ((float) irLength())); }
};

TEST_P (ZeroLatencyLayoutTest, RandomResponseMatchesDirectConvolution)
{
    const auto ir = randomIr (31);
    auto conv = makeLayout (GetParam().rate, ir);
    const auto x = makeNoise (3 * irLength(), 32);
    const auto y = runMono (*conv, x, 512);
    EXPECT_LT (worstDifference (y, test_support::directConvolution (x, ir), gain), 2e-6);
}

TEST_P (ZeroLatencyLayoutTest, StereoEqualsTwoMonoRuns)
{
    const auto irA = randomIr (41), irB = randomIr (42);
    const auto left = makeNoise (2 * irLength(), 43), right = makeNoise (2 * irLength(), 44);

    auto stereo = makeLayout (GetParam().rate, irA, &irB);
    auto l = left, r = right;
    runStereo (*stereo, l, r, 100);

    auto monoA = makeLayout (GetParam().rate, irA);
    auto monoB = makeLayout (GetParam().rate, irB);
    // Equality is exact, so the stereo path must do the same arithmetic in the same order as the
    // mono path.
    EXPECT_EQ (l, runMono (*monoA, left, 100));
    EXPECT_EQ (r, runMono (*monoB, right, 100));
}

// While the layout runs in mono, the right channel receives no input. On the switch to stereo it
// must go on from the left channel's history, not from what it last saw itself.
TEST_P (ZeroLatencyLayoutTest, MonoToStereoContinuesTheRightChannelFromTheLeft)
{
    const auto ir = randomIr (51);
    auto conv = makeLayout (GetParam().rate, ir);
    // Stale right-channel history from an earlier stereo run must not come back.
    const auto staleInput = makeNoise (irLength(), 52);
    auto staleL = staleInput, staleR = makeNoise (irLength(), 53);
    runStereo (*conv, staleL, staleR);

    const auto x = makeNoise (3 * irLength(), 54);
    // The response length is a multiple of 64, so the extra 77 samples make the last mono call
    // only 13 long and the switch falls inside a host block.
    const size_t split = (size_t) irLength() + 77;
    std::vector<float> monoPart (x.begin(), x.begin() + (long) split);
    monoPart = runMono (*conv, monoPart);
    std::vector<float> l (x.begin() + (long) split, x.end()), r = l;
    runStereo (*conv, l, r);

    // Both channels get the same input and response, so any stale sample left in the right history
    // would make them differ.
    EXPECT_EQ (l, r);
    // The whole signal, left then stereo, against one convolution of x (minus the stale start).
    std::vector<float> whole = staleInput;
    whole.insert (whole.end(), x.begin(), x.end());
    const auto reference = test_support::directConvolution (whole, ir);
    std::vector<float> produced = monoPart;
    produced.insert (produced.end(), l.begin(), l.end());
    // The left part of the stale run still rings into x, so the reference is computed over both
    // and its beginning then cut off.
    const std::vector<double> tail (reference.begin() + (long) staleInput.size(), reference.end());
    EXPECT_LT (worstDifference (produced, tail, gain), 2e-6);
}

TEST_P (ZeroLatencyLayoutTest, LoadActsFromTheNextRunAndResetSilences)
{
    auto conv = makeLayout (GetParam().rate, makeImpulse (irLength(), 0));
    auto x = makeNoise (256, 61);
    auto y = x;
    conv->processMono (y.data(), 128);
    // The vector is a temporary that dies with this statement, so load has to finish reading the
    // samples before it returns.
    conv->load (makeImpulse (irLength(), 0, 2.0f).data(), nullptr);
    conv->processMono (y.data() + 128, 128); // the new response is taken at the start of this run
    for (int i = 0; i < 256; ++i)
        ASSERT_NEAR (y[(size_t) i], (i < 128 ? 0.2f : 0.4f) * x[(size_t) i], 1e-6f) << i;

    conv->reset();
    const auto silent = runMono (*conv, makeNoise (4 * irLength(), 62));
    EXPECT_TRUE (std::all_of (silent.begin(), silent.end(), [] (float v) { return v == 0.0f; }));
}

TEST_P (ZeroLatencyLayoutTest, ProcessingAllocatesNothing)
{
    const auto ir = randomIr (71);
    auto conv = makeLayout (GetParam().rate, ir);
    auto l = makeNoise (4096, 72), r = makeNoise (4096, 73);
    // Counting starts only after the layout and the signals have been built, as these do allocate.
    // The loop then switches between mono and stereo in every round, so the switch is covered too.
    test_support::ScopedAllocationCounter counter;
    for (int i = 0; i < 4096; i += 512)
    {
        conv->processMono (l.data() + i, 256);
        conv->processStereo (l.data() + i + 256, r.data() + i + 256, 256);
    }
    EXPECT_EQ (counter.count(), 0);
}

/** The expected output around response switches: each switch begins at the start of the first
    run at or after `loadAt` (and not before the previous one ended), holds the old convolution
    while the new path has seen as much input as the new response is long, then crosses linearly
    over `fade` samples. Direct convolutions in double, times the layout's gain. `other` holds the
    other channel's responses of a stereo run (the warm-up covers the longer of the two). */
std::vector<double> switchedReference (const std::vector<float>& x, const std::vector<std::vector<float>>& responses,
                                       const std::vector<int>& loadAt, int fade, int block,
                                       const std::vector<std::vector<float>>& other = {})
{
    std::vector<std::vector<double>> full;
    for (const auto& ir : responses)
        full.push_back (test_support::directConvolution (x, ir));
    auto extentOf = [] (const std::vector<float>& ir) {
        int e = (int) ir.size();
        while (e > 0 && ir[(size_t) e - 1] == 0.0f)
            --e;
        return e;
    };

    std::vector<double> y = full[0];
    int free = 0; // first sample at which a new switch may begin
    for (size_t k = 1; k < responses.size(); ++k)
    {
        int start = std::max (loadAt[k - 1], free);
        start = (start + block - 1) / block * block; // runs begin at block starts
        const int warm = std::max (extentOf (responses[k]), other.empty() ? 0 : extentOf (other[k]));
        for (size_t n = (size_t) start; n < x.size(); ++n)
        {
            const int into = (int) n - start - warm; // samples into the crossfade, from 0
            const double g = into < 0 ? 0.0 : std::min (1.0, (double) (into + 1) / fade);
            const double old = k == 1 ? full[0][n] : y[n];
            y[n] = old * (1.0 - (double) (float) g) + full[k][n] * (double) (float) g;
        }
        free = start + warm + fade;
    }
    for (auto& v : y)
        v *= gain;
    return y;
}

// Switches between responses that share nothing: a dense one, one whose peak lies deep in the
// long engine's part with the sign inverted and whose tail is silent, and a third that arrives
// while the second switch is still warming up (it waits for its end). Mono and stereo.
TEST_P (ZeroLatencyLayoutTest, SwitchCrossesFromTheWholeOldConvolutionToTheWholeNewOne)
{
    constexpr int fade = 300, block = 64;
    const auto first = randomIr (91);
    std::vector<float> late ((size_t) irLength(), 0.0f);
    const auto lateNoise = makeNoise (irLength() / 2, 92, 0.05f);
    for (int i = 20 * h(); i < 52 * h(); ++i)
        late[(size_t) i] = lateNoise[(size_t) (i - 20 * h())];
    late[(size_t) (40 * h() + 3)] = -1.0f;
    const auto third = randomIr (93);

    for (bool stereo : { false, true })
    {
        auto conv = makeLayout (GetParam().rate, first, stereo ? &third : nullptr);
        conv->setSwitchFade (fade);
        const int total = 5 * irLength();
        const auto x = makeNoise (total, 94), xr = makeNoise (total, 95);
        auto y = x, yr = xr;
        const std::vector<int> loadAt { irLength() + 37, irLength() + 37 + irLength() / 3 };
        size_t nextLoad = 0;
        for (int i = 0; i < total; i += block)
        {
            if (nextLoad < loadAt.size() && i >= loadAt[nextLoad])
            {
                if (nextLoad == 0)
                    conv->load (late.data(), stereo ? first.data() : nullptr);
                else
                    conv->load (third.data(), stereo ? late.data() : nullptr);
                ++nextLoad;
            }
            if (stereo)
                conv->processStereo (y.data() + i, yr.data() + i, block);
            else
                conv->processMono (y.data() + i, block);
        }
        EXPECT_FALSE (conv->isSwitching());
        // Each load is made before the first block at or after its time and taken in that block.
        const std::vector<std::vector<float>> leftResponses { first, late, third }, rightResponses { third, first, late };
        EXPECT_LT (worstDifference (y, switchedReference (x, leftResponses, loadAt, fade, block, stereo ? rightResponses : std::vector<std::vector<float>> {}), 1.0), 2e-6)
            << (stereo ? "stereo, left" : "mono");
        if (stereo)
        {
            EXPECT_LT (worstDifference (yr, switchedReference (xr, rightResponses, loadAt, fade, block, leftResponses), 1.0), 2e-6)
                << "stereo, right";
        }
    }
}

// During a switch both paths run: still nothing is allocated, mono or stereo, and a clear ends
// the switch on the new response.
TEST_P (ZeroLatencyLayoutTest, SwitchAllocatesNothingAndAClearEndsIt)
{
    auto conv = makeLayout (GetParam().rate, randomIr (101));
    conv->setSwitchFade (512);
    auto l = makeNoise (2 * irLength(), 102), r = makeNoise (2 * irLength(), 103);
    runMono (*conv, l);
    const auto next = randomIr (104);
    conv->load (next.data(), nullptr);
    {
        test_support::ScopedAllocationCounter counter;
        for (int i = 0; i < 2 * irLength(); i += 512)
        {
            conv->processMono (l.data() + i, 256);
            conv->processStereo (l.data() + i + 256, r.data() + i + 256, 256);
        }
        EXPECT_EQ (counter.count(), 0);
    }
    EXPECT_FALSE (conv->isSwitching());
    const auto last = randomIr (105);
    conv->load (last.data(), nullptr);
    runMono (*conv, makeNoise (128, 106));
    ASSERT_TRUE (conv->isSwitching());
    conv->clearState();
    EXPECT_FALSE (conv->isSwitching());
    const auto x = makeNoise (irLength(), 107);
    const auto y = runMono (*conv, x);
    EXPECT_LT (worstDifference (y, test_support::directConvolution (x, last), gain), 2e-6);
}

INSTANTIATE_TEST_SUITE_P (RateBands, ZeroLatencyLayoutTest, ::testing::ValuesIn (rateCases),
                          test_support::rowName);

// A response for 48 kHz has 4096 taps and one for 96 kHz has 8192, so the old one cannot be
// carried over when the rate changes band.
TEST (ZeroLatencyConvolver, ResponseOfTheOtherBandIsSilentUntilReloaded)
{
    auto conv = makeLayout (48000.0, makeImpulse (4096, 0));
    conv->setSampleRate (96000.0);
    const auto silent = runMono (*conv, makeNoise (1024, 81));
    EXPECT_TRUE (std::all_of (silent.begin(), silent.end(), [] (float v) { return v == 0.0f; }));
    conv->load (makeImpulse (8192, 0).data(), nullptr);
    const auto x = makeNoise (1024, 82);
    const auto y = runMono (*conv, x);
    EXPECT_NEAR (y[500], gain * x[500], 1e-6f);
}
} // namespace
