/*
 * Drives a channel switch through its states and checks the answer to each step together with
 * where it stands afterwards. Every test starts on channel 0 or with no channel current, then
 * makes calls in the order a host would: a request, the end of the warm-up, the start of the
 * crossfade, the mixing. The switch keeps two channels apart, the one selected and the one still
 * heard, and the tests follow when the second catches up with the first. A table covers single
 * requests, and separate tests cover the warm-up's end, the mix and the bulk change.
 */
#include "amps/common/ChannelSwitch.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace amps
{
namespace
{
    using R = ChannelSwitch::Request;

    /** A sequence of requests from channel 0 at rest, the answer to the last, and where the switch
        stands after it. */
    struct SwitchCase
    {
        const char* name;
        // Returns the answer to the last request only; answers to the steps before it are dropped.
        std::function<R (ChannelSwitch&)> run;
        R answer;
        // These differ while a change is under way: current moves with the request, sounding only
        // once the old channel is no longer heard.
        int current, sounding;
        bool warmingUp, crossfading;
    };

    const SwitchCase switchCases[] = {
        { "sameChannel", [] (ChannelSwitch& s) { return s.request (0); }, R::unchanged, 0, 0, false, false },
        { "otherChannelIsRebuiltFirst", [] (ChannelSwitch& s) { return s.request (1); }, R::rebuild, 1, 0, true, false },
        { "backBeforeTheWarmUpEndsDropsIt",
          [] (ChannelSwitch& s) {
              s.request (1);
              return s.request (0);
          },
          R::droppedBack, 0, 0, false, false },
        { "backDuringTheCrossfadeTurnsItRound",
          [] (ChannelSwitch& s) {
              s.request (1);
              s.warmUpFinished (1, false);
              // The end of the warm-up does not start the crossfade by itself, so the caller has
              // to. Turning round then swaps the roles: current goes back to 0 and sounding
              // becomes 1, the channel now being left.
              s.startCrossfade();
              return s.request (0);
          },
          R::turnedRound, 0, 1, false, true },
        { "channelWithoutStagesCrossfadesAtOnce", [] (ChannelSwitch& s) { return s.request (2); }, R::crossfadeNow, 2, 0, false, false },
    };

    class ChannelSwitchRequestTest : public ::testing::TestWithParam<SwitchCase>
    {
    };

    TEST_P (ChannelSwitchRequestTest, AnswersAndStandsWhereExpected)
    {
        const auto& c = GetParam();
        ChannelSwitch s;
        s.restOn (0);
        // Must come first, since it moves the switch into the state read below.
        EXPECT_EQ (c.run (s), c.answer);
        EXPECT_EQ (s.current(), c.current);
        EXPECT_EQ (s.sounding(), c.sounding);
        EXPECT_EQ (s.isWarmingUp(), c.warmingUp);
        EXPECT_EQ (s.isCrossfading(), c.crossfading);
    }

    INSTANTIATE_TEST_SUITE_P (FromChannel0, ChannelSwitchRequestTest, ::testing::ValuesIn (switchCases),
                              [] (const auto& info) { return std::string (info.param.name); });

    TEST (ChannelSwitchWarmUpTest, TheEndOfTheWarmUpCrossfadesTakesOverOrIsIgnored)
    {
        using W = ChannelSwitch::WarmedUp;
        ChannelSwitch heard;
        heard.restOn (0);
        heard.request (1);
        EXPECT_EQ (heard.warmUpFinished (1, false), W::crossfadeNow);
        EXPECT_EQ (heard.sounding(), 0); // until the crossfade ends

        ChannelSwitch quiet;
        quiet.restOn (0);
        quiet.request (1);
        // With true as the second argument no crossfade is needed, so channel 1 is heard at once.
        EXPECT_EQ (quiet.warmUpFinished (1, true), W::tookOver);
        EXPECT_EQ (quiet.sounding(), 1);
        EXPECT_FALSE (quiet.isCrossfading());

        ChannelSwitch left;
        left.restOn (0);
        left.request (1);
        left.request (0);
        // Channel 1's warm-up ends after the return to 0, so this late report must not change what
        // is heard.
        EXPECT_EQ (left.warmUpFinished (1, false), W::switchedBack);
        EXPECT_EQ (left.sounding(), 0);
    }

    TEST (ChannelSwitchMixTest, TheCurrentChannelSoundsWhenTheCrossfadeEnds)
    {
        ChannelSwitch s;
        s.restOn (0);
        s.request (1);
        s.warmUpFinished (1, false);
        s.startCrossfade();
        // A step of 1/4: old gains 1, 0.75, 0.5, 0.25, 0, then the sample after ends it.
        float left[8] {}, right[8] {};
        const float newLeft[8] {}, newRight[8] {};
        // These four samples use old gains 1 down to 0.25, so 0 is not reached yet and channel 0
        // still counts as sounding.
        s.mix<true> (left, right, newLeft, newRight, 4, 0.25f);
        EXPECT_EQ (s.sounding(), 0);
        s.mix<true> (left, right, newLeft, newRight, 2, 0.25f);
        EXPECT_EQ (s.sounding(), 1);
        EXPECT_FALSE (s.isCrossfading());
    }

    TEST (ChannelSwitchJumpTest, ABulkChangeCrossfadesFromAnotherChannelOnly)
    {
        ChannelSwitch s;
        s.restOn (0);
        EXPECT_FALSE (s.jumpTo (0));
        EXPECT_TRUE (s.jumpTo (1));
        // Starts the crossfade itself, with no separate call as after a warm-up.
        s.settleAfterRebuild();
        EXPECT_TRUE (s.isCrossfading());
        EXPECT_EQ (s.sounding(), 0);

        ChannelSwitch fresh; // after a reset nothing is current; channel 0 is the one heard
        fresh.forget();
        // True although channel 0 is the one heard, because nothing is current; with the same
        // channel on both sides there is nothing to crossfade.
        EXPECT_TRUE (fresh.jumpTo (0));
        fresh.settleAfterRebuild();
        EXPECT_FALSE (fresh.isCrossfading());
        EXPECT_EQ (fresh.sounding(), 0);
    }
} // namespace
} // namespace amps
