#include "amps/common/PotLaws.h"
#include "amps/mzbl/MZBLFilterStages.h"
#include "tests/amps/mzsq/StageNetworks.h"
#include "tests/amps/mzsq/PrototypeChecks.h"

#include <gtest/gtest.h>

namespace
{
using namespace amps;
using namespace amps_test;

TEST (MZBLMasterLaw, GivesTheQuotedPoints)
{
    EXPECT_EQ (mzbl::masterLaw (0.0f), 0.0f);
    EXPECT_EQ (mzbl::masterLaw (1.0f), 1.0f);
    EXPECT_NEAR (mzbl::masterLaw (0.5f), 0.058978f, 5e-7f);
    // Closed form in long double: the 32-law over (5.445^v - 1) / 4.445.
    for (float v : { 0.2f, 0.5f, 0.9f })
    {
        const long double w = (std::pow (5.445L, (long double) v) - 1.0L) / 4.445L;
        const long double expected = (std::pow (32.0L, w) - 1.0L) / 31.0L;
        EXPECT_NEAR (mzbl::masterLaw (v), (float) expected, 1e-6f) << v;
    }
    EXPECT_NEAR (pot::law16 (0.5f), 0.2f, 1e-7f);
}

TEST (MZBLPrototypes, GainStage1MatchesItsExpansion)
{
    for (float v : { 0.0f, 0.1f, 0.5f, 0.83f, 1.0f })
    {
        const auto legs = legsOf (1e6, pot::law16 (v));
        const double a = legs.lower, ap = legs.upper;
        const auto p = MZBLGainStage1::prototype (v);
        expectCoefficient (p.den[0], 220000.0 + a + ap, "D0");
        expectCoefficient (p.den[1], 48.4 + 0.0005434 * a + 0.0005654 * ap + 1e-10 * a * ap, "D1");
        expectCoefficient (p.den[2], 2.2748e-8 * a + 2.7588e-8 * ap + 5.434e-14 * a * ap, "D2");
        expectCoefficient (p.den[3], 2.2748e-18 * a * ap, "D3");
        expectCoefficient (p.num[0], 0.0, "N0");
        expectCoefficient (p.num[1], 0.00022 * a, "N1");
        expectCoefficient (p.num[2], 2.2e-14 * a * ap, "N2");
        expectCoefficient (p.num[3], 0.0, "N3");
    }
}

TEST (MZBLPrototypes, GainStage2AndMasterStageMatchTheirExpansions)
{
    for (float v : { 0.0f, 0.5f, 0.9f, 1.0f })
    {
        const auto g = legsOf (1e6, pot::law16 (v));
        const auto p = MZBLGainStage2::prototype (v);
        expectCoefficient (p.den[0], 470000.0 + g.lower + g.upper, "D0");
        expectCoefficient (p.den[1], 227.48 + 0.001518 * (g.lower + g.upper), "D1");
        expectCoefficient (p.num[1], 0.001034 * g.lower, "N1");

        const auto m = legsOf (1e6, mzbl::masterLaw (v));
        const auto q = MZBLMasterStage::prototype (v);
        expectCoefficient (q.den[0], 1.0, "D0");
        expectCoefficient (q.den[1], 0.022 + 2e-7 * m.lower + 1e-7 * m.upper, "D1");
        expectCoefficient (q.den[2], 2.2e-9 * (m.lower + m.upper) + 1e-14 * m.lower * m.upper, "D2");
        expectCoefficient (q.num[0], 0.0, "N0");
        expectCoefficient (q.num[1], 0.0, "N1");
        expectCoefficient (q.num[2], 2.2e-9 * m.lower, "N2");
    }
}

TEST (MZBLPrototypes, ZeroKnobsMuteAndChannel1CarriesTheSeriesCapFactor)
{
    for (double n : MZBLGainStage1::prototype (0.0f).num)
        EXPECT_EQ (n, 0.0);
    for (double n : MZBLGainStage2::prototype (0.0f).num)
        EXPECT_EQ (n, 0.0);
    for (double n : MZBLMasterStage::prototype (0.0f).num)
        EXPECT_EQ (n, 0.0);
    for (double n : MZBLCh1ToneStackStage::prototype (0.4f, 0.6f, 0.5f, 0.0f).num)
        EXPECT_EQ (n, 0.0);
    for (double n : MZBLCh2ToneStackStage::prototype (0.4f, 0.6f, 0.5f, 0.0f).num)
        EXPECT_EQ (n, 0.0);

    // D0 = 940 pF x S, S = V + M + b + t.
    const auto p = MZBLCh1ToneStackStage::prototype (0.5f, 0.5f, 0.5f, 0.5f);
    const double b = 500e3 * (double) pot::audioTaper (0.5f);
    expectCoefficient (p.den[0], 940e-12 * (1e6 + 25e3 + b + 125e3), "D0");
}

const NetworkCase mzblCases[] = {
    { "GainStage1",
      [] (const Knobs& k, double w) { return responseAt (MZBLGainStage1::prototype (k.gain), w); },
      [] (const Knobs& k, double w) { return gainNetwork (220e3, 220e3, 1e-9, 100e-12, 470e-12, legsOf (1e6, pot::law16 (k.gain)), w); } },
    { "GainStage2",
      [] (const Knobs& k, double w) { return responseAt (MZBLGainStage2::prototype (k.gain), w); },
      [] (const Knobs& k, double w) { return gainNetwork (470e3, 220e3, 2.2e-9, 0.0, 0.0, legsOf (1e6, pot::law16 (k.gain)), w); } },
    { "MasterStage",
      [] (const Knobs& k, double w) { return responseAt (MZBLMasterStage::prototype (k.master), w); },
      [] (const Knobs& k, double w) { return masterNetwork (220e3, 100e-9, 100e-9, legsOf (1e6, mzbl::masterLaw (k.master)), w); } },
    { "Ch1ToneStack",
      [] (const Knobs& k, double w) { return responseAt (MZBLCh1ToneStackStage::prototype (k.low, k.high, k.mid, k.master), w); },
      // Two 470 pF in series.
      [] (const Knobs& k, double w) { return toneStackReference (1.0 / (2.0 / 470e-12), 47e3, 1e6, pot::doubleAudioTaper (k.master), k, w); } },
    { "Ch2ToneStack",
      [] (const Knobs& k, double w) { return responseAt (MZBLCh2ToneStackStage::prototype (k.low, k.high, k.mid, k.master), w); },
      [] (const Knobs& k, double w) { return toneStackReference (560e-12, 39e3, 500e3, pot::audioTaper (k.master), k, w); } },
};

class MZBLNetworks : public ::testing::TestWithParam<NetworkCase>
{
};

TEST_P (MZBLNetworks, PrototypeMatchesNodalAnalysis) { expectPrototypeMatchesNetwork (GetParam()); }

INSTANTIATE_TEST_SUITE_P (Stages, MZBLNetworks, ::testing::ValuesIn (mzblCases), caseName);
} // namespace
