/*
 * Checks how a knob's downward jump is spread over blocks as a straight line, while a rise passes
 * through at once. Each block is opened with its length, then advanced towards the target values,
 * which writes the limited values and returns a mask of knobs. The line moves once per opened
 * block, however often it is advanced.
 */
#include "amps/common/KnobFallLimiter.h"

#include <gtest/gtest.h>

namespace amps
{
namespace
{
    constexpr float rate = 48000.0f;
    constexpr int block = 480; // 10 ms: 0.028 of fall per block at 2.8 per second

    TEST (KnobFallLimiterTest, ACutFollowsTheLineAndEndsExactlyOnTheKnob)
    {
        KnobFallLimiter limiter;
        const float start[2] = { 0.76f, 0.5f };
        limiter.resetTo (start);
        // The second knob already rests on its target and is not pending, so it must stay out of
        // the returned mask.
        const float targets[2] = { 0.2f, 0.5f };
        const std::uint32_t gainBit = KnobFallLimiter::bitOf (0);
        std::uint32_t pending = gainBit; // "Gain" asked to be recomputed
        // The fall of 0.56 at 0.028 per block takes exactly 20 blocks: 0.228 after block 19, then
        // 0.2.
        for (int k = 1; k <= 20; ++k)
        {
            limiter.startBlock (block);
            float values[2] {};
            const auto limited = limiter.advance (0, targets, rate, pending, values);
            ASSERT_EQ (limited, gainBit) << "only the knob asked for";
            // Closed form: 0.76 - 2.8 x (k x 480 / 48000), never below the knob.
            const double line = 0.76 - 2.8 * (k * block) / 48000.0;
            if (k < 20)
            {
                EXPECT_NEAR (values[0], line, 1.0e-6) << "block " << k;
                EXPECT_TRUE (limiter.isFalling());
            }
            else
            {
                // Compared without tolerance, so rounding left over from the line would fail here.
                EXPECT_EQ (values[0], 0.2f) << "arrives exactly";
                EXPECT_FALSE (limiter.isFalling());
            }
        }
    }

    TEST (KnobFallLimiterTest, ARiseAndASecondPassInTheSameBlockDoNotMoveTheLine)
    {
        KnobFallLimiter limiter;
        const float start[2] = { 0.3f, 0.3f };
        limiter.resetTo (start);
        std::uint32_t pending = KnobFallLimiter::knobMask;
        const float up[2] = { 0.9f, 0.9f };
        float values[2] {};
        limiter.startBlock (block);
        limiter.advance (0, up, rate, pending, values);
        // A rise of 0.6 arrives within one block and leaves no fall running.
        EXPECT_EQ (values[0], 0.9f);
        EXPECT_EQ (values[1], 0.9f);
        EXPECT_FALSE (limiter.isFalling());

        const float down[2] = { 0.1f, 0.9f };
        pending = KnobFallLimiter::bitOf (0);
        limiter.startBlock (block);
        limiter.advance (0, down, rate, pending, values);
        const float first = values[0];
        // No new block was opened, so the value stays at 0.872 instead of dropping to 0.844.
        limiter.advance (0, down, rate, pending, values); // the same block again
        EXPECT_EQ (values[0], first);
        EXPECT_NEAR (first, 0.9 - 0.028, 1.0e-6);
    }
} // namespace
} // namespace amps
