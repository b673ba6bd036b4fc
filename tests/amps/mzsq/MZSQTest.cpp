#include "amps/mzsq/MZSQ.h"
#include "tests/amps/mzsq/ModelRig.h"

#include <gtest/gtest.h>

namespace
{
using namespace amps_test;

/** The model with its stages in reach of the test. */
class ExposedMZSQ final : public amps::MZSQ
{
public:
    using MZSQ::ch1Preamp;
    using MZSQ::ch2PowerAmp;
    using MZSQ::ch2Preamp;
};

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
    expectGoldenProfile<amps::MZSQ> (GetParam(), "MZSQ.ch" + std::to_string (GetParam() + 1), BV_MZSQ_GOLDEN);
}

INSTANTIATE_TEST_SUITE_P (Both, MZSQChannels, ::testing::Values (0, 1),
                          [] (const auto& info) { return "Channel" + std::to_string (info.param + 1); });

class MZSQKnobs : public ::testing::TestWithParam<KnobCase>
{
};

TEST_P (MZSQKnobs, ChangeTheOutputOfBothChannels) { expectKnobChangesOutput<amps::MZSQ> (GetParam()); }

INSTANTIATE_TEST_SUITE_P (Controls, MZSQKnobs, ::testing::ValuesIn (everyKnob()),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (MZSQMaster, RecomputesOnlyTheCurrentChannelUntilTheOtherIsSwitchedTo)
{
    ModelRig<ExposedMZSQ> rig (48000.0f, 0, 0);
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
