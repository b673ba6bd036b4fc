#include "amps/common/PotLaws.h"
#include "amps/mzbl/MZBLFilterStages.h"
#include "tests/amps/common/PrototypeChecks.h"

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

// The expansions, the muting knobs and the nodal analysis of every stage are in the knob-network
// tables (tests/amps/common/KnobNetworksTest.cpp).

TEST (MZBLPrototypes, Channel1ToneStackCarriesTheSeriesCapFactor)
{
    // D0 = 940 pF x S, S = V + M + b + t.
    const auto p = mzbl::Ch1ToneStackStage::prototype (0.5f, 0.5f, 0.5f, 0.5f);
    const double b = 500e3 * (double) pot::audioTaper (0.5f);
    expectCoefficient (p.den[0], 940e-12 * (1e6 + 25e3 + b + 125e3), "D0");
}
} // namespace
