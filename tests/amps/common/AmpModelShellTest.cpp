#include "tests/amps/common/FakeAmpModel.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/Signals.h"

#include "dsp/Worker.h"
#include "tests/support/RowName.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace
{
using amps::AmpModelShell;
using amps_test::FakeAmpModel;
using State = dsp::BypassFadeState;
using test_support::FakeChannelStage;

// Both the prepared maximum and the chunk size of `render`. At 48 kHz the 215-sample on/off fade
// fits into one such block, which some tests rely on.
constexpr int blockSize = 256;

/** A fake model prepared as the processor prepares a model: rate, block size, reset, the stored
    values, activate. Offline by default, so heavy work runs at the start of the block that needs
    it; the real-time tests leave it to `runRequestedStageWork`, called by hand. */
class ShellTest : public ::testing::Test
{
protected:
    // A value stored in `model` before this call is part of the starting state, so a test can
    // begin bypassed or on another factor without a fade.
    void prepare (float rate, bool offline = true, int maxBlock = blockSize)
    {
        model.setNonRealtime (offline);
        model.setSampleRate (rate);
        model.setMaxBlockSize (maxBlock, true);
        model.reset();
        // Stores each value again after the reset and before `activate`, without announcing it as
        // a change.
        for (int i = 0; i < AmpModelShell::numModelParameters; ++i)
            model.setParameter (i, model.getParameter (i));
        model.activate();
    }

    // Stores and announces a change, as opposed to `setParameter` alone, which only stores it.
    void set (int index, float value)
    {
        model.setParameter (index, value);
        model.parameterChanged (index);
    }

    /** Mono, in blocks of at most blockSize. */
    std::vector<float> render (std::vector<float> x)
    {
        // The last block may be shorter: 600 samples go through as 256, 256 and 88. The model
        // keeps its state between calls, so successive renders form one continuous signal.
        for (size_t offset = 0; offset < x.size(); offset += blockSize)
            model.processBlockMono (x.data() + offset, (int) std::min<size_t> (blockSize, x.size() - offset));
        return x;
    }

    std::vector<float> renderConstant (int length, float value = 1.0f) { return render (test_support::makeConstant (length, value)); }

    FakeAmpModel model;
};

// Largest jump between neighbouring samples, 0 for fewer than two. A fade without clicks keeps it
// near one gain step.
float maxStep (const std::vector<float>& y)
{
    float step = 0.0f;
    for (size_t i = 1; i < y.size(); ++i)
        step = std::max (step, std::fabs (y[i] - y[i - 1]));
    return step;
}

// Compares exactly, without tolerance, so even a tiny residue of a stage counts as sound.
bool allZero (const std::vector<float>& y)
{
    return std::all_of (y.begin(), y.end(), [] (float v) { return v == 0.0f; });
}

/** First index at which y is within 1e-6 of target; y.size() when it never gets there. */
size_t reachIndex (const std::vector<float>& y, float target)
{
    for (size_t i = 0; i < y.size(); ++i)
        if (std::fabs (y[i] - target) <= 1e-6f)
            return i;
    return y.size();
}

// Neither `reset` nor `activate` is called here, so both the stereo and the mono path have to
// return their input bit for bit.
TEST (AmpModelShellConstruction, NeverActivatedModelPassesBlocksUntouched)
{
    FakeAmpModel model;
    model.setSampleRate (48000.0f);
    model.setMaxBlockSize (blockSize, true);
    const auto input = test_support::makeNoise (blockSize, 7);
    auto left = input, right = test_support::makeNoise (blockSize, 8);
    const auto rightInput = right;
    model.processBlockStereo (left.data(), right.data(), blockSize);
    EXPECT_EQ (left, input);
    EXPECT_EQ (right, rightInput);
    auto mono = input;
    model.processBlockMono (mono.data(), blockSize);
    EXPECT_EQ (mono, input);
    EXPECT_STREQ (model.getName(), "FAKE");
    EXPECT_STREQ (model.getParameterName (9), "Oversampling");
    // The index just past "Oversampling" gives an empty name, not a null pointer.
    EXPECT_STREQ (model.getParameterName (10), "");
}

//==================================================================================================
// Parameter rounding: "OnBypass" is on strictly above 0.5; "Channel" and 3 x "Oversampling" round
// to nearest with halves to even.

struct RoundingCase
{
    const char* name;
    int index;
    float value;
    int expected; // on (1) / off (0), channel index, or factor index applied to the stages
};

class ParameterRounding : public ShellTest, public ::testing::WithParamInterface<RoundingCase>
{
};

TEST_P (ParameterRounding, SelectsTheExpectedState)
{
    const auto& c = GetParam();
    // Stored before `prepare`, so the rounded value is in force from the first sample and no fade
    // blurs the impulse.
    model.setParameter (c.index, c.value);
    prepare (48000.0f);

    // An impulse at 0 comes out at 1 as 2 (channel 1) or 3 (channel 2), or stays at 0 when off.
    const auto y = render (test_support::makeImpulse (8));
    // On/off and channel are judged by the output. The factor leaves the fake's gain unchanged, so
    // it is read from the stage instead.
    switch (c.index)
    {
        case AmpModelShell::onBypassIndex: EXPECT_EQ (y[0] == 0.0f ? 1 : 0, c.expected); break;
        case AmpModelShell::channelIndex: EXPECT_EQ (y[1] == FakeAmpModel::channel2Gain ? 1 : 0, c.expected); break;
        default: EXPECT_EQ (model.preamp (0).appliedFactor, c.expected); break;
    }
}

// The halves show the tie rule from both sides: "Channel" at 0.5 goes down to 0, while
// "Oversampling" at 0.5 gives 1.5 and goes up to 2.
const RoundingCase roundingCases[] = {
    { "OnBypassHalfIsOff", AmpModelShell::onBypassIndex, 0.5f, 0 },
    { "OnBypassAboveHalfIsOn", AmpModelShell::onBypassIndex, 0.5001f, 1 },
    { "ChannelHalfRoundsToEven", AmpModelShell::channelIndex, 0.5f, 0 },
    { "ChannelAboveHalf", AmpModelShell::channelIndex, 0.5001f, 1 },
    { "OversamplingZero", AmpModelShell::oversamplingIndex, 0.0f, 0 },
    { "OversamplingOneThird", AmpModelShell::oversamplingIndex, 1.0f / 3.0f, 1 },
    { "OversamplingTwoThirds", AmpModelShell::oversamplingIndex, 2.0f / 3.0f, 2 },
    { "OversamplingOne", AmpModelShell::oversamplingIndex, 1.0f, 3 },
    { "OversamplingHalfRoundsToEven", AmpModelShell::oversamplingIndex, 0.5f, 2 },
};

INSTANTIATE_TEST_SUITE_P (Values, ParameterRounding, ::testing::ValuesIn (roundingCases),
                          test_support::rowName);

//==================================================================================================
// Fade lengths, measured on the output with a constant input of 1 (processed: 2 on channel 1,
// 3 on channel 2; unprocessed: 1).

enum class FadeKind
{
    // Each kind ends at a different level: on/off at the processed signal of channel 1, channel at
    // that of channel 2, oversampling at silence.
    onOff,
    channel,
    oversampling
};

struct FadeCase
{
    const char* name;
    float rate;
    FadeKind kind;
    // In samples at `rate`, compared with `getFadeLength` and with the point where the output
    // settles.
    int expectedLength;
};

class FadeLengths : public ShellTest, public ::testing::WithParamInterface<FadeCase>
{
};

TEST_P (FadeLengths, MatchRateAndKind)
{
    const auto& c = GetParam();
    float target = 0.0f;
    if (c.kind == FadeKind::onOff)
    {
        // Starts bypassed, so that turning on fades from 1 to 2; the other kinds start from a
        // model that is already on.
        model.setParameter (AmpModelShell::onBypassIndex, 0.0f);
        prepare (c.rate);
        set (AmpModelShell::onBypassIndex, 1.0f);
        target = FakeAmpModel::channel1Gain;
    }
    else
    {
        prepare (c.rate);
        // Fills the one-sample delay, so the output already stands at 2 when the change arrives.
        // Otherwise the first 0 could pass for the silence the oversampling case looks for.
        renderConstant (blockSize);
        if (c.kind == FadeKind::channel)
        {
            set (AmpModelShell::channelIndex, 1.0f);
            target = FakeAmpModel::channel2Gain;
        }
        else
            set (AmpModelShell::oversamplingIndex, 1.0f / 3.0f);
    }

    // The four extra blocks leave room for the gain to settle after the nominal end.
    const auto y = renderConstant (c.expectedLength + 4 * blockSize);
    EXPECT_EQ (model.getFadeLength(), c.expectedLength);
    // The gain reaches its end value after fadeLength steps (a float sum, so one more may be
    // needed); the output gets there at the sample after.
    const auto settled = reachIndex (y, target);
    EXPECT_GE (settled, (size_t) c.expectedLength);
    EXPECT_LE (settled, (size_t) c.expectedLength + 2);
}

// On/off lasts about 4.5 ms and an oversampling fade 250 ms (48000 / 4 = 12000). The channel
// lengths are powers of two: 1024 samples at 32 kHz are 32 ms, 2048 at 48 kHz and 8192 at 192 kHz
// both about 43 ms.
const FadeCase fadeCases[] = {
    { "OnOffAt44100", 44100.0f, FadeKind::onOff, 198 },
    { "OnOffAt48000", 48000.0f, FadeKind::onOff, 215 },
    { "ChannelAt32000", 32000.0f, FadeKind::channel, 1024 },
    { "ChannelAt48000", 48000.0f, FadeKind::channel, 2048 },
    { "ChannelAt192000", 192000.0f, FadeKind::channel, 8192 },
    { "OversamplingAt44100", 44100.0f, FadeKind::oversampling, 11025 },
    { "OversamplingAt48000", 48000.0f, FadeKind::oversampling, 12000 },
};

INSTANTIATE_TEST_SUITE_P (Rates, FadeLengths, ::testing::ValuesIn (fadeCases),
                          test_support::rowName);

//==================================================================================================
// On/off

TEST_F (ShellTest, OnOffReversalMidFadeContinuesFromTheGainsReached)
{
    prepare (48000.0f);
    renderConstant (blockSize);
    set (AmpModelShell::onBypassIndex, 0.0f);
    auto y = renderConstant (100); // 100 of 215 samples towards the unprocessed signal
    set (AmpModelShell::onBypassIndex, 1.0f);
    const auto back = renderConstant (600);
    // Joined into one signal, so that `maxStep` also sees the seam where the direction turns.
    y.insert (y.end(), back.begin(), back.end());

    EXPECT_LE (maxStep (y), 1.01f / 215.0f); // out = 1 + wet: one gain step per sample, no jump
    // After 100 of 215 steps the output is about 1 + 115 / 215 = 1.53. A fade that ran on to the
    // unprocessed signal before turning would fall to 1.
    EXPECT_GT (*std::min_element (y.begin(), y.end()), 1.5f);
    EXPECT_EQ (y.back(), FakeAmpModel::channel1Gain);
    EXPECT_EQ (model.getBypassFadeState(), State::Active);
}

TEST_F (ShellTest, TurningOffEndsWithTheUnprocessedSignalAndWarmsUpOnTheNextTick)
{
    // Real-time mode keeps the warm-up pending until it is run by hand, so its frames can be
    // counted separately.
    prepare (48000.0f, false);
    set (AmpModelShell::onBypassIndex, 0.0f);
    const auto input = test_support::makeNoise (1024, 3);
    const auto y = render (input);
    EXPECT_EQ (model.getBypassFadeState(), State::Bypassed);
    EXPECT_TRUE (std::equal (y.begin() + 256, y.end(), input.begin() + 256)); // fade ended in the first block

    const long warmBefore = model.preamp (0).warmUpFrames;
    model.runRequestedStageWork();
    // The warm-up feeds the stage 0.35 s of signal, 16800 frames at 48 kHz.
    EXPECT_EQ (model.preamp (0).warmUpFrames - warmBefore, (long) (48000.0f * 0.35f));
    // The finished warm-up must not turn the model on again: the output is still the input.
    EXPECT_EQ (render (input), input);
}

/** Turned on again while the stages wait for a warm-up (cleared on bypass, or given a new factor
    while bypassed): the model keeps passing the block until the warm-up is done, then fades in.
    With silence in, any cold stage that were heard would show as its offset. */
class WaitsForWarmUp : public ShellTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P (WaitsForWarmUp, StaysSilentThenFadesInCleanly)
{
    // True: the model starts bypassed and gets a new factor there. False: it is turned off while
    // running, which clears its stages.
    const bool factorWaits = GetParam();
    if (factorWaits)
        model.setParameter (AmpModelShell::onBypassIndex, 0.0f);
    prepare (48000.0f, false);
    if (factorWaits)
        set (AmpModelShell::oversamplingIndex, 1.0f);
    else
    {
        set (AmpModelShell::onBypassIndex, 0.0f);
        EXPECT_TRUE (allZero (render (std::vector<float> (1024))));
        EXPECT_EQ (model.getBypassFadeState(), State::Bypassed);
    }

    set (AmpModelShell::onBypassIndex, 1.0f); // within the timer period: no tick yet
    EXPECT_TRUE (allZero (render (std::vector<float> (4096))));
    // The request to turn on is held back, not lost: the state changes only after the stage work
    // below has run.
    EXPECT_EQ (model.getBypassFadeState(), State::Bypassed);

    model.runRequestedStageWork();
    EXPECT_TRUE (allZero (render (std::vector<float> (4096))));
    EXPECT_EQ (model.getBypassFadeState(), State::Active);
    // Factor 3 comes from 3 x 1.0; in the other case the default factor 0 has stayed.
    EXPECT_EQ (model.preamp (0).appliedFactor, factorWaits ? 3 : 0);

    const auto y = renderConstant (64);
    // The one-sample delay still holds the last zero of the silence. From the next sample on the
    // full gain of 2 shows that the fade is over.
    EXPECT_EQ (y[0], 0.0f);
    EXPECT_TRUE (std::all_of (y.begin() + 1, y.end(), [] (float v) { return v == FakeAmpModel::channel1Gain; }));
    EXPECT_EQ (model.overlapCount(), 0);
}

INSTANTIATE_TEST_SUITE_P (Cases, WaitsForWarmUp, ::testing::Values (false, true),
                          [] (const auto& info) { return std::string (info.param ? "FactorWaitsInBypass" : "ClearedOnBypass"); });

//==================================================================================================
// Channel switch

TEST_F (ShellTest, ChannelSwitchKeepsTheOldChannelDuringWarmUpThenCrossfadesLinearly)
{
    prepare (48000.0f, false);
    renderConstant (blockSize);
    set (AmpModelShell::channelIndex, 1.0f);
    // As long as a whole crossfade: had it begun without the warm-up, the output would leave 2
    // within these samples.
    const auto during = renderConstant (2048);
    EXPECT_TRUE (std::all_of (during.begin(), during.end(), [] (float v) { return v == FakeAmpModel::channel1Gain; }));
    EXPECT_TRUE (model.isWorkInFlight());

    model.runRequestedStageWork(); // the warm-up runs off the audio thread; the crossfade starts next block
    const auto y = renderConstant (2048 + 2 * blockSize);
    // out = 2 (1 - k / 2048) + 3 k / 2048; the new channel's first sample is its cleared memory.
    for (int k = 1; k < 2048; ++k)
        ASSERT_NEAR (y[(size_t) k], 2.0f + (float) k / 2048.0f, 1e-4f) << "sample " << k;
    EXPECT_EQ (y.back(), FakeAmpModel::channel2Gain);

    const long oldFrames = model.preamp (0).blockFrames;
    renderConstant (blockSize);
    // The old channel's frame count stands still once the crossfade is over.
    EXPECT_EQ (model.preamp (0).blockFrames, oldFrames); // only the new channel runs now
    EXPECT_EQ (model.preamp (1).reinitialiseCount, 1);
}

TEST_F (ShellTest, SwitchBackDuringTheCrossfadeTurnsRoundWithoutRebuildingAChannel)
{
    prepare (48000.0f);
    renderConstant (blockSize);
    set (AmpModelShell::channelIndex, 1.0f);
    // Ends about halfway through the 2048-sample crossfade; the warm-up ran at the start of the
    // first block, as the model is offline.
    auto y = renderConstant (1000);
    // Taken in the middle of the crossfade. Both channels are still running then, so turning round
    // needs neither a new initialisation nor a warm-up, and these counts must stay as they are.
    const int reinit0 = model.preamp (0).reinitialiseCount, reinit1 = model.preamp (1).reinitialiseCount;
    const long warm0 = model.preamp (0).warmUpFrames, warm1 = model.preamp (1).warmUpFrames;

    set (AmpModelShell::channelIndex, 0.0f);
    const auto back = renderConstant (3000);
    y.insert (y.end(), back.begin() + 0, back.end());

    // The first sample is left out because the new channel starts from cleared memory there. After
    // it each step is at most (3 - 2) / 2048, with 1 % of slack for float sums.
    EXPECT_LE (maxStep (std::vector<float> (y.begin() + 1, y.end())), 1.01f / 2048.0f);
    EXPECT_EQ (y.back(), FakeAmpModel::channel1Gain);
    EXPECT_EQ (model.getCurrentChannel(), 0);
    EXPECT_FALSE (model.isChannelFadeActive());
    EXPECT_EQ (model.preamp (0).reinitialiseCount, reinit0);
    EXPECT_EQ (model.preamp (1).reinitialiseCount, reinit1);
    EXPECT_EQ (model.preamp (0).warmUpFrames, warm0);
    EXPECT_EQ (model.preamp (1).warmUpFrames, warm1);
}

TEST_F (ShellTest, SwitchBackBeforeTheWarmUpIsDoneKeepsTheOldChannel)
{
    prepare (48000.0f, false);
    renderConstant (blockSize);
    set (AmpModelShell::channelIndex, 1.0f);
    auto y = renderConstant (512);
    set (AmpModelShell::channelIndex, 0.0f);
    const auto a = renderConstant (512);
    // Runs the work requested for channel 2 although the switch has been taken back; its
    // completion must not start a crossfade.
    model.runRequestedStageWork();
    // Twice the crossfade length, so a late switch would have time to show.
    const auto b = renderConstant (4096);
    y.insert (y.end(), a.begin(), a.end());
    y.insert (y.end(), b.begin(), b.end());

    EXPECT_TRUE (std::all_of (y.begin(), y.end(), [] (float v) { return v == FakeAmpModel::channel1Gain; }));
    EXPECT_FALSE (model.isChannelFadeActive());
    EXPECT_EQ (model.getCurrentChannel(), 0);
}

TEST_F (ShellTest, UpdateTakesTheStoredValuesOverAndFadesInFromSilence)
{
    prepare (48000.0f);
    renderConstant (blockSize);
    model.setParameter (AmpModelShell::channelIndex, 1.0f); // stored only: no parameterChanged
    model.update();
    // Long enough for a 12000-sample fade and a channel crossfade, with two blocks to spare.
    const auto y = renderConstant (12000 + 2048 + 2 * blockSize);
    EXPECT_EQ (y[0], 0.0f);
    // A 250 ms fade towards 3 stands near 3 x 2000 / 12000 = 0.5 here, while a 215-sample one
    // would have finished long before.
    EXPECT_LT (y[2000], 1.0f);
    EXPECT_EQ (y.back(), FakeAmpModel::channel2Gain);
    EXPECT_EQ (model.preamp (1).reinitialiseCount, 1);
}

TEST_F (ShellTest, KnobChangesRecomputeOnlyTheCurrentChannel)
{
    prepare (48000.0f);
    set (AmpModelShell::channelIndex, 1.0f);
    renderConstant (4096);
    const auto before = [this] (int channel) {
        return std::vector<int> { model.preamp (channel).gainUpdates, model.preamp (channel).toneUpdates,
                                  model.powerAmp (channel).masterUpdates };
    };
    const auto old0 = before (0), old1 = before (1);

    // Rises of "Gain" and "Master" (a cut of the channel heard falls along a line: below).
    set (AmpModelShell::gainIndex, 0.7f);
    set (AmpModelShell::midIndex, 0.2f);
    set (AmpModelShell::masterIndex, 0.8f);
    set (AmpModelShell::biasIndex, 0.9f);
    renderConstant (blockSize);

    EXPECT_EQ (before (0), old0);
    EXPECT_EQ (before (1), (std::vector<int> { old1[0] + 1, old1[1] + 1, old1[2] + 1 }));
    for (int channel = 0; channel < 2; ++channel)
    {
        EXPECT_EQ (model.preamp (channel).gainValue, 0.7f);
        EXPECT_EQ (model.preamp (channel).midValue, 0.2f);
        EXPECT_EQ (model.powerAmp (channel).masterValue, 0.8f);
        EXPECT_EQ (model.powerAmp (channel).biasValue, 0.9f);
    }
}

/** Where a cut of a knob from `from` to `to` stands `seconds` after it: the line of the fall rate,
    never below the new value. */
float fallLine (float from, float to, double seconds)
{
    return std::max (to, (float) ((double) from - 2.8 * seconds));
}

// A cut faster than the fall rate reaches the channel heard along the line, one step per block
// with the knob's recompute, and ends exactly on the knob's value; the channel not heard stores
// the value at once. An activation (every bulk change ends with one) sets it at once.
TEST_F (ShellTest, FastCutsOfGainAndMasterFallAlongTheLineOnTheCurrentChannel)
{
    constexpr float rate = 48000.0f;
    prepare (rate);
    set (AmpModelShell::channelIndex, 1.0f);
    set (AmpModelShell::gainIndex, 0.9f);
    set (AmpModelShell::masterIndex, 0.8f);
    renderConstant (4096);
    ASSERT_EQ (model.getCurrentChannel(), 1);
    ASSERT_EQ (model.preamp (1).gainValue, 0.9f);

    set (AmpModelShell::gainIndex, 0.2f);
    set (AmpModelShell::masterIndex, 0.1f);
    int blocks = 0;
    for (; blocks < 100; ++blocks)
    {
        const int gainUpdates = model.preamp (1).gainUpdates, masterUpdates = model.powerAmp (1).masterUpdates;
        renderConstant (blockSize);
        const double seconds = (double) ((blocks + 1) * blockSize) / rate;
        EXPECT_NEAR (model.preamp (1).gainValue, fallLine (0.9f, 0.2f, seconds), 1e-6) << "block " << blocks;
        EXPECT_NEAR (model.powerAmp (1).masterValue, fallLine (0.8f, 0.1f, seconds), 1e-6) << "block " << blocks;
        EXPECT_EQ (model.preamp (0).gainValue, 0.2f);
        EXPECT_EQ (model.powerAmp (0).masterValue, 0.1f);
        if (model.powerAmp (1).masterValue == 0.1f && model.preamp (1).gainValue == 0.2f
            && model.preamp (1).gainUpdates == gainUpdates && model.powerAmp (1).masterUpdates == masterUpdates)
            break; // arrived a block ago: nothing more to compute
        EXPECT_EQ (model.preamp (1).gainUpdates, gainUpdates + 1) << "block " << blocks;
        EXPECT_EQ (model.powerAmp (1).masterUpdates, masterUpdates + 1) << "block " << blocks;
    }
    // 0.7 at 2.8 per second: 250 ms, 47 blocks of 256 at 48 kHz, then the block that finds it there.
    EXPECT_EQ (blocks, 47);
    EXPECT_EQ (model.preamp (1).gainValue, 0.2f);
    EXPECT_EQ (model.powerAmp (1).masterValue, 0.1f);

    set (AmpModelShell::gainIndex, 0.9f); // a rise: at once
    renderConstant (blockSize);
    EXPECT_EQ (model.preamp (1).gainValue, 0.9f);

    set (AmpModelShell::gainIndex, 0.2f);
    renderConstant (blockSize);
    EXPECT_GT (model.preamp (1).gainValue, 0.8f);
    model.activate();
    EXPECT_EQ (model.preamp (1).gainValue, 0.2f);
    const int updates = model.preamp (1).gainUpdates;
    renderConstant (4 * blockSize);
    EXPECT_EQ (model.preamp (1).gainUpdates, updates); // no fall left running
}

// Moves no faster than the fall rate (a hand turn, host automation), delivered block by block,
// reach the stages exactly as they come.
TEST_F (ShellTest, SlowFallsAndRisesReachTheStagesAsTheyCome)
{
    constexpr float rate = 48000.0f;
    prepare (rate);
    set (AmpModelShell::gainIndex, 0.9f);
    renderConstant (blockSize);
    float knob = 0.9f;
    for (int b = 0; b < 60; ++b)
    {
        knob -= (float) (2.0 * blockSize / rate); // 2 per second
        set (AmpModelShell::gainIndex, knob);
        renderConstant (blockSize);
        ASSERT_EQ (model.preamp (0).gainValue, knob) << "block " << b;
    }
    for (float up : { 0.35f, 0.6f, 1.0f })
    {
        set (AmpModelShell::gainIndex, up);
        renderConstant (blockSize);
        EXPECT_EQ (model.preamp (0).gainValue, up);
    }
}

// The fall is a line in time: at the end of every block the channel holds the line's value there,
// whatever the rate and the block size (blocks longer than one coefficient glide are taken in
// pieces of one glide while the knob falls).
TEST (AmpModelShellFall, FollowsTheSameLineWhateverTheRateAndBlockSize)
{
    struct Run
    {
        float rate;
        int block;
    };
    for (const Run run : { Run { 44100.0f, 64 }, Run { 44100.0f, 512 }, Run { 44100.0f, 4096 }, Run { 48000.0f, 1000 },
                           Run { 96000.0f, 4096 }, Run { 192000.0f, 333 } })
    {
        FakeAmpModel model;
        model.setNonRealtime (true);
        model.setSampleRate (run.rate);
        model.setMaxBlockSize (run.block, true);
        model.reset();
        model.setParameter (AmpModelShell::gainIndex, 0.9f);
        model.activate();
        std::vector<float> x ((size_t) run.block, 0.5f);
        model.processBlockMono (x.data(), run.block);

        model.setParameter (AmpModelShell::gainIndex, 0.2f);
        model.parameterChanged (AmpModelShell::gainIndex);
        std::int64_t done = 0;
        while (model.preamp (0).gainValue != 0.2f && done < (std::int64_t) run.rate)
        {
            model.processBlockMono (x.data(), run.block);
            done += run.block;
            EXPECT_NEAR (model.preamp (0).gainValue, fallLine (0.9f, 0.2f, (double) done / run.rate), 2e-6)
                << run.rate << " Hz, blocks of " << run.block << ", " << done << " samples";
        }
        // 0.7 / 2.8 = 250 ms, reached in the block that covers it.
        EXPECT_EQ (model.preamp (0).gainValue, 0.2f);
        EXPECT_GE ((double) done / run.rate, 0.25 - 1e-6) << run.rate << " Hz, blocks of " << run.block;
        EXPECT_LT ((double) (done - run.block) / run.rate, 0.25) << run.rate << " Hz, blocks of " << run.block;
    }
}

// A switch away and straight back before the new channel is warm: the channel heard again goes
// on falling from where its coefficients stood, to the knob's value.
TEST_F (ShellTest, AFallGoesOnOnAChannelSwitchedBackTo)
{
    constexpr float rate = 48000.0f;
    prepare (rate, false); // real time without a worker: the switch's warm-up waits
    set (AmpModelShell::gainIndex, 0.9f);
    renderConstant (blockSize);
    set (AmpModelShell::gainIndex, 0.2f);
    renderConstant (4 * blockSize);
    const float fallen = model.preamp (0).gainValue;
    EXPECT_GT (fallen, 0.2f);
    EXPECT_LT (fallen, 0.9f);

    set (AmpModelShell::channelIndex, 1.0f);
    renderConstant (blockSize);
    ASSERT_TRUE (model.isWorkInFlight());
    EXPECT_EQ (model.preamp (0).gainValue, fallen); // not heard as current: nothing computed

    set (AmpModelShell::channelIndex, 0.0f);
    const int updates = model.preamp (0).gainUpdates;
    renderConstant (blockSize);
    EXPECT_EQ (model.getCurrentChannel(), 0);
    EXPECT_LT (model.preamp (0).gainValue, fallen);
    EXPECT_GT (model.preamp (0).gainValue, 0.2f);
    EXPECT_EQ (model.preamp (0).gainUpdates, updates + 1);
    renderConstant (60 * blockSize);
    EXPECT_EQ (model.preamp (0).gainValue, 0.2f);
    model.runRequestedStageWork();
}

//==================================================================================================
// Oversampling change

/** Impulses at multiples of 8: the processed signal (2 x[n-1]) is non-zero only one sample after
    them, so any unprocessed signal in the output would show at the impulses themselves. */
std::vector<float> impulseTrain (int length)
{
    std::vector<float> x ((size_t) length, 0.0f);
    // A length of 20 gives impulses at 0, 8 and 16.
    for (int i = 0; i < length; i += 8)
        x[(size_t) i] = 1.0f;
    return x;
}

TEST_F (ShellTest, OversamplingChangeWhileOnFadesThroughSilenceWithoutTheUnprocessedSignal)
{
    prepare (48000.0f, false);
    render (impulseTrain (blockSize));
    set (AmpModelShell::oversamplingIndex, 1.0f);

    // The 12512 samples cover the 12000 of the fade. The stage work has not run yet, so the model
    // has to wait in silence instead of coming back.
    auto y = render (impulseTrain (12000 + 2 * blockSize)); // 250 ms to silence
    EXPECT_EQ (model.getBypassFadeState(), State::Silenced);
    const auto silent = render (impulseTrain (4096)); // until the next tick
    EXPECT_TRUE (allZero (silent));
    model.runRequestedStageWork();
    const auto back = render (impulseTrain (12000 + 2 * blockSize));
    EXPECT_EQ (model.getBypassFadeState(), State::Active);
    EXPECT_EQ (model.preamp (0).appliedFactor, 3);
    // The three parts are 12512, 4096 and 12512 samples long, all multiples of 8, so the impulses
    // stay at multiples of 8 in the joined signal.
    y.insert (y.end(), silent.begin(), silent.end());
    y.insert (y.end(), back.begin(), back.end());

    for (size_t i = 0; i < y.size(); i += 8)
        ASSERT_EQ (y[i], 0.0f) << "unprocessed signal at " << i;
    // The impulse at 0 is heard at sample 1, where the gain has already gone down by one step of 1
    // / 12000.
    EXPECT_FLOAT_EQ (y[1], FakeAmpModel::channel1Gain * (1.0f - 1.0f / 12000.0f));
    EXPECT_NEAR (y[8 * 1000 + 1], FakeAmpModel::channel1Gain * (1.0f - 8001.0f / 12000.0f), 1e-3f); // linear, a float sum
    // The total is 29120 samples, the last impulse is at 29112, and its processed sample is at
    // 29113, which is size - 7.
    EXPECT_EQ (y[y.size() - 7], FakeAmpModel::channel1Gain);
}

TEST_F (ShellTest, OversamplingChangeWhileBypassedAppliesWithoutAFade)
{
    model.setParameter (AmpModelShell::onBypassIndex, 0.0f);
    prepare (48000.0f, false);
    set (AmpModelShell::oversamplingIndex, 2.0f / 3.0f);
    const auto input = test_support::makeNoise (2048, 5);
    // Already bypassed, so the input passes bit for bit both while the factor waits and after it
    // has been applied.
    EXPECT_EQ (render (input), input);
    model.runRequestedStageWork();
    EXPECT_EQ (render (input), input);
    EXPECT_EQ (model.preamp (0).appliedFactor, 2);
    EXPECT_EQ (model.preamp (1).appliedFactor, 0); // the other channel takes it at its switch
    EXPECT_EQ (model.getBypassFadeState(), State::Bypassed);
}

TEST_F (ShellTest, OversamplingChangeAfterResetRunsEvenWithTheSameFactor)
{
    prepare (48000.0f);
    renderConstant (blockSize);
    // The factor is 0 already, yet the first announced change after a reset still has to run its
    // fade.
    set (AmpModelShell::oversamplingIndex, 0.0f);
    renderConstant (blockSize);
    // One block is 256 of 12000 samples, so the fade out is still under way.
    EXPECT_EQ (model.getBypassFadeState(), State::FadingOutToSilence);
}

TEST_F (ShellTest, OversamplingChangeInterruptedByTurningOffIsAppliedOnceBypassed)
{
    prepare (48000.0f);
    std::vector<float> silence (2048);
    render (silence);
    set (AmpModelShell::oversamplingIndex, 1.0f);
    // 2048 samples are too few for the 12000-sample fade to end, so turning off below interrupts
    // it.
    render (silence);
    set (AmpModelShell::onBypassIndex, 0.0f);
    EXPECT_TRUE (allZero (render (silence)));
    EXPECT_EQ (model.getBypassFadeState(), State::Bypassed);
    // The pending factor is not dropped with the interrupted fade; it is applied while the model
    // is bypassed.
    EXPECT_EQ (model.preamp (0).appliedFactor, 3);

    set (AmpModelShell::onBypassIndex, 1.0f);
    // Enough for the short on/off fade, and silence in would expose a stage that had not been
    // warmed up.
    EXPECT_TRUE (allZero (render (silence)));
    EXPECT_EQ (model.getBypassFadeState(), State::Active);
}

//==================================================================================================
// Blocks and threads

TEST_F (ShellTest, OversizedBlockEqualsTheSameAudioInPreparedBlocksAndAllocatesNothing)
{
    // Gets the same set-up and changes as `model` but is fed in prepared block sizes, which makes
    // it the expected result.
    FakeAmpModel reference;
    prepare (48000.0f);
    reference.setNonRealtime (true);
    reference.setSampleRate (48000.0f);
    reference.setMaxBlockSize (blockSize, true);
    reference.reset();
    reference.activate();

    // Both changes are still pending when processing starts, so the comparison covers fades that
    // run across the inner block borders and not just a steady state.
    for (auto* m : { static_cast<AmpModelShell*> (&model), static_cast<AmpModelShell*> (&reference) })
    {
        m->setParameter (AmpModelShell::channelIndex, 1.0f);
        m->parameterChanged (AmpModelShell::channelIndex);
        m->setParameter (AmpModelShell::onBypassIndex, 0.0f);
        m->parameterChanged (AmpModelShell::onBypassIndex);
    }

    // 1124 samples: four full blocks and a rest of 100, so the split also has to handle a short
    // last piece.
    constexpr int length = 4 * blockSize + 100;
    auto left = test_support::makeNoise (length, 11), right = test_support::makeNoise (length, 12);
    auto refLeft = left, refRight = right;
    {
        // Counts within this scope only, so the buffers and models built above do not matter.
        test_support::ScopedAllocationCounter allocations;
        model.processBlockStereo (left.data(), right.data(), length);
        EXPECT_EQ (allocations.count(), 0);
    }
    for (int offset = 0; offset < length; offset += blockSize)
        reference.processBlockStereo (refLeft.data() + offset, refRight.data() + offset, std::min (blockSize, length - offset));
    // Exact equality: splitting inside the model must give the same float operations as splitting
    // by the caller.
    EXPECT_EQ (left, refLeft);
    EXPECT_EQ (right, refRight);
}

TEST (AmpModelShellThreads, SwitchesFromAnotherThreadWhileProcessingNeverTouchABusyStage)
{
    dsp::Worker worker;
    FakeAmpModel model;
    model.setSampleRate (48000.0f);
    model.setMaxBlockSize (blockSize, true);
    model.reset();
    model.activate();
    model.setWorker (&worker);

    std::atomic<bool> stop { false };
    std::atomic<long> nonZero { 0 };
    std::thread audio ([&] {
        std::vector<float> left (blockSize), right (blockSize);
        while (! stop.load())
        {
            // Processing is in place, so the input has to be made silent again before every block.
            std::fill (left.begin(), left.end(), 0.0f);
            std::fill (right.begin(), right.end(), 0.0f);
            model.processBlockStereo (left.data(), right.data(), blockSize);
            for (int i = 0; i < blockSize; ++i)
                if (left[(size_t) i] != 0.0f || right[(size_t) i] != 0.0f)
                    nonZero.fetch_add (1);
        }
    });

    // The fixed seed repeats the same changes and pauses in each run; how they interleave with the
    // audio thread still varies.
    std::mt19937 rng (42);
    for (int i = 0; i < 400; ++i)
    {
        // Of eight draws on average four switch the channel, two turn on or off, one changes the
        // factor and one the gain.
        const int which = (int) (rng() % 8);
        const int index = which < 4   ? AmpModelShell::channelIndex
                          : which < 6 ? AmpModelShell::onBypassIndex
                          : which < 7 ? AmpModelShell::oversamplingIndex
                                      : AmpModelShell::gainIndex;
        // Gives 0, 1/3, 2/3 or 1: all four oversampling factors, and for the two-way switches both
        // states equally often.
        model.setParameter (index, (float) (rng() % 4) / 3.0f);
        model.parameterChanged (index);
        // Pauses of under 3 ms let changes land in the middle of warm-ups and fades.
        std::this_thread::sleep_for (std::chrono::microseconds (rng() % 3000));
    }
    stop.store (true);
    // The audio thread ends first, then the worker finishes what is pending. Only after both are
    // the counters below read without another thread writing them.
    audio.join();
    worker.waitForPendingWork();

    EXPECT_EQ (model.overlapCount(), 0);
    EXPECT_EQ (nonZero.load(), 0); // silence in: a cold stage heard would show its offset
    // Shows that channel switches really got as far as rebuilding a stage; without it the zero
    // counts above could pass with nothing exercised.
    EXPECT_GT (model.preamp (1).reinitialiseCount + model.preamp (0).reinitialiseCount, 0);
    // Detaches the worker while both objects still exist.
    model.setWorker (nullptr);
}
} // namespace
