// The amplifier model's wet/dry fade on its own: each fade against the linear ramps it must
// follow, cut into blocks of any size, and the turn-round of a fade in from silence.

#include "amps/common/WetDryFade.h"
#include "tests/support/RowName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
using amps::WetDryFade;
using State = dsp::BypassFadeState;

enum class Start
{
    onOffIn,       // at rest off, then turned on
    onOffOut,      // at rest on, then turned off
    inFromSilence, // a fade in from silence
    outToSilence   // at rest on, then faded to silence
};

struct FadeCase
{
    const char* name;
    Start start;
    int length; // fade length (a power of two, so the stepped gains are exact)
    int numSamples;
    int blockSize; // the samples are handed over in blocks of this size
    State expectedEnd;
};

WetDryFade started (Start start)
{
    WetDryFade fade;
    switch (start)
    {
        case Start::onOffIn:
            fade.rest (false);
            fade.startOnOff (true);
            break;
        case Start::onOffOut:
            fade.rest (true);
            fade.startOnOff (false);
            break;
        case Start::inFromSilence: fade.fadeInFromSilence (true); break;
        case Start::outToSilence:
            fade.rest (true);
            EXPECT_TRUE (fade.startFadeToSilence());
            break;
    }
    return fade;
}

bool rises (Start start) { return start == Start::onOffIn || start == Start::inFromSilence; }

class WetDryFadeTest : public ::testing::TestWithParam<FadeCase>
{
};

TEST_P (WetDryFadeTest, FollowsTheLinearRampAndEndsInItsState)
{
    const auto& c = GetParam();
    auto fade = started (c.start);
    ASSERT_TRUE (fade.isFading());

    // Processed signal 1 (left) and -1 (right); the dry signal 0.25 and 0.5.
    const auto n = (std::size_t) c.numSamples;
    std::vector<float> left (n, 1.0f), right (n, -1.0f), dryLeft (n, 0.25f), dryRight (n, 0.5f);
    const float step = 1.0f / (float) c.length;
    for (int offset = 0; offset < c.numSamples; offset += c.blockSize)
    {
        const int count = std::min (c.blockSize, c.numSamples - offset);
        const auto o = (std::size_t) offset;
        if (fade.isFading())
            fade.mix<true> (left.data() + o, right.data() + o, dryLeft.data() + o, dryRight.data() + o, count, step);
        else
        {
            // At rest the owner mixes nothing: what it sends on is the resting mix.
            for (std::size_t i = o; i < o + (std::size_t) count; ++i)
            {
                left[i] = fade.wetGain() * left[i] + fade.dryGain() * dryLeft[i];
                right[i] = fade.wetGain() * right[i] + fade.dryGain() * dryRight[i];
            }
        }
    }

    for (int i = 0; i < c.numSamples; ++i)
    {
        // Sample i is mixed with the gains of i steps, the processed gain reaching 1 (rising) or
        // 0 (falling) after `length` steps and staying there.
        const float ramp = std::min ((float) i / (float) c.length, 1.0f);
        const float wet = rises (c.start) ? ramp : 1.0f - ramp;
        const float dry = 1.0f - wet;
        const auto k = (std::size_t) i;
        EXPECT_FLOAT_EQ (left[k], wet * 1.0f + dry * 0.25f) << "sample " << i;
        EXPECT_FLOAT_EQ (right[k], wet * -1.0f + dry * 0.5f) << "sample " << i;
    }
    EXPECT_EQ (fade.state(), c.expectedEnd);
}

INSTANTIATE_TEST_SUITE_P (
    Fades, WetDryFadeTest,
    ::testing::Values (
        // The fade ends at the sample after its last step; the block carries the final gains on.
        FadeCase { "OnOffInEndsActive", Start::onOffIn, 64, 80, 80, State::Active },
        FadeCase { "OnOffOutEndsBypassed", Start::onOffOut, 64, 80, 80, State::Bypassed },
        FadeCase { "InFromSilenceEndsActive", Start::inFromSilence, 64, 80, 80, State::Active },
        FadeCase { "OutToSilenceEndsSilenced", Start::outToSilence, 64, 80, 80, State::Silenced },
        // Cut into blocks that do not divide the fade: the same samples.
        FadeCase { "OnOffInInBlocksOfSeven", Start::onOffIn, 128, 150, 7, State::Active },
        FadeCase { "OutToSilenceInBlocksOfOne", Start::outToSilence, 32, 40, 1, State::Silenced },
        // One sample short of the end: still fading.
        FadeCase { "OnOffOutNotYetEnded", Start::onOffOut, 64, 64, 64, State::FadingOut },
        FadeCase { "InFromSilenceNotYetEnded", Start::inFromSilence, 64, 64, 64, State::FadingInFromSilence }),
    test_support::rowName);

TEST (WetDryFadeTurnRound, FadeToSilenceTurnsAFadeInFromSilenceRoundWhereItStands)
{
    WetDryFade fade;
    fade.fadeInFromSilence (true);
    constexpr int length = 16;
    constexpr float step = 1.0f / length;
    std::vector<float> wet (64, 1.0f), dry (64, 0.0f);
    fade.mix<false> (wet.data(), nullptr, dry.data(), nullptr, 4, step); // processed gain now 4/16
    ASSERT_TRUE (fade.startFadeToSilence());
    fade.mix<false> (wet.data() + 4, nullptr, dry.data() + 4, nullptr, 10, step);
    for (int i = 0; i < 10; ++i)
        EXPECT_FLOAT_EQ (wet[(std::size_t) (4 + i)], std::max (4.0f - (float) i, 0.0f) / length) << "sample " << i;
    EXPECT_EQ (fade.state(), State::Silenced);
    EXPECT_FALSE (fade.startFadeToSilence()) << "silenced already";
}

TEST (WetDryFadeTurnRound, FadeToSilenceFromAnOnOffFadeStartsAtFullProcessedLevel)
{
    WetDryFade fade;
    fade.rest (false);
    fade.startOnOff (true);
    std::vector<float> wet (8, 1.0f), dry (8, 0.0f);
    fade.mix<false> (wet.data(), nullptr, dry.data(), nullptr, 2, 0.125f);
    ASSERT_TRUE (fade.startFadeToSilence());
    EXPECT_EQ (fade.wetGain(), 1.0f);
    EXPECT_EQ (fade.dryGain(), 0.0f);
    EXPECT_FALSE (fade.startFadeToSilence()) << "running already";
}
} // namespace
