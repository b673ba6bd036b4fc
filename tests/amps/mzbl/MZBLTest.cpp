/*
 * Runs the shared model checks on the MZBL alone: output level across rates and factors, aliasing
 * and golden profile per channel, the effect of each knob, and which channel a master change
 * recomputes. The tests hold no signal code themselves; they pass the model type and the test
 * parameter to templates.
 */
#include "amps/mzbl/MZBL.h"
#include "tests/amps/common/ModelRig.h"
#include "tests/support/RowName.h"

#include <gtest/gtest.h>

namespace
{
using namespace amps_test;

class MZBLRates : public ::testing::TestWithParam<RateCase>
{
};

TEST_P (MZBLRates, SilenceStaysQuietAndASineSoundsAtASensibleLevel)
{
    expectQuietAndSensible<amps::MZBL> (GetParam(), "MZBL");
}

INSTANTIATE_TEST_SUITE_P (EveryFamily, MZBLRates, ::testing::ValuesIn (everyRateAndFactor()), rateCaseName);

class MZBLChannels : public ::testing::TestWithParam<int>
{
};

TEST_P (MZBLChannels, EightTimesOversamplingCutsAliasing) { expectOversamplingCutsAliasing<amps::MZBL> (GetParam(), "MZBL"); }

TEST_P (MZBLChannels, PluckedStringMatchesTheGoldenProfile)
{
    // Channel 0 asks for "MZBL.ch1", the same name and golden file that
    // ToneStackMasterModelsTest.cpp uses, so a changed profile affects both.
    expectGoldenProfile<amps::MZBL> (GetParam(), "MZBL.ch" + std::to_string (GetParam() + 1), BV_MZBL_GOLDEN);
}

INSTANTIATE_TEST_SUITE_P (Both, MZBLChannels, ::testing::Values (0, 1),
                          [] (const auto& info) { return "Channel" + std::to_string (info.param + 1); });

class MZBLKnobs : public ::testing::TestWithParam<KnobCase>
{
};

TEST_P (MZBLKnobs, ChangeTheOutputOfBothChannels) { expectKnobChangesOutput<amps::MZBL> (GetParam()); }

INSTANTIATE_TEST_SUITE_P (Controls, MZBLKnobs, ::testing::ValuesIn (everyKnob()),
                          test_support::rowName);

TEST (MZBLMaster, RecomputesOnlyTheCurrentChannelUntilTheOtherIsSwitchedTo)
{
    expectMasterRecomputesOnlyTheCurrentChannel<amps::MZBL>();
}
} // namespace
