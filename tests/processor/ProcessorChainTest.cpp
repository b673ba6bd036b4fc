// The audio chain against closed-form expectations: with every module off the chain is the input
// routing, the two gains, the bypass mix and the limiter's constant delay.

#include "tests/processor/ProcessorFixture.h"
#include "tests/support/RowName.h"
#include "tests/support/Signals.h"

#include <cmath>

namespace processor_test
{
namespace
{
    int latencyOf (const ProcessorHarness& h) { return h.processor->getLatencySamples(); }
} // namespace

struct RampCase
{
    const char* name;
    double rate;
    int rampLength;
};

class ProcessorRampTest : public ::testing::TestWithParam<RampCase>
{
};

// An input-volume step from 0.5 to 1 doubles the gain linearly over the band's ramp length,
// starting with the first sample of the next block, and lands exactly on 2.
TEST_P (ProcessorRampTest, InputGainRampsOverTheBandLength)
{
    const auto& c = GetParam();
    ProcessorHarness h (1, 1, c.rate, 512);
    h.makeNeutral();
    const int blocks = c.rampLength / 512 + 4;
    h.run ({ test_support::makeConstant (4 * c.rampLength, 0.25f) }, 512); // every module faded out
    h.set (param::inputVolume, 1.0f);
    const auto out = h.run ({ test_support::makeConstant (blocks * 512, 0.25f) }, 512)[0];

    const int d = latencyOf (h);
    const int L = c.rampLength;
    EXPECT_NEAR (out[(std::size_t) (d + L / 2 - 1)], 0.25f * 1.5f, 2e-3f); // float steps accumulate over up to 4096 samples
    EXPECT_LT (out[(std::size_t) (d + L - 2)], 0.5f);
    EXPECT_EQ (out[(std::size_t) (d + L - 1)], 0.5f);
    EXPECT_EQ (out.back(), 0.5f);
}

INSTANTIATE_TEST_SUITE_P (RateBands, ProcessorRampTest,
                          ::testing::Values (RampCase { "r32000", 32000.0, 1024 }, RampCase { "r34050", 34050.0, 2048 },
                                             RampCase { "r44100", 44100.0, 2048 }, RampCase { "r48000", 48000.0, 2048 },
                                             RampCase { "r96000", 96000.0, 4096 }, RampCase { "r192000", 192000.0, 8192 }),
                          test_support::rowName);

TEST (ProcessorChainTest, OutputVolumeDefaultGivesItsDoubledGain)
{
    ProcessorHarness h (1, 2);
    h.makeNeutral();
    h.set (param::outputVolume, 0.152f);
    h.run ({ test_support::makeConstant (8192, 0.5f) }, 512);
    const auto out = h.run ({ test_support::makeConstant (512, 0.5f) }, 512);
    EXPECT_FLOAT_EQ (out[0][100], 0.5f * 0.304f);
    EXPECT_EQ (out[1][100], out[0][100]); // a mono chain copied to the right output
}

TEST (ProcessorChainTest, LatencyIsTheMeasuredDelayOfAnImpulse)
{
    for (double rate : { 44100.0, 96000.0, 192000.0 })
    {
        ProcessorHarness h (1, 1, rate);
        h.makeNeutral();
        for (bool limiterOn : { false, true })
        {
            h.setOn (param::limiterOn, limiterOn);
            h.run ({ test_support::makeConstant (16384, 0.0f) }, 512);
            const auto out = h.run ({ test_support::makeImpulse (4096, 0, 0.5f) }, 512)[0];
            int peak = 0;
            for (int i = 1; i < (int) out.size(); ++i)
                if (std::fabs (out[(std::size_t) i]) > std::fabs (out[(std::size_t) peak]))
                    peak = i;
            EXPECT_EQ (peak, latencyOf (h)) << rate << " Hz, limiter " << limiterOn;
            EXPECT_GT (latencyOf (h), 0);
        }
    }
}

TEST (ProcessorChainTest, ClipIndicatorHoldsForOneSecondOfPreparedBlocks)
{
    ProcessorHarness h (1, 1, 44100.0, 512);
    h.makeNeutral();
    juce::AudioBuffer<float> buffer (1, 512);
    auto block = [&] (float level) {
        buffer.clear();
        for (int i = 0; i < 512; ++i)
            buffer.setSample (0, i, level);
        h.processBlock (buffer);
        return h.processor->outputClipLed.load();
    };

    for (int i = 0; i < 20; ++i)
        EXPECT_EQ (block (1.0f), 0.0f) << "a full-scale sample is not a clip";

    EXPECT_EQ (block (1.0001f), 1.0f);
    // 512 / 44100 s per block: lit while the held time is below 1 s, so 87 blocks in all.
    int lit = 1;
    while (block (0.0f) == 1.0f && lit < 200)
        ++lit;
    EXPECT_EQ (lit, 87);

    h.setOn (param::limiterOn, true);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (block (1.5f), 0.0f) << "never lit while the limiter is on";
}

// The bypass toggled at arbitrary points always ends exactly on dry or wet; once dry, the input
// passes bit for bit, delayed by the reported latency, with the dry routing the fade ended on (a
// stereo input on "Input L" stays L on both sides; a mono input reaches both outputs).
TEST (ProcessorChainTest, BypassEndsInBitExactPassThrough)
{
    for (int ins : { 1, 2 })
    {
        ProcessorHarness h (ins, 2, 48000.0, 256);
        h.set (param::outputVolume, 0.5f);
        h.setOn (param::limiterOn, false);
        h.choose (param::inputChannel, 0);
        const auto left = test_support::makeNoise (256, 7, 0.5f);
        const auto right = test_support::makeNoise (256, 8, 0.5f);
        std::mt19937 rng (42);
        bool on = true;
        for (int toggle = 0; toggle < 12; ++toggle)
        {
            on = ! on;
            h.setOn (param::onBypass, on);
            const int blocks = (int) (rng() % 12);
            for (int b = 0; b < blocks; ++b)
                h.run ({ left, right }, 256);
        }
        h.setOn (param::onBypass, false);
        std::vector<std::vector<float>> out;
        for (int b = 0; b < 2048 * 2 / 256 + 2; ++b)
            out = h.run ({ left, right }, 256);
        const int d = latencyOf (h);
        for (int i = d; i < 256; ++i)
        {
            const float expected = left[(std::size_t) (i - d)];
            ASSERT_EQ (out[0][(std::size_t) i], expected) << ins << " inputs, sample " << i;
            ASSERT_EQ (out[1][(std::size_t) i], expected) << ins << " inputs, sample " << i;
        }
        EXPECT_EQ (h.processor->inputMeterLevel.load(), 0.0f);
    }
}

// The last sample of a fade-out and the first passed-through sample continue one signal.
TEST (ProcessorChainTest, NoJumpWhereTheBypassFadeEnds)
{
    ProcessorHarness h (2, 2, 44100.0, 64);
    h.makeNeutral();
    h.setOn (param::limiterOn, false);
    const int n = 64 * 80;
    const auto sineL = test_support::makeSine (2 * n, 220.0, 44100.0, 0.5f);
    const auto sineR = test_support::makeSine (2 * n, 330.0, 44100.0, 0.5f);
    auto half = [&] (const std::vector<float>& x, int part) {
        return std::vector<float> (x.begin() + part * n, x.begin() + (part + 1) * n);
    };
    h.run ({ half (sineL, 0), half (sineR, 0) }, 64);
    h.setOn (param::onBypass, false);
    const auto out = h.run ({ half (sineL, 1), half (sineR, 1) }, 64);
    const float maxStep = (float) (2.0 * M_PI * 330.0 / 44100.0) * 0.5f * 1.05f;
    for (int c = 0; c < 2; ++c)
        for (int i = 1; i < n; ++i)
            ASSERT_LE (std::fabs (out[(std::size_t) c][(std::size_t) i] - out[(std::size_t) c][(std::size_t) (i - 1)]), maxStep)
                << "channel " << c << " sample " << i;
}

// "Input R" with a single input feeds silence into the chain, and the bypassed plug-in passes
// the input through: the bypass fade runs between the two in both directions, without a step
// where the pass-through begins or ends.
TEST (ProcessorChainTest, NoJumpAtTheBypassFadesOfAMonoInputReadAsRight)
{
    ProcessorHarness h (1, 2, 44100.0, 64);
    h.makeNeutral();
    h.choose (param::inputChannel, 1);
    const int rampLength = h.processor->getRampLength();
    const int n = 4 * rampLength;
    const auto x = test_support::makeConstant (n, 0.25f);
    std::vector<std::vector<float>> out { {}, {} };
    auto play = [&] {
        const auto y = h.run ({ x }, 64);
        for (int c = 0; c < 2; ++c)
            out[(std::size_t) c].insert (out[(std::size_t) c].end(), y[(std::size_t) c].begin(), y[(std::size_t) c].end());
    };
    play();
    EXPECT_EQ (out[0].back(), 0.0f) << "with the effect on, the chain hears silence";
    h.setOn (param::onBypass, false);
    play();
    EXPECT_EQ (out[0].back(), 0.25f) << "bypassed, the input passes through";
    h.setOn (param::onBypass, true);
    play();
    EXPECT_EQ (out[0].back(), 0.0f);

    // The fades are linear over the ramp length: 0.25 / rampLength a sample.
    const float maxStep = 1.5f * 0.25f / (float) rampLength;
    for (int c = 0; c < 2; ++c)
        for (std::size_t i = 1; i < out[(std::size_t) c].size(); ++i)
            ASSERT_LE (std::fabs (out[(std::size_t) c][i] - out[(std::size_t) c][i - 1]), maxStep) << "channel " << c << " sample " << i;
}
} // namespace processor_test

