/*
 * Drives the noise gate through its public calls and compares the processed samples, or the left
 * gain, with closed formulas. GateFixture brings a gate to its running state; the tests then pass
 * buffers that are processed in place. With attack and decay at 0 the gain has no ramp, so a
 * single sample shows whether the gate opened or closed. Changing the on switch later takes two
 * steps, storing and notifying, before the bypass crossfade starts.
 */
#include "dsp/modules/NoiseGate.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/RowName.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
using dsp::BypassFadeState;

enum Param
{
    OnParam = 0,
    DualMono = 1,
    Threshold = 2,
    Attack = 3,
    Decay = 4
};

/** A gate prepared the way the processor prepares it: rate, block size, reset, values, activate. */
struct GateFixture
{
    // The defaults make the decision visible in one sample: threshold 0.5 maps to (81^0.25 - 1) /
    // 80 = (3 - 1) / 80 = 0.025, and zero times let the gain jump between 0 and 1.
    explicit GateFixture (float rate = 48000.0f, int blockSize = 512, float threshold = 0.5f, float attack = 0.0f,
                          float decay = 0.0f, bool on = true, bool dualMono = true)
    {
        gate.setSampleRate (rate);
        gate.setMaxBlockSize (blockSize, true);
        gate.reset();
        gate.setParameter (DualMono, dualMono ? 1.0f : 0.0f);
        gate.setParameter (OnParam, on ? 1.0f : 0.0f);
        gate.setParameter (Threshold, threshold);
        gate.setParameter (Attack, attack);
        gate.setParameter (Decay, decay);
        // Comes after the values are stored, so a gate built with on = false is Bypassed at once
        // and has no fade to finish first.
        gate.activate();
    }

    // Stores first and notifies second: parameterChanged gets only the index, so the gate must
    // already hold the new value.
    void change (int index, float value)
    {
        gate.setParameter (index, value);
        gate.parameterChanged (index);
    }

    dsp::NoiseGate gate;
};

// threshold = (81^(v^2) - 1) / 80, computed here in double.
double referenceThreshold (double v) { return (std::pow (81.0, v * v) - 1.0) / 80.0; }

TEST (NoiseGate, ThresholdLaw)
{
    for (double v : { 0.0, 0.25, 0.5, 0.75, 1.0 })
        EXPECT_NEAR (dsp::NoiseGate::thresholdForValue ((float) v), referenceThreshold (v), 1e-6) << v;
    EXPECT_EQ (dsp::NoiseGate::thresholdForValue (0.0f), 0.0f);
    EXPECT_FLOAT_EQ (dsp::NoiseGate::thresholdForValue (1.0f), 1.0f);
}

TEST (NoiseGate, AtThresholdClosesAboveOpens)
{
    GateFixture f;
    const float t = dsp::NoiseGate::thresholdForValue (0.5f);
    // The next float above t, so the test tells a strict comparison from one that lets equality
    // open the gate. The negative samples show that the magnitude is compared.
    const float above = std::nextafter (t, 1.0f);

    std::vector<float> x { t, -t, above, -above, t };
    f.gate.processBlockMono (x.data(), (int) x.size());
    EXPECT_EQ (x, (std::vector<float> { 0.0f, 0.0f, above, -above, 0.0f }));
}

TEST (NoiseGate, ThresholdZeroOnlyExactZerosClose)
{
    GateFixture f (48000.0f, 512, 0.0f);
    std::vector<float> x { 1e-30f, 0.0f, -1e-30f };
    f.gate.processBlockMono (x.data(), 3);
    EXPECT_EQ (x, (std::vector<float> { 1e-30f, 0.0f, -1e-30f }));
    EXPECT_EQ (f.gate.getGainLeft(), 1.0f);
}

