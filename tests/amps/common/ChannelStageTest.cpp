/*
 * Checks the channel stage framework by comparing its block output, sample for sample, with slow
 * reference chains assembled from separate members. A reference sets up its own oversampling
 * filter first, derives the rate of its filters from it, and then runs one oversampled frame at a
 * time. The preamp tests also read the probe to see how many frames ran and which rate and factor
 * index the readers were given. The power amp tests cover a plain and a feedback design, the
 * relation between block and warm-up processing, and the clearing of state. Comparisons are exact,
 * so the order of operations and the points of rounding in the references matter as much as the
 * formulas.
 */
#include "tests/amps/common/StageFixtures.h"
#include "tests/support/RowName.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using amps_test::FeedbackTestPowerAmp;
using amps_test::KnobLowpassStage;
using amps_test::LinearTables;
using amps_test::PlainTestPowerAmp;
using amps_test::ProbePreamp;

constexpr float hostRate = 44100.0f;

//==================================================================================================
// The block loop against a slow reference: the same chain built from separate members around a
// separate oversampling filter, run frame by frame as the framework describes it.

struct ReferencePreamp
{
    // The oversampled rate is read only after the factor index has been set, the rate updated and
    // the coefficients loaded. The filters built from it would otherwise be tuned for another
    // rate: at index 3 they need 44100 * 8 = 352800 Hz.
    ReferencePreamp (int factorIndex, float gain)
    {
        oversampling.setHostRate (hostRate);
        oversampling.setFactorIndex (factorIndex);
        oversampling.updateRate();
        oversampling.loadCoefficients();
        const float rate = oversampling.getOversampledRate();
        highpass.setSampleRate (rate);
        highpass.setCutoff (ProbePreamp::highpassHz);
        highpass.update();
        gainStage.setSampleRate (rate);
        gainStage.setValue (gain);
        gainStage.update();
    }

    double frame (double x)
    {
        oversampling.processUpFilter (x);
        x = ProbePreamp::shape (x * ProbePreamp::inputScale);
        highpass.processSample (x);
        gainStage.processSample (x);
        oversampling.processDownFilter (x);
        return x;
    }

    // Upsampling is by zero-stuffing. At factor 4 an input of 0.25 enters as 1.0, 0, 0, 0; the
    // multiplication makes up for the level lost to the zeros. The zero frames must run although
    // their results are dropped, because they advance the state of the filters.
    std::vector<float> run (const std::vector<float>& input)
    {
        const int factor = oversampling.getCurrentFactor();
        std::vector<float> out;
        for (float s : input)
        {
            out.push_back ((float) frame ((double) s * factor)); // the first frame is kept
            for (int k = 1; k < factor; ++k)
                frame (0.0);
        }
        return out;
    }

    dsp::OversamplingBase2 oversampling;
    dsp::OnePoleHighpass highpass;
    KnobLowpassStage gainStage;
};

struct LoopCase
{
    const char* name;
    int factorIndex;
    bool stereo;
};

class BlockLoop : public ::testing::TestWithParam<LoopCase>
{
};

// Equality is exact, so the stage has to do the same double-precision steps in the same order as
// the reference and round to float only at the end.
TEST_P (BlockLoop, MatchesTheFrameByFrameReference)
{
    const auto& c = GetParam();
    constexpr float gain = 0.3f;
    constexpr int length = 300;
    ProbePreamp stage;
    stage.setSampleRate (hostRate);
    stage.setGain (gain);
    stage.setFactorIndex (c.factorIndex);
    // Puts the factor index set above into effect; until this call the stage stays at its current
    // factor.
    stage.loadCoefficients();

    const auto left = test_support::makeNoise (length, 21, 0.5f), right = test_support::makeNoise (length, 22, 0.5f);
    auto outLeft = left, outRight = right;
    if (c.stereo)
        stage.processBlockStereo (outLeft.data(), outRight.data(), length);
    else
        stage.processBlockMono (outLeft.data(), length);

    EXPECT_EQ (outLeft, ReferencePreamp (c.factorIndex, gain).run (left));
    if (c.stereo)
    {
        // The right channel gets a reference of its own with fresh state, which shows that the two
        // channels of the stage do not leak into each other.
        EXPECT_EQ (outRight, ReferencePreamp (c.factorIndex, gain).run (right));
    }

    const int factor = 1 << c.factorIndex;
    // The index is the exponent of the factor, so index 3 gives 8 * 300 = 2400 frames. The count
    // is the same in mono and stereo, since one frame carries both channels.
    EXPECT_EQ (stage.probe.frames, (long) factor * length); // L frames per host sample, zeros included
    EXPECT_EQ (stage.probe.factorIndex, c.factorIndex);
    EXPECT_EQ (stage.probe.sampleRate, hostRate); // readers keep the host rate
    EXPECT_EQ (stage.highpass.getSampleRate(), hostRate * (float) factor);
}

const LoopCase loopCases[] = {
    { "At1xMono", 0, false },
    { "At2xMono", 1, false },
    { "At4xMono", 2, false },
    { "At8xMono", 3, false },
    { "At2xStereo", 1, true },
    { "At8xStereo", 3, true },
};

