/*
 * Runs real preamp and power amp stages inside the amp model shell and checks what only the
 * assembled model can show: when an oversampling change reaches each channel, whether knob values
 * arrive in both channels, and whether block processing allocates. The model subclass exposes the
 * stages' factors and gains for reading, and the fixture configures and activates it before each
 * test. Tests change a parameter through set and then render blocks, because a new oversampling
 * factor is applied in the course of processing.
 */
#include "amps/common/AmpModel.h"
#include "tests/amps/common/StageFixtures.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
using amps::AmpModelShell;
using amps_test::LinearTables;
using amps_test::PlainTestPowerAmp;
using amps_test::ProbePreamp;

/** The shell over real framework stages (the probe preamp and the plain power amp on linear
    tables), as a model is put together. */
class FrameworkModel final : public amps::AmpModel<ProbePreamp, PlainTestPowerAmp, ProbePreamp, PlainTestPowerAmp>
{
public:
    FrameworkModel() : AmpModel ("FRAMEWORK")
    {
        // The body runs once the base class has built the stages and tables exists, so the readers
        // of both channels can be given the same tables here.
        tables.handTo (ch1PowerAmp.vinVcReader, ch1PowerAmp.powerTube);
        tables.handTo (ch2PowerAmp.vinVcReader, ch2PowerAmp.powerTube);
    }

    int factorOf (int channel, bool powerAmp) const
    {
        if (channel == 0)
            return powerAmp ? ch1PowerAmp.getCurrentFactor() : ch1Preamp.getCurrentFactor();
        return powerAmp ? ch2PowerAmp.getCurrentFactor() : ch2Preamp.getCurrentFactor();
    }

    float gainOf (int channel) const { return channel == 0 ? ch1Preamp.gainStage.value : ch2Preamp.gainStage.value; }

protected:
    void sendMaster (int channel, float value) override
    {
        forChannel (channel, [&] (auto&, auto& powerAmp) { powerAmp.setMaster (value); });
    }
    void updateMaster (int channel) override
    {
        forChannel (channel, [&] (auto&, auto& powerAmp) { powerAmp.updateMaster(); });
    }

private:
    LinearTables tables;
};

class AmpModelOnStages : public ::testing::Test
{
protected:
    void SetUp() override
    {
        model.setNonRealtime (true);
        model.setSampleRate (48000.0f);
        model.setMaxBlockSize (blockSize, true);
        model.reset();
        model.activate();
    }

    void set (int index, float value)
    {
        model.setParameter (index, value);
        model.parameterChanged (index);
    }

    // The level is taken from the left channel alone; the right one is only checked for finite
    // samples.
    double renderRms (int blocks)
    {
        double sum = 0.0;
        for (int b = 0; b < blocks; ++b)
        {
            auto left = test_support::makeSine (blockSize, 220.0, 48000.0, 0.1f), right = left;
            model.processBlockStereo (left.data(), right.data(), blockSize);
            for (int i = 0; i < blockSize; ++i)
            {
                EXPECT_TRUE (std::isfinite (left[(size_t) i]) && std::isfinite (right[(size_t) i]));
                sum += (double) left[(size_t) i] * left[(size_t) i];
            }
        }
        return std::sqrt (sum / (blocks * blockSize));
    }

    static constexpr int blockSize = 256;
    FrameworkModel model;
};

TEST_F (AmpModelOnStages, OversamplingChangeReachesOnlyTheCurrentChannelUntilItsSwitch)
{
    EXPECT_GT (renderRms (8), 0.0);
    set (AmpModelShell::oversamplingIndex, 1.0f);
    // 120 blocks of 256 samples are 30720 samples, or 640 ms at 48 kHz. The two fades take 24000
    // of them, which leaves 6720 for the apply.
    renderRms (120); // 250 ms out, the apply, 250 ms back in
    EXPECT_EQ (model.getBypassFadeState(), dsp::BypassFadeState::Active);
    EXPECT_EQ (model.factorOf (0, false), 8);
    EXPECT_EQ (model.factorOf (0, true), 8);
    EXPECT_EQ (model.factorOf (1, false), 1);

    set (AmpModelShell::channelIndex, 1.0f);
    renderRms (4);
    EXPECT_EQ (model.factorOf (1, false), 8);
    EXPECT_EQ (model.factorOf (1, true), 8);
}

TEST_F (AmpModelOnStages, KnobValuesReachBothChannelsAndProcessingAllocatesNothing)
{
    // Rendered before the counter exists, so that work done only on the first blocks stays out of
    // the count. The buffers are sized before it for the same reason.
    renderRms (2);
    std::vector<float> left (blockSize), right (blockSize);
    test_support::ScopedAllocationCounter allocations;
    for (int b = 0; b < 16; ++b)
    {
        set (AmpModelShell::gainIndex, (float) b / 16.0f);
        set (AmpModelShell::masterIndex, 1.0f - (float) b / 16.0f);
        set (AmpModelShell::sagIndex, 0.5f);
        std::fill (left.begin(), left.end(), 0.05f);
        std::fill (right.begin(), right.end(), -0.05f);
        model.processBlockStereo (left.data(), right.data(), blockSize);
    }
    EXPECT_EQ (allocations.count(), 0);
    // The last pass has b = 15, and 15/16 is exact in a float, so no tolerance is needed.
    EXPECT_EQ (model.gainOf (0), 15.0f / 16.0f);
    EXPECT_EQ (model.gainOf (1), 15.0f / 16.0f);
}
} // namespace
