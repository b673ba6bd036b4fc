#include "amps/mzbl/MZBL.h"
#include "tests/amps/mzsq/ModelRig.h"

#include <gtest/gtest.h>

namespace
{
using namespace amps_test;

/** The model with its stages in reach of the test. */
class ExposedMZBL final : public amps::MZBL
{
public:
    using MZBL::ch1Preamp;
    using MZBL::ch2PowerAmp;
    using MZBL::ch2Preamp;
};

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
    expectGoldenProfile<amps::MZBL> (GetParam(), "MZBL.ch" + std::to_string (GetParam() + 1), BV_MZBL_GOLDEN);
}

INSTANTIATE_TEST_SUITE_P (Both, MZBLChannels, ::testing::Values (0, 1),
                          [] (const auto& info) { return "Channel" + std::to_string (info.param + 1); });

class MZBLKnobs : public ::testing::TestWithParam<KnobCase>
{
};

TEST_P (MZBLKnobs, ChangeTheOutputOfBothChannels) { expectKnobChangesOutput<amps::MZBL> (GetParam()); }

INSTANTIATE_TEST_SUITE_P (Controls, MZBLKnobs, ::testing::ValuesIn (everyKnob()),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (MZBLMaster, RecomputesOnlyTheCurrentChannelUntilTheOtherIsSwitchedTo)
{
    ModelRig<ExposedMZBL> rig (48000.0f, 0, 0);
    auto& m = rig.model;
    const auto ch1Tone = m.ch1Preamp.toneStack.getTargetB();
    const auto ch2Tone = m.ch2Preamp.toneStack.getTargetB();
    const auto ch2Master = m.ch2PowerAmp.masterStage.getTargetB();

    m.setParameter (Shell::masterIndex, 0.2f);
    m.parameterChanged (Shell::masterIndex);
    rig.render (std::vector<float> (512, 0.0f));
    EXPECT_NE (m.ch1Preamp.toneStack.getTargetB(), ch1Tone);
    EXPECT_EQ (m.ch2Preamp.toneStack.getTargetB(), ch2Tone);
    EXPECT_EQ (m.ch2PowerAmp.masterStage.getTargetB(), ch2Master);
    EXPECT_EQ (m.ch2Preamp.toneStack.master, 0.2f); // stored, not yet computed
    EXPECT_EQ (m.ch2PowerAmp.masterStage.value, 0.2f);

    m.setParameter (Shell::channelIndex, 1.0f);
    m.parameterChanged (Shell::channelIndex);
    rig.render (std::vector<float> (4096, 0.0f));
    EXPECT_EQ (m.getCurrentChannel(), 1);
    EXPECT_NE (m.ch2Preamp.toneStack.getTargetB(), ch2Tone);
    EXPECT_NE (m.ch2PowerAmp.masterStage.getTargetB(), ch2Master);
}
} // namespace