INSTANTIATE_TEST_SUITE_P (Factors, BlockLoop, ::testing::ValuesIn (loopCases),
                          test_support::rowName);

// A new index stays pending through a whole block: 64 samples give 64 frames at factor 1. After
// loadCoefficients the same block adds 8 * 64 = 512, and the probe's count runs on to 576.
TEST (ChannelStage, FactorIndexActsOnlyAtTheApplyOversamplingRoutine)
{
    ProbePreamp stage;
    stage.setSampleRate (hostRate);
    stage.loadCoefficients();
    std::vector<float> block (64, 0.1f);

    stage.setFactorIndex (3);
    stage.processBlockMono (block.data(), 64);
    EXPECT_EQ (stage.probe.frames, 64);
    EXPECT_EQ (stage.getCurrentFactor(), 1);

    stage.loadCoefficients();
    stage.processBlockMono (block.data(), 64);
    EXPECT_EQ (stage.probe.frames, 64 + 8 * 64);
}

// Index 3 would mean 8 * 96000 = 768000 Hz. The stage settles on factor 4 instead, and both the
// readers' index and the filters' rate of 384000 Hz must follow the applied factor, not the
// requested one.
TEST (ChannelStage, HostRateLimitsTheFactorTheRoutineApplies)
{
    ProbePreamp stage;
    stage.setSampleRate (96000.0f);
    stage.setFactorIndex (3);
    stage.loadCoefficients();
    EXPECT_EQ (stage.getCurrentFactor(), 4);
    EXPECT_EQ (stage.probe.factorIndex, 2);
    EXPECT_EQ (stage.gainStage.getSampleRate(), 384000.0f);
}

//==================================================================================================
// Power amps: the two designs against the chain written out from separate members.

struct ReferencePowerAmp
{
    // Builds the members of both designs, whichever is chosen; frame then decides which ones take
    // part. The master value therefore has no effect on the feedback design.
    ReferencePowerAmp (bool feedback, int factorIndex, float master, float bias, float sag) : feedback (feedback)
    {
        oversampling.setHostRate (hostRate);
        oversampling.setFactorIndex (factorIndex);
        oversampling.updateRate();
        oversampling.loadCoefficients();
        const float rate = oversampling.getOversampledRate();
        const int index = oversampling.getEffectiveIndex();

        front.setSampleRate (rate);
        front.setCutoff (feedback ? 3.38f : 33.86f);
        front.update();
        finalHighpass.setSampleRate (rate);
        finalHighpass.setCutoff (10.0f);
        finalHighpass.update();
        masterStage.setSampleRate (rate);
        masterStage.setValue (master);
        masterStage.update();
        innerHighpass.setSampleRate (rate);
        innerHighpass.setCutoff (FeedbackTestPowerAmp::innerHighpassHz);
        innerHighpass.update();

        tables.handTo (vinVcReader, powerTube);
        powerTube.setBiasOffset (-4.0f);
        powerTube.setBiasRange (20.0f);
        powerTube.setSagLimit (50.0f);
        powerTube.setBias (bias);
        powerTube.setSag (sag);
        // The readers take the host rate together with the factor index, unlike the filters above,
        // which take the oversampled rate. The casts give the list one common pointer type,
        // without which the loop could not deduce it.
        for (dsp::DspBase* reader : { (dsp::DspBase*) &vinVcReader, (dsp::DspBase*) &powerTube, (dsp::DspBase*) &transformer })
            reader->setSampleRate (hostRate);
        // This is the index in effect after any limiting by the host rate, so that the readers
        // agree with the oversampling filter.
        vinVcReader.setFactorIndex (index);
        powerTube.setFactorIndex (index);
        transformer.setFactorIndex (index);
        vinVcReader.update();
        powerTube.update();
        transformer.update();
    }

    double frame (double x)
    {
        oversampling.processUpFilter (x);
        if (feedback)
        {
            // The front highpass works on a copy in the feedback path here, while in the plain
            // design it filters the signal itself. Subtracting the value kept from the previous
            // frame gives the loop a delay of one oversampled frame, so no equation has to be
            // solved within a frame.
            double f = feedbackValue;
            front.processSample (f);
            x -= f;
        }
        else
            front.processSample (x);
        vinVcReader.processSample (x);
        if (feedback)
            innerHighpass.processSample (x);
        else
            masterStage.processSample (x);
        powerTube.processSample (x);
        transformer.processSample (x);
        x *= 2.31739506256;
        // The tap lies after the transformer and its scaling but before the final highpass and the
        // down filter. Moving it past either would change the loop.
        feedbackValue = 2.1e-4 * x; // on every frame, zero frames too
        finalHighpass.processSample (x);
        oversampling.processDownFilter (x);
        return x;
    }

