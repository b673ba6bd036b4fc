#include "amps/mzk60/MZK60.h"
#include "tests/amps/mzk60/MZK60Rig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
using amps::AmpModelShell;
using mzk60_test::InspectableMZK60;
using mzk60_test::Rig;

//==================================================================================================
// Tables and knob routing.

TEST (MZK60, ReadersGetTheirOwnTables)
{
    InspectableMZK60 model;
    // Channel 1's first tube (one axis) falls from 210 V at -40 V to 23.73 V at +40 V.
    const std::pair<double, double> points[] = { { -40.0, 210.0 }, { 0.0, 143.67086791992188 }, { 40.0, 23.72971534729004 } };
    for (const auto& [in, out] : points)
    {
        double x = in;
        model.ch1Preamp.tubeReader1.processSample (x);
        EXPECT_NEAR (x, out, 1e-6 * out) << in;
    }
    // Each power amp reads the shared push-pull table; at rest the pair cancels.
    for (auto* tube : { &model.ch1PowerAmp.powerTube, &model.ch2PowerAmp.powerTube })
    {
        tube->setSampleRate (48000.0f);
        tube->update();
        double x = 0.0;
        tube->processSample (x);
        EXPECT_NEAR (x, 0.0, 1e-9);
        x = 100.0;
        tube->processSample (x);
        EXPECT_LT (x, 0.0); // the power-tube table falls with its input, so the stage inverts
    }
}

TEST (MZK60, MasterOnChannelOneRecomputesOnlyChannelOnesMasterStage)
{
    Rig rig (48000.0f, 0, 0);
    const auto ch1Before = rig.model.ch1PowerAmp.masterStage.getTargetB();
    const auto ch2Before = rig.model.ch2PowerAmp.masterStage.getTargetB();

    rig.set (AmpModelShell::masterIndex, 1.0f);
    rig.renderSilence (512);

    EXPECT_NE (rig.model.ch1PowerAmp.masterStage.getTargetB(), ch1Before);
    EXPECT_EQ (rig.model.ch2PowerAmp.masterStage.getTargetB(), ch2Before);
    // Both hold the new value; channel 2 takes it when it is switched to.
    EXPECT_EQ (rig.model.ch2PowerAmp.masterStage.value, 1.0f);

    amps::MZK60MasterStage fullyUp;
    fullyUp.setSampleRate (48000.0f);
    fullyUp.setValue (1.0f);
    fullyUp.update();
    EXPECT_EQ (rig.model.ch1PowerAmp.masterStage.getTargetB(), fullyUp.getTargetB());

    rig.set (AmpModelShell::channelIndex, 1.0f);
    rig.renderSilence (512);
    EXPECT_EQ (rig.model.ch2PowerAmp.masterStage.getTargetB(), fullyUp.getTargetB());
}

TEST (MZK60, OversamplingGivesTheFiltersTheOversampledRateAndTheReadersTheFactor)
{
    Rig rig (48000.0f, 0, 3);
    auto& pre = rig.model.ch1Preamp;
    auto& power = rig.model.ch1PowerAmp;
    for (float rate : { pre.gainStage.getSampleRate(), pre.toneStack.getSampleRate(), power.inputHighpass.getSampleRate(),
                        power.masterStage.getSampleRate(), power.finalHighpass.getSampleRate() })
        EXPECT_EQ (rate, 384000.0f);
    // The readers and the transformer keep the host rate and derive the effective one themselves.
    for (float rate : { pre.tubeReader1.getSampleRate(), pre.tubeReader2.getSampleRate(), power.vinVcReader.getSampleRate(),
                        power.powerTube.getSampleRate(), power.transformer.getSampleRate() })
        EXPECT_EQ (rate, 48000.0f);
    EXPECT_EQ (pre.getCurrentFactor(), 8);
    EXPECT_EQ (power.getCurrentFactor(), 8);
}

TEST (MZK60, KnobsOnTheCurrentChannelChangeTheSoundAndProcessingAllocatesNothing)
{
    Rig rig (48000.0f, 0, 0);
    const double base = rig.sineRms (220.0, 0.1f, 0.3);
    for (int index : { AmpModelShell::gainIndex, AmpModelShell::lowIndex, AmpModelShell::midIndex,
                       AmpModelShell::highIndex, AmpModelShell::masterIndex, AmpModelShell::biasIndex,
                       AmpModelShell::sagIndex })
    {
        rig.set (index, 0.95f);
        const double moved = rig.sineRms (220.0, 0.1f, 0.3);
        EXPECT_GT (std::abs (20.0 * std::log10 (moved / base)), 0.05) << index;
        rig.set (index, rig.model.getDefaultParameter (index));
        rig.sineRms (220.0, 0.1f, 0.1);
    }
    EXPECT_EQ (rig.allocations, 0);
}

