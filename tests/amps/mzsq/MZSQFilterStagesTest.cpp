#include "amps/common/PotLaws.h"
#include "amps/mzsq/MZSQFilterStages.h"
#include "tests/amps/mzsq/StageNetworks.h"
#include "tests/amps/mzsq/PrototypeChecks.h"

#include <gtest/gtest.h>

namespace
{
using namespace amps;
using namespace amps_test;

// The expanded coefficients, as numbers, against the stages' prototypes at a spread of settings.

TEST (MZSQPrototypes, GainStage1MatchesItsExpansion)
{
    for (float v : { 0.0f, 0.1f, 0.5f, 0.77f, 1.0f })
    {
        const auto legs = legsOf (1e6, pot::law32 (v));
        const double a = legs.lower, ap = legs.upper;
        const auto p = MZSQGainStage1::prototype (v);
        expectCoefficient (p.den[0], 470000.0 + a + ap, "D0");
        expectCoefficient (p.den[1], 103.4 + 0.00069 * a + 0.000737 * ap + 1e-10 * a * ap, "D1");
        expectCoefficient (p.den[2], 1.034e-8 * ap + 6.9e-14 * a * ap, "D2");
        expectCoefficient (p.num[0], 0.0, "N0");
        expectCoefficient (p.num[1], 0.00047 * a, "N1");
        expectCoefficient (p.num[2], 4.7e-14 * a * ap, "N2");
    }
    // "Gain" 0.5 on the 32-law: a = 150221 ohms.
    EXPECT_NEAR (MZSQGainStage1::prototype (0.5f).num[1], 0.00047 * 150221.0, 0.00047 * 1.0);
}

TEST (MZSQPrototypes, GainStage2MatchesItsExpansion)
{
    for (float v : { 0.0f, 0.3f, 0.5f, 1.0f })
    {
        const auto legs = legsOf (1e6, pot::law32 (v));
        const double a = legs.lower, ap = legs.upper;
        const auto p = MZSQGainStage2::prototype (v);
        expectCoefficient (p.den[0], 470000.0 + a + ap, "D0");
        expectCoefficient (p.den[1], 227.48 + 0.001518 * (a + ap), "D1");
        expectCoefficient (p.num[0], 0.0, "N0");
        expectCoefficient (p.num[1], 0.001034 * a, "N1");
    }
}

TEST (MZSQPrototypes, MasterStageMatchesItsExpansion)
{
    for (float v : { 0.0f, 0.25f, 0.5f, 1.0f })
    {
        const auto legs = legsOf (1e6, pot::audioTaper (v));
        const double a = legs.lower, ap = legs.upper;
        const auto p = MZSQMasterStage::prototype (v);
        expectCoefficient (p.den[0], 1.0, "D0");
        expectCoefficient (p.den[1], 0.022 + 2e-7 * a + 1e-7 * ap, "D1");
        expectCoefficient (p.den[2], 2.2e-9 * (a + ap) + 1e-14 * a * ap, "D2");
        expectCoefficient (p.num[0], 0.0, "N0");
        expectCoefficient (p.num[1], 0.0, "N1");
        expectCoefficient (p.num[2], 2.2e-9 * a, "N2");
    }
}

TEST (MZSQPrototypes, GainAndMasterAtZeroMuteTheirStages)
{
    for (double n : MZSQGainStage1::prototype (0.0f).num)
        EXPECT_EQ (n, 0.0);
    for (double n : MZSQGainStage2::prototype (0.0f).num)
        EXPECT_EQ (n, 0.0);
    for (double n : MZSQMasterStage::prototype (0.0f).num)
        EXPECT_EQ (n, 0.0);
    for (double n : MZSQCh1ToneStackStage::prototype (0.7f, 0.3f, 0.5f, 0.0f).num)
        EXPECT_EQ (n, 0.0);
    for (double n : MZSQCh2ToneStackStage::prototype (0.7f, 0.3f, 0.5f, 0.0f).num)
        EXPECT_EQ (n, 0.0);
}

TEST (MZSQPrototypes, ToneStackNeverDegeneratesAtTheKnobEnds)
{
    // D0 = S >= V + 25 kOhm, and every end setting gives a finite, nonzero response at 1 kHz.
    for (float low : { 0.0f, 1.0f })
        for (float high : { 0.0f, 1.0f })
            for (float mid : { 0.0f, 1.0f })
            {
                const auto p = MZSQCh1ToneStackStage::prototype (low, high, mid, 1.0f);
                EXPECT_GE (p.den[0], 500e3 + 25e3);
                const auto h = ratioAt (p.den, p.num, 2.0 * M_PI * 1000.0);
                EXPECT_TRUE (std::isfinite (std::abs (h)) && std::abs (h) > 0.0);
            }
}

TEST (MZSQPrototypes, SectionsTakeThePrototypeOnUpdate)
{
    MZSQCh2ToneStackStage tone;
    tone.setSampleRate (96000.0f);
    tone.setLow (0.3f);
    tone.setHigh (0.8f);
    tone.setMid (0.6f);
    tone.setMaster (0.9f);
    tone.update();
    expectSectionFollowsPrototype (tone, MZSQCh2ToneStackStage::prototype (0.3f, 0.8f, 0.6f, 0.9f), 96000.0);

    MZSQGainStage1 gain;
    gain.setSampleRate (48000.0f);
    gain.setValue (0.4f);
    gain.update();
    expectSectionFollowsPrototype (gain, MZSQGainStage1::prototype (0.4f), 48000.0);
}

// Every MZSQ prototype against the nodal analysis of the network it describes.

const NetworkCase mzsqCases[] = {
    { "GainStage1",
      [] (const Knobs& k, double w) { return responseAt (MZSQGainStage1::prototype (k.gain), w); },
      [] (const Knobs& k, double w) { return gainNetwork (470e3, 220e3, 1e-9, 100e-12, 0.0, legsOf (1e6, pot::law32 (k.gain)), w); } },
    { "GainStage2",
      [] (const Knobs& k, double w) { return responseAt (MZSQGainStage2::prototype (k.gain), w); },
      [] (const Knobs& k, double w) { return gainNetwork (470e3, 220e3, 2.2e-9, 0.0, 0.0, legsOf (1e6, pot::law32 (k.gain)), w); } },
    { "MasterStage",
      [] (const Knobs& k, double w) { return responseAt (MZSQMasterStage::prototype (k.master), w); },
      [] (const Knobs& k, double w) { return masterNetwork (220e3, 100e-9, 100e-9, legsOf (1e6, pot::audioTaper (k.master)), w); } },
    { "Ch1ToneStack",
      [] (const Knobs& k, double w) { return responseAt (MZSQCh1ToneStackStage::prototype (k.low, k.high, k.mid, k.master), w); },
      [] (const Knobs& k, double w) { return toneStackReference (470e-12, 22e3, 500e3, pot::doubleAudioTaper (k.master), k, w); } },
    { "Ch2ToneStack",
      [] (const Knobs& k, double w) { return responseAt (MZSQCh2ToneStackStage::prototype (k.low, k.high, k.mid, k.master), w); },
      [] (const Knobs& k, double w) { return toneStackReference (560e-12, 22e3, 500e3, pot::audioTaper (k.master), k, w); } },
};

class MZSQNetworks : public ::testing::TestWithParam<NetworkCase>
{
};

TEST_P (MZSQNetworks, PrototypeMatchesNodalAnalysis) { expectPrototypeMatchesNetwork (GetParam()); }

INSTANTIATE_TEST_SUITE_P (Stages, MZSQNetworks, ::testing::ValuesIn (mzsqCases), caseName);
} // namespace