    std::vector<float> run (const std::vector<float>& input, float outputScale)
    {
        const int factor = oversampling.getCurrentFactor();
        std::vector<float> out;
        for (float s : input)
        {
            // The chain output is rounded to float before it is scaled. Scaling in double and
            // rounding afterwards could differ in the last bit and fail the exact comparison.
            out.push_back ((float) frame ((double) s * factor) * outputScale);
            for (int k = 1; k < factor; ++k)
                frame (0.0);
        }
        return out;
    }

    bool feedback;
    double feedbackValue = 0.0; // nothing to subtract on the first frame
    LinearTables tables;
    dsp::OversamplingBase2 oversampling;
    dsp::OnePoleHighpass front, finalHighpass, innerHighpass;
    KnobLowpassStage masterStage;
    dsp::Tube2TableReaderPCA_VinVc vinVcReader;
    dsp::TubePP1SagBias powerTube;
    dsp::TransformerSS transformer;
};

template <typename PowerAmp>
void prepare (PowerAmp& stage, const LinearTables& tables, int factorIndex, float master, float bias, float sag)
{
    stage.setSampleRate (hostRate);
    tables.handTo (stage.vinVcReader, stage.powerTube);
    // The branch is discarded at compile time for a design without a master stage, so such a
    // design need not offer setMaster.
    if constexpr (PowerAmp::hasMasterStage)
        stage.setMaster (master);
    stage.setBias (bias);
    stage.setSag (sag);
    stage.setFactorIndex (factorIndex);
    // Comes last because it applies the factor index set just before.
    stage.loadCoefficients();
}

struct DesignCase
{
    const char* name;
    bool feedback;
    int factorIndex;
};

class PowerAmpDesigns : public ::testing::TestWithParam<DesignCase>
{
};

TEST_P (PowerAmpDesigns, MatchTheChainWrittenOut)
{
    const auto& c = GetParam();
    constexpr float master = 0.4f, bias = 0.6f, sag = 0.3f;
    LinearTables tables;
    const auto input = test_support::makeNoise (400, 31, 2.0f);
    auto out = input;
    float scale = 0.0f;
    if (c.feedback)
    {
        FeedbackTestPowerAmp stage;
        prepare (stage, tables, c.factorIndex, master, bias, sag);
        stage.processBlockMono (out.data(), (int) out.size());
        scale = FeedbackTestPowerAmp::outputScale;
    }
    else
    {
        PlainTestPowerAmp stage;
        prepare (stage, tables, c.factorIndex, master, bias, sag);
        stage.processBlockMono (out.data(), (int) out.size());
        scale = PlainTestPowerAmp::outputScale;
    }
    EXPECT_EQ (out, ReferencePowerAmp (c.feedback, c.factorIndex, master, bias, sag).run (input, scale));
}

const DesignCase designCases[] = {
    { "PlainAt1x", false, 0 },
    { "PlainAt4x", false, 2 },
    { "FeedbackAt1x", true, 0 },
    { "FeedbackAt2x", true, 1 },
};

INSTANTIATE_TEST_SUITE_P (Designs, PowerAmpDesigns, ::testing::ValuesIn (designCases),
                          test_support::rowName);

// Both stages start from identical settings and get the same input, one as a block and one frame
// by frame. The warm-up results are rounded and scaled by hand to reach the block output. A
// mismatch ends the test at once, since later samples depend on the same running state.
TEST (PowerAmpStage, BlockOutputIsTheRoundedChainOutputTimesTheScaleAndWarmUpIsUnscaled)
{
    LinearTables tables;
    PlainTestPowerAmp warm, block;
    prepare (warm, tables, 1, 0.5f, 0.5f, 0.2f);
    prepare (block, tables, 1, 0.5f, 0.5f, 0.2f);
    const auto left = test_support::makeNoise (512, 41, 3.0f), right = test_support::makeNoise (512, 42, 3.0f);
    auto outLeft = left, outRight = right;
    block.processBlockStereo (outLeft.data(), outRight.data(), 512);

    for (size_t i = 0; i < left.size(); ++i)
    {
        double l = left[i], r = right[i];
        warm.processWarmUpFrame (l, r);
        ASSERT_EQ (outLeft[i], (float) l * PlainTestPowerAmp::outputScale) << "sample " << i;
        ASSERT_EQ (outRight[i], (float) r * PlainTestPowerAmp::outputScale) << "sample " << i;
    }
}

// Loud noise first fills the filters and the feedback value. After clearState the used stage must
// match one that was never run, which also requires that clearing leaves the prepared settings and
// coefficients in place.
TEST (PowerAmpStage, ClearStateForgetsTheFeedback)
{
    LinearTables tables;
    FeedbackTestPowerAmp stage, fresh;
    prepare (stage, tables, 1, 0.0f, 0.5f, 0.0f);
    prepare (fresh, tables, 1, 0.0f, 0.5f, 0.0f);
    auto noise = test_support::makeNoise (256, 51, 5.0f);
    stage.processBlockMono (noise.data(), 256);
    stage.clearState();

    auto a = test_support::makeNoise (64, 52), b = a;
    stage.processBlockMono (a.data(), 64);
    fresh.processBlockMono (b.data(), 64);
    EXPECT_EQ (a, b);
}
} // namespace