//==================================================================================================
// Every rate family and factor: silence stays silent, a guitar-level sine comes out at a sensible
// level, and the level does not depend on the rate or the factor by more than a little.

/** The level of a -20 dBFS 220 Hz sine at the default knobs, 48 kHz, 1x. */
double referenceLevel (int channel)
{
    static const double levels[2] = { Rig (48000.0f, 0, 0).sineRms (220.0, 0.1f, 0.25),
                                      Rig (48000.0f, 1, 0).sineRms (220.0, 0.1f, 0.25) };
    return levels[channel];
}

struct RateCase
{
    float rate;
    int factorIndex;
};

class MZK60AtEveryRate : public ::testing::TestWithParam<RateCase>
{
};

TEST_P (MZK60AtEveryRate, SilenceStaysSilentAndASineComesOutAtASensibleLevel)
{
    const auto [rate, factorIndex] = GetParam();
    for (int channel = 0; channel < 2; ++channel)
    {
        Rig rig (rate, channel, factorIndex);
        // The warm-up takes the big transients of the cleared stages (tube operating points
        // stepping into the coupling networks); what is left settles with the slowest high-passes
        // (the master stage near 1.3 Hz, the transformer near 3.2 Hz) from about -78 dBFS.
        EXPECT_LT (rig.renderSilence ((int) (0.5f * rate)), 1e-3f) << "channel " << channel + 1;
        EXPECT_LT (rig.renderSilence ((int) (0.05f * rate)), 1e-5f) << "channel " << channel + 1;

        const double level = rig.sineRms (220.0, 0.1f, 0.25);
        // Every rate and factor stays within 2 dB of the level at 48 kHz without oversampling.
        EXPECT_NEAR (20.0 * std::log10 (level / referenceLevel (channel)), 0.0, 2.0) << "channel " << channel + 1;
        EXPECT_TRUE (rig.leftEqualsRight);
    }
}

std::vector<RateCase> everyRateAndFactor()
{
    std::vector<RateCase> cases;
    for (float rate : { 44100.0f, 48000.0f, 88200.0f, 96000.0f, 176400.0f, 192000.0f, 352800.0f, 384000.0f })
        for (int factor = 0; factor < 4; ++factor)
            cases.push_back ({ rate, factor });
    return cases;
}

INSTANTIATE_TEST_SUITE_P (Families, MZK60AtEveryRate, ::testing::ValuesIn (everyRateAndFactor()),
                          [] (const auto& info) {
                              return std::to_string ((int) info.param.rate) + "Hz_x" + std::to_string (1 << info.param.factorIndex);
                          });

TEST (MZK60, LevelOfEachChannelAtTheDefaultKnobs)
{
    for (int channel = 0; channel < 2; ++channel)
    {
        Rig rig (48000.0f, channel, 0);
        const double level = rig.sineRms (220.0, 0.1f, 0.5);
        std::printf ("MZK60 channel %d, -20 dBFS 220 Hz at the default knobs, 48 kHz: RMS %.5f (%.2f dBFS)\n",
                     channel + 1, level, 20.0 * std::log10 (level));
        RecordProperty ("rmsChannel" + std::to_string (channel + 1), std::to_string (level));
        // A guitar-level input comes out at a usable level, neither lost nor clipping.
        EXPECT_GT (level, std::pow (10.0, -36.0 / 20.0));
        EXPECT_LT (level, std::pow (10.0, -3.0 / 20.0));
    }
}

//==================================================================================================
// Oversampling does what it is for: at high gain the harmonics of 5 kHz that fold back below
// the Nyquist frequency are far weaker at 8x than at 1x.

TEST (MZK60, EightTimesOversamplingCutsTheAliasesOfAHighGainTone)
{
    for (int channel = 0; channel < 2; ++channel)
    {
        const double at1x = mzk60_test::aliasRatio (channel, 0);
        const double at8x = mzk60_test::aliasRatio (channel, 3);
        std::printf ("MZK60 channel %d, 5 kHz at full gain: alias energy %.1f dB (1x), %.1f dB (8x) of the total\n",
                     channel + 1, 10.0 * std::log10 (at1x), 10.0 * std::log10 (at8x));
        EXPECT_GE (10.0 * std::log10 (at1x / at8x), 20.0) << "channel " << channel + 1;
    }
}
} // namespace