TEST (NoiseGate, AttackAndDecayFollowTheirTimeConstants)
{
    constexpr float rate = 48000.0f;
    // 81^0.134 is about 1.802, which gives 0.802 / 80 * 200 = 2.005 ms. The exponent is the value
    // itself, not its square as in the threshold law.
    const double attackMs = (std::pow (81.0, 0.134) - 1.0) / 80.0 * 200.0; // about 2 ms
    const double decayMs = (std::pow (81.0, 0.367) - 1.0) / 80.0 * 2000.0; // about 100 ms
    EXPECT_NEAR (attackMs, 2.0, 0.05);
    EXPECT_NEAR (decayMs, 100.0, 1.0);

    GateFixture f (rate, 8192, 0.5f, 0.134f, 0.367f);

    // Close fully first: silence decays from the open gain 1 after reset.
    auto silence = test_support::makeConstant (8192, 0.0f);
    // 20 * 8192 = 163840 samples are about 34 decay time constants of 4820 samples, which leaves a
    // gain near 1e-15.
    for (int b = 0; b < 20; ++b)
    {
        silence.assign (8192, 0.0f);
        f.gate.processBlockMono (silence.data(), 8192);
    }
    EXPECT_LT (f.gate.getGainLeft(), 1e-6f);

    // Open: after n samples above the threshold g = 1 - a^n.
    const int n = 200;
    auto loud = test_support::makeConstant (n, 1.0f);
    f.gate.processBlockMono (loud.data(), n);
    // 2.005 ms at 48 kHz is about 96.2 samples, so a = exp (-1 / 96.2) and the 200 loud samples
    // reach a gain of about 0.875.
    const double a = std::exp (-1000.0 / (attackMs * rate));
    EXPECT_NEAR (f.gate.getGainLeft(), 1.0 - std::pow (a, n), 2e-5);

    // Fully open, then close for m samples: g = d^m.
    loud.assign (8192, 1.0f);
    f.gate.processBlockMono (loud.data(), 8192);
    const int m = 3000;
    silence.assign (m, 0.0f);
    const float g0 = f.gate.getGainLeft();
    f.gate.processBlockMono (silence.data(), m);
    const double d = std::exp (-1000.0 / (decayMs * rate));
    EXPECT_NEAR (f.gate.getGainLeft(), g0 * std::pow (d, m), 1e-4);
}

TEST (NoiseGate, ZeroTimesJumpAtOnce)
{
    GateFixture f (48000.0f, 512, 0.5f, 0.0f, 0.0f);
    std::vector<float> x { 0.0f, 0.9f, 0.01f, 0.9f };
    f.gate.processBlockMono (x.data(), 4);
    EXPECT_EQ (x, (std::vector<float> { 0.0f, 0.9f, 0.0f, 0.9f }));
}

TEST (NoiseGate, LinkedStereoKeepsTheQuietSideOpenDualMonoDoesNot)
{
    for (bool dualMono : { false, true })
    {
        GateFixture f (48000.0f, 512, 0.5f, 0.0f, 0.0f, true, dualMono);
        std::vector<float> l { 0.9f, 0.9f }, r { 0.01f, 0.01f };
        f.gate.processBlockStereo (l.data(), r.data(), 2);
        EXPECT_EQ (l, (std::vector<float> { 0.9f, 0.9f }));
        // When linked, the 0.9 on the left holds both sides open. In dual mono the right side
        // compares its own 0.01 with 0.025 and closes.
        EXPECT_EQ (r[1], dualMono ? 0.0f : 0.01f) << (dualMono ? "dual mono" : "linked");
    }
}

TEST (NoiseGate, SilenceAfterResetFadesWithTheDecay)
{
    GateFixture f (48000.0f, 512, 0.5f, 0.134f, 0.367f);
    std::vector<float> x (16, 0.001f); // below the threshold of about 0.025
    f.gate.processBlockMono (x.data(), 16);
    EXPECT_GT (x[0], 0.0009f) << "the gate starts open after reset";
    EXPECT_LT (x[15], x[0]);
}

struct FadeCase
{
    const char* name;
    float rate;
    int expectedLength;
};

// The length steps by rate band and does not scale with the rate: 44100 and 48000 Hz share 2048
// samples, about 46 and 43 ms.
const FadeCase fadeCases[] = {
    { "Rate32000", 32000.0f, 1024 },
    { "Rate44100", 44100.0f, 2048 },
    { "Rate48000", 48000.0f, 2048 },
    { "Rate96000", 96000.0f, 4096 },
    { "Rate192000", 192000.0f, 8192 },
};

class GateFadeTest : public ::testing::TestWithParam<FadeCase>
{
};

// With a threshold of 1 and full-scale input below it, the processed signal is 0, so the output
// is the dry signal times dryGain: the fade is visible directly.
TEST_P (GateFadeTest, FadeInTakesRateBandLengthPlusOneSamples)
{
    const auto& c = GetParam();
    GateFixture f (c.rate, 512, 1.0f, 0.0f, 0.0f, false);
    EXPECT_EQ (f.gate.crossfade().getState(), BypassFadeState::Bypassed);
    f.change (OnParam, 1.0f);

    const int total = c.expectedLength + 600;
    std::vector<float> out;
    for (int done = 0; done < total; done += 512)
    {
        auto block = test_support::makeConstant (512, 0.5f);
        f.gate.processBlockMono (block.data(), 512);
        out.insert (out.end(), block.begin(), block.end());
    }
    // out[i] = 0.5 * dryGain with dryGain = 1 - i / L, exactly 0 from sample L on.
    EXPECT_EQ (out[0], 0.5f);
    EXPECT_NEAR (out[(size_t) c.expectedLength / 2], 0.25f, 1e-6f);
    // Sample L - 1 still carries 0.5 / L of dry signal, so a fade one sample short fails here and
    // one sample long fails on the next line.
    EXPECT_GT (out[(size_t) c.expectedLength - 1], 0.0f);
    EXPECT_EQ (out[(size_t) c.expectedLength], 0.0f);
    EXPECT_EQ (f.gate.crossfade().getState(), BypassFadeState::Active);
}

