/*
 * Runs the push-pull stage beside a model written out in the test and compares them sample by
 * sample. The model derives a slow sag voltage from the input, adds it and the bias to both
 * halves, looks each half up in a closed-form table and subtracts the two results. The table must
 * be attached and the rate updated before samples are processed.
 */
#include "dsp/variants/TubePP2PCASagBias.h"

#include "tests/dsp/tubes/SyntheticPcaTable.h"
#include "tests/support/RowName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
using test_support::SyntheticPcaTable;

struct PushPull2Case
{
    const char* name;
    float hostRate;
    int factorIndex, family;
    float sag;
};

const PushPull2Case pushPull2Cases[] = {
    { "Host44k1NoSag", 44100.0f, 0, 0, 0.0f },
    { "Host96kAt4xNoSag", 96000.0f, 2, 7, 0.0f },
    { "Host50kNearest48kNoSag", 50000.0f, 0, 1, 0.0f },
    { "Host44k1WithSag", 44100.0f, 0, 0, 0.3f },
};

class PushPull2Test : public ::testing::TestWithParam<PushPull2Case>
{
};

// Against the closed-form table: each half keeps its own state, taking its lookup's output B,
// and the sample is A of the first half minus A of the second.
TEST_P (PushPull2Test, HalvesCarryTheirOwnStates)
{
    const auto& c = GetParam();
    const SyntheticPcaTable table (9, 5, -4.0f, 4.0f, -20.0f, 20.0f);
    dsp::TubePP2PCASagBias stage;
    table.attach (stage);
    stage.setSampleRate (c.hostRate);
    stage.setFactorIndex (c.factorIndex);
    stage.update();
    stage.setBiasOffset (0.25f);
    stage.setBiasRange (2.0f);
    stage.setBias (0.75f);
    stage.setSag (c.sag);

    // Above 68100 Hz the model takes factor 4 whatever the index; 96000 Hz gives 384000 Hz.
    const double rate = (double) c.hostRate * (c.hostRate > 68100.0f ? 4.0 : (double) (1 << c.factorIndex));
    const double attack = 1.0 - std::exp (-1.0 / (rate * 0.010));
    const double release = 1.0 - std::exp (-1.0 / (rate * 0.020));
    const double g = std::tan (M_PI * 10.0 / rate);
    double peak = 0.0, envelope = 0.0, lowpass = 0.0;
    double h1 = 0.0, h2 = 0.0;
    // The bias knob is scaled by the range and shifted by -1: 0.25 + (1.5 - 1) = 0.75.
    const double biasTerm = 0.25 + (2.0 * 0.75 - 1.0);

    for (int n = 0; n < 400; ++n)
    {
        const double input = 3.0 * std::sin (0.05 * n);
        // Peak follower: it jumps up to the rectified input, capped at 50, and decays by the 20 ms
        // release. With sag 0 it stays 0, and so does s.
        peak = std::max (std::min (50.0, std::abs (c.sag * input)), peak * (1.0 - release));
        envelope += (peak - envelope) * attack;
        // One step of a 10 Hz one-pole low-pass in trapezoidal form; the next line advances its
        // state.
        const double s = (envelope * g + lowpass) / (1.0 + g);
        lowpass = 2.0 * s - lowpass;

        // The input enters the halves with opposite signs, sag and bias with the same sign. At n =
        // 0 both inputs are 0.75 and the expected output is 0.
        const double u1 = input + s + biasTerm, u2 = s - input + biasTerm;
        const double expected = table.outputA (u1, h1, c.family) - table.outputA (u2, h2, c.family);
        // The states advance only after both A lookups have used the old values.
        h1 = table.outputB (u1, h1, c.family);
        h2 = table.outputB (u2, h2, c.family);

        double x = input;
        stage.processSample (x);
        ASSERT_NEAR (x, expected, 2e-3) << "sample " << n;
    }
}

INSTANTIATE_TEST_SUITE_P (Rates, PushPull2Test, ::testing::ValuesIn (pushPull2Cases),
                          test_support::rowName);

TEST (TubePP2PCASagBias, ClearStateForgetsHalfStates)
{
    const SyntheticPcaTable table (9, 5, -4.0f, 4.0f, -20.0f, 20.0f);
    dsp::TubePP2PCASagBias used, fresh;
    for (auto* s : { &used, &fresh })
    {
        table.attach (*s);
        s->update();
    }
    for (int n = 0; n < 20; ++n)
    {
        double x = 1.7;
        used.processSample (x);
    }
    used.clearState();
    double a = 0.9, b = 0.9;
    used.processSample (a);
    fresh.processSample (b);
    EXPECT_EQ (a, b);
}
} // namespace
