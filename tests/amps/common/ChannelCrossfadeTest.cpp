// The amplifier model's channel crossfade on its own: the linear ramps it follows, cut into
// blocks of any size, a turn-round back to the channel being left, and the end at once.

#include "amps/common/ChannelCrossfade.h"
#include "tests/support/RowName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
using amps::ChannelCrossfade;

struct CrossfadeCase
{
    const char* name;
    int length;      // a power of two, so the stepped gains are exact
    int turnRoundAt; // samples before the switch back to the old channel; -1: none
    int numSamples;
    int blockSize;
    bool expectEnded;
};

class ChannelCrossfadeTest : public ::testing::TestWithParam<CrossfadeCase>
{
};

TEST_P (ChannelCrossfadeTest, FollowsTheLinearRamps)
{
    const auto& c = GetParam();
    ChannelCrossfade crossfade;
    crossfade.start();

    // Channel A sounds 1 (left) and 2 (right), channel B -0.5 and 0.25. A is the old channel,
    // B the new one, until the turn-round swaps the roles.
    const auto n = (std::size_t) c.numSamples;
    std::vector<float> outLeft (n), outRight (n);
    std::vector<float> aLeft (n, 1.0f), aRight (n, 2.0f), bLeft (n, -0.5f), bRight (n, 0.25f);
    const float step = 1.0f / (float) c.length;
    bool ended = false;
    bool turned = false;
    for (int offset = 0; offset < c.numSamples;)
    {
        int count = std::min (c.blockSize, c.numSamples - offset);
        if (! turned && c.turnRoundAt >= offset && c.turnRoundAt < offset + count)
            count = c.turnRoundAt - offset;
        if (! turned && offset == c.turnRoundAt)
        {
            crossfade.turnRound();
            turned = true;
            continue;
        }
        const auto o = (std::size_t) offset;
        auto& oldL = turned ? bLeft : aLeft;
        auto& oldR = turned ? bRight : aRight;
        const auto& newL = turned ? aLeft : bLeft;
        const auto& newR = turned ? aRight : bRight;
        ended = crossfade.mix<true> (oldL.data() + o, oldR.data() + o, newL.data() + o, newR.data() + o, count, step);
        std::copy_n (oldL.data() + o, count, outLeft.data() + o);
        std::copy_n (oldR.data() + o, count, outRight.data() + o);
        offset += count;
        if (ended)
            break;
    }

    // Gain of channel B at sample i: i / length until the turn-round at k, then (k - (i - k)) /
    // length down to 0; A has the rest.
    const int k = c.turnRoundAt;
    for (int i = 0; i < c.numSamples; ++i)
    {
        float b = (float) i / (float) c.length;
        if (k >= 0 && i >= k)
            b = std::max ((float) (2 * k - i), 0.0f) / (float) c.length;
        b = std::min (b, 1.0f);
        const float a = 1.0f - b;
        const auto s = (std::size_t) i;
        EXPECT_FLOAT_EQ (outLeft[s], a * 1.0f + b * -0.5f) << "sample " << i;
        EXPECT_FLOAT_EQ (outRight[s], a * 2.0f + b * 0.25f) << "sample " << i;
    }
    EXPECT_EQ (ended, c.expectEnded);
    EXPECT_EQ (crossfade.isActive(), ! c.expectEnded);
}

INSTANTIATE_TEST_SUITE_P (
    Crossfades, ChannelCrossfadeTest,
    ::testing::Values (
        // Ends at the sample after the old channel's gain reaches 0.
        CrossfadeCase { "EndsAfterItsLength", 64, -1, 65, 65, true },
        CrossfadeCase { "OneSampleShortStillRuns", 64, -1, 64, 64, false },
        CrossfadeCase { "BlocksOfFive", 32, -1, 33, 5, true },
        // Back to A after 12 of 32 steps: A returns over 12 steps, then the crossfade ends.
        CrossfadeCase { "TurnRoundEndsOnTheOldChannel", 32, 12, 25, 64, true },
        CrossfadeCase { "TurnRoundInBlocksOfThree", 32, 12, 25, 3, true }),
    test_support::rowName);

TEST (ChannelCrossfadeAtOnce, FinishAtOnceLeavesTheNewChannelAtFullLevel)
{
    ChannelCrossfade crossfade;
    crossfade.start();
    std::vector<float> oldSignal (4, 1.0f), newSignal (4, 0.0f);
    crossfade.mix<false> (oldSignal.data(), nullptr, newSignal.data(), nullptr, 4, 0.125f);
    crossfade.finishAtOnce();
    EXPECT_FALSE (crossfade.isActive());
    EXPECT_EQ (crossfade.oldGain(), 0.0f);
    EXPECT_EQ (crossfade.newGain(), 1.0f);
}
} // namespace
