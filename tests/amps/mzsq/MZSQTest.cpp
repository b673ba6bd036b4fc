/*
 * Runs the checks shared by the amplifier models on amps::MZSQ: each test body passes the model
 * type, and mostly its GetParam() case, to a template that does the measuring, so the tolerances
 * are not set here.
 */
#include "amps/mzsq/MZSQ.h"
#include "tests/amps/common/ModelRig.h"
#include "tests/support/RowName.h"

#include <gtest/gtest.h>

namespace
{
using namespace amps_test;

class MZSQRates : public ::testing::TestWithParam<RateCase>
{
};

TEST_P (MZSQRates, SilenceStaysQuietAndASineSoundsAtASensibleLevel)
{
    expectQuietAndSensible<amps::MZSQ> (GetParam(), "MZSQ");
}

INSTANTIATE_TEST_SUITE_P (EveryFamily, MZSQRates, ::testing::ValuesIn (everyRateAndFactor()), rateCaseName);

class MZSQChannels : public ::testing::TestWithParam<int>
{
};

TEST_P (MZSQChannels, EightTimesOversamplingCutsAliasing) { expectOversamplingCutsAliasing<amps::MZSQ> (GetParam(), "MZSQ"); }

TEST_P (MZSQChannels, PluckedStringMatchesTheGoldenProfile)
{
    // The parameter counts channels from 0 but the profile name from 1, so channel 0 is checked as
    // "MZSQ.ch1".
    expectGoldenProfile<amps::MZSQ> (GetParam(), "MZSQ.ch" + std::to_string (GetParam() + 1), BV_MZSQ_GOLDEN);
}

INSTANTIATE_TEST_SUITE_P (Both, MZSQChannels, ::testing::Values (0, 1),
                          [] (const auto& info) { return "Channel" + std::to_string (info.param + 1); });

// Needs its own fixture because a parameterised suite has one parameter type, here KnobCase rather
// than a channel number.
class MZSQKnobs : public ::testing::TestWithParam<KnobCase>
{
};

TEST_P (MZSQKnobs, ChangeTheOutputOfBothChannels) { expectKnobChangesOutput<amps::MZSQ> (GetParam()); }

INSTANTIATE_TEST_SUITE_P (Controls, MZSQKnobs, ::testing::ValuesIn (everyKnob()),
                          test_support::rowName);

TEST (MZSQMaster, RecomputesOnlyTheCurrentChannelUntilTheOtherIsSwitchedTo)
{
    expectMasterRecomputesOnlyTheCurrentChannel<amps::MZSQ>();
}
} // namespace