INSTANTIATE_TEST_SUITE_P (RateBands, GateFadeTest, ::testing::ValuesIn (fadeCases),
                          test_support::rowName);

TEST (NoiseGate, FadeReversedHalfWayRunsBackWithoutAJump)
{
    GateFixture f (48000.0f, 256, 1.0f, 0.0f, 0.0f, false);
    f.change (OnParam, 1.0f);
    std::vector<float> out;
    auto run = [&] (int blocks) {
        for (int b = 0; b < blocks; ++b)
        {
            // The level equals the threshold exactly, and a sample at the threshold closes the
            // gate, so the processed signal is 0 and the output is the dry gain itself.
            auto block = test_support::makeConstant (256, 1.0f);
            f.gate.processBlockMono (block.data(), 256);
            out.insert (out.end(), block.begin(), block.end());
        }
    };
    run (4); // 1024 of 2048 samples faded in
    f.change (OnParam, 0.0f);
    // 8 * 256 = 2048 samples are ample for the way back, which takes about 1024 because the fade
    // turns round at the gain it had reached.
    run (8);

    const float step = 1.0f / 2048.0f;
    for (size_t i = 1; i < out.size(); ++i)
        ASSERT_LE (std::fabs (out[i] - out[i - 1]), step * 1.01f) << "jump at sample " << i;
    EXPECT_NEAR (out[1023], 1.0f - 1023.0f * step, 1e-5f);
    EXPECT_EQ (out.back(), 1.0f) << "back to fully dry";
    EXPECT_EQ (f.gate.crossfade().getState(), BypassFadeState::Bypassed);
}

TEST (NoiseGate, SwitchWithoutParameterChangedStartsNothing)
{
    GateFixture f (48000.0f, 64, 1.0f, 0.0f, 0.0f, false);
    // Only stored: parameterChanged is what starts the fade, so the dry signal keeps passing
    // although the switch now holds 1.
    f.gate.setParameter (OnParam, 1.0f);
    auto block = test_support::makeConstant (64, 0.5f);
    f.gate.processBlockMono (block.data(), 64);
    EXPECT_EQ (block, test_support::makeConstant (64, 0.5f));
    EXPECT_EQ (f.gate.crossfade().getState(), BypassFadeState::Bypassed);
}

TEST (NoiseGate, BlockLongerThanPreparedEqualsTwoHalvesAndAllocatesNothing)
{
    for (bool fading : { false, true })
    {
        GateFixture whole (48000.0f, 256, 0.3f, 0.134f, 0.367f, ! fading);
        GateFixture halves (48000.0f, 256, 0.3f, 0.134f, 0.367f, ! fading);
        if (fading)
        {
            // 1000 samples at 48 kHz lie wholly inside the 2048-sample fade, so this pass compares
            // mixed wet and dry output throughout.
            whole.change (OnParam, 1.0f);
            halves.change (OnParam, 1.0f);
        }
        auto left = test_support::makeNoise (1000, 7u, 0.6f);
        auto right = test_support::makeNoise (1000, 8u, 0.6f);
        auto l2 = left, r2 = right;

        {
            // The scope holds just the long call, so the test's own vectors are not counted. The
            // block is almost four times the prepared 256 samples.
            test_support::ScopedAllocationCounter counter;
            whole.gate.processBlockStereo (left.data(), right.data(), 1000);
            EXPECT_EQ (counter.count(), 0);
        }
        halves.gate.processBlockStereo (l2.data(), r2.data(), 500);
        halves.gate.processBlockStereo (l2.data() + 500, r2.data() + 500, 500);
        // Bit-exact equality: gain and fade may not depend on where the caller cuts the blocks.
        EXPECT_EQ (left, l2) << (fading ? "fading" : "active");
        EXPECT_EQ (right, r2);
    }
}

TEST (NoiseGate, ParameterTable)
{
    dsp::NoiseGate gate;
    EXPECT_STREQ (gate.getName(), "Noise Gate");
    EXPECT_EQ (gate.getNumParameters(), 5);
    // The name reads the other way round from the value: 1 switches processing on and 0 bypasses
    // the gate.
    EXPECT_STREQ (gate.getParameterName (0), "Bypass");
    EXPECT_STREQ (gate.getParameterName (4), "Decay");
    EXPECT_STREQ (gate.getParameterName (5), "");
    EXPECT_EQ (gate.getDefaultParameter (3), 0.134f);
    EXPECT_EQ (gate.getDefaultParameter (-1), 0.0f);
    EXPECT_EQ (gate.getParameter (4), 0.367f) << "the constructor stores the defaults";
}
} // namespace
