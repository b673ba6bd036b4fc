#include "amps/mzsq/MZSQFilterStages.h"
#include "tests/amps/common/PrototypeChecks.h"

#include <gtest/gtest.h>

namespace
{
using namespace amps;
using namespace amps_test;

// The quoted point of the first gain stage; the expansions, the muting knobs and the nodal
// analysis of every stage are in the knob-network tables (tests/amps/common/KnobNetworksTest.cpp).

TEST (MZSQPrototypes, GainStage1AtHalfGivesTheQuotedCoefficient)
{
    // "Gain" 0.5 on the 32-law: a = 150221 ohms.
    EXPECT_NEAR (mzsq::GainStage1::prototype (0.5f).num[1], 0.00047 * 150221.0, 0.00047 * 1.0);
}

TEST (MZSQPrototypes, ToneStackNeverDegeneratesAtTheKnobEnds)
{
    // D0 = S >= V + 25 kOhm, and every end setting gives a finite, nonzero response at 1 kHz.
    for (float low : { 0.0f, 1.0f })
        for (float high : { 0.0f, 1.0f })
            for (float mid : { 0.0f, 1.0f })
            {
                const auto p = mzsq::Ch1ToneStackStage::prototype (low, high, mid, 1.0f);
                EXPECT_GE (p.den[0], 500e3 + 25e3);
                const auto h = ratioAt (p.den, p.num, 2.0 * M_PI * 1000.0);
                EXPECT_TRUE (std::isfinite (std::abs (h)) && std::abs (h) > 0.0);
            }
}

TEST (MZSQPrototypes, SectionsTakeThePrototypeOnUpdate)
{
    mzsq::Ch2ToneStackStage tone;
    tone.setSampleRate (96000.0f);
    tone.setLow (0.3f);
    tone.setHigh (0.8f);
    tone.setMid (0.6f);
    tone.setMaster (0.9f);
    tone.update();
    expectSectionFollowsPrototype (tone, mzsq::Ch2ToneStackStage::prototype (0.3f, 0.8f, 0.6f, 0.9f), 96000.0);

    mzsq::GainStage1 gain;
    gain.setSampleRate (48000.0f);
    gain.setValue (0.4f);
    gain.update();
    expectSectionFollowsPrototype (gain, mzsq::GainStage1::prototype (0.4f), 48000.0);
}

} // namespace