namespace processor_test
{
/** What the two outputs of the bypassed plug-in carry: each output sample as a function of the
    left and right input samples. */
enum class Heard
{
    Left,
    Right,
    Mean
};

struct PassThroughCase
{
    const char* name;
    int ins;
    int routing; // the `inputChannel` choice: "Input L", "Input R", "Sum L+R", "Stereo"
    Heard left, right;
};

class ProcessorPassThroughTest : public ::testing::TestWithParam<PassThroughCase>
{
};

// The pass-through keeps the input routing the bypass fade's dry signal has: with two inputs the
// routed signal reaches both outputs ("Stereo" keeps the two sides); a single input passes as it
// is, "Input R" included (the chain hears silence there, the dry signal is the input).
TEST_P (ProcessorPassThroughTest, OutputsAreTheRoutedInputDelayedByTheLatency)
{
    const auto& c = GetParam();
    ProcessorHarness h (c.ins, 2, 44100.0, 256);
    h.makeNeutral();
    h.choose (param::inputChannel, c.routing);
    h.setOn (param::onBypass, false);
    const auto left = test_support::makeNoise (256, 11, 0.5f);
    const auto right = test_support::makeNoise (256, 12, 0.5f);
    for (int b = 0; b < 40; ++b) // the bypass fade over
        h.run ({ left, right }, 256);
    const auto out = h.run ({ left, right }, 256);

    auto expected = [&] (Heard heard, std::size_t i) {
        switch (heard)
        {
            case Heard::Left: return left[i];
            case Heard::Right: return right[i];
            case Heard::Mean: return (left[i] + right[i]) * 0.5f;
        }
        return 0.0f;
    };
    // The input repeats every block, so the delayed output lines up with the block itself.
    const int d = h.processor->getLatencySamples();
    for (int i = 0; i < 256; ++i)
    {
        const auto source = (std::size_t) ((i - d % 256 + 256) % 256);
        ASSERT_EQ (out[0][(std::size_t) i], expected (c.left, source)) << "left output, sample " << i;
        ASSERT_EQ (out[1][(std::size_t) i], expected (c.right, source)) << "right output, sample " << i;
    }
}

INSTANTIATE_TEST_SUITE_P (
    Routings, ProcessorPassThroughTest,
    ::testing::Values (PassThroughCase { "StereoInLeft", 2, 0, Heard::Left, Heard::Left },
                       PassThroughCase { "StereoInRight", 2, 1, Heard::Right, Heard::Right },
                       PassThroughCase { "StereoInSum", 2, 2, Heard::Mean, Heard::Mean },
                       PassThroughCase { "StereoInStereo", 2, 3, Heard::Left, Heard::Right },
                       PassThroughCase { "MonoInRight", 1, 1, Heard::Left, Heard::Left },
                       PassThroughCase { "MonoInSum", 1, 2, Heard::Left, Heard::Left },
                       PassThroughCase { "MonoInStereo", 1, 3, Heard::Left, Heard::Left }),
    test_support::rowName);

// Switching the last microphone off fades the cabinet out with its own crossfade: the output
// moves from the cabinet's sound to the dry amplifier signal without a step.
TEST (ProcessorChainTest, LastMicrophoneOffFadesTheCabinetOut)
{
    ProcessorHarness h (1, 1, 44100.0, 256);
    h.setOn (param::ampOn, false);
    h.setOn (param::gateOn, false);
    h.setOn (param::limiterOn, false);
    h.set (param::outputVolume, 0.5f);
    const int n = 256 * 64;
    const auto sine = test_support::makeSine (2 * n, 220.0, 44100.0, 0.5f);
    const std::vector<float> first (sine.begin(), sine.begin() + n), second (sine.begin() + n, sine.end());
    const auto before = h.run ({ first }, 256)[0];
    h.setOn (param::cabOnA, false);
    h.setOn (param::cabOnB, false);
    const auto after = h.run ({ second }, 256)[0];

    auto maxStep = [] (const std::vector<float>& y, int from, int to) {
        float m = 0.0f;
        for (int i = from + 1; i < to; ++i)
            m = std::max (m, std::fabs (y[(std::size_t) i] - y[(std::size_t) (i - 1)]));
        return m;
    };
    const float steadyCabinet = maxStep (before, n / 2, n);
    const float steadyDry = maxStep (after, n / 2, n);
    std::vector<float> joined (before.end() - 256, before.end());
    joined.insert (joined.end(), after.begin(), after.begin() + 4096);
    EXPECT_LE (maxStep (joined, 0, (int) joined.size()), 1.2f * std::max (steadyCabinet, steadyDry));
    EXPECT_EQ (h.processor->getChain().cabinet().crossfade().getState(), dsp::BypassFadeState::Bypassed);
}

// The host's own bypass acts as the effect switch: after the bypass fade a mono input reaches
// both outputs, delayed by the reported latency like the processed signal.
TEST (ProcessorChainTest, HostBypassFadesToTheDelayedInputOnBothOutputs)
{
    ProcessorHarness h (1, 2);
    constexpr int block = 512, blocks = 8; // the fade at 44.1 kHz lasts 1024 samples
    const auto x = test_support::makeNoise (block * blocks, 9, 0.5f);
    const int latency = h.processor->getLatencySamples();
    ASSERT_GT (latency, 0);
    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    for (int b = 0; b < blocks; ++b)
    {
        buffer.copyFrom (0, 0, x.data() + b * block, block);
        buffer.copyFrom (1, 0, x.data() + b * block, block);
        buffer.applyGain (1, 0, block, 3.0f); // whatever the host left in the second channel
        {
            const juce::ScopedLock lock (h.processor->getCallbackLock());
            h.processor->processBlockBypassed (buffer, midi);
        }
        if (b == 0)
        {
            EXPECT_NE (buffer.getSample (0, block - 1), x[(std::size_t) (block - 1 - latency)]) << "no hard switch";
        }
    }
    for (int i = 0; i < block; ++i)
    {
        const float expected = x[(std::size_t) ((blocks - 1) * block + i - latency)];
        EXPECT_EQ (buffer.getSample (0, i), expected);
        EXPECT_EQ (buffer.getSample (1, i), expected);
    }
}
} // namespace processor_test
