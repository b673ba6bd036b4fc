/*
 * Measures the gain fade that OversamplingBase applies around a factor change by counting
 * down-filter calls and comparing single outputs with a linear ramp. updateRate starts the
 * fade-out, further calls carry it to silence, and loadCoefficients brings the signal back.
 * OversamplingBase2 supplies the filtered signal without a fade.
 */
#include "dsp/variants/OversamplingBase.h"
#include "dsp/oversampling/OversamplingBase2.h"

#include <gtest/gtest.h>

namespace
{
using dsp::OversamplingFadeState;

/** Down-filter calls with a constant input; returns the last output. */
double feed (dsp::OversamplingBase& o, int calls, double value = 1.0)
{
    // The filter call overwrites its argument, so x is set again before every call.
    double x = 0.0;
    for (int i = 0; i < calls; ++i)
    {
        x = value;
        o.processDownFilter (x);
    }
    return x;
}

TEST (OversamplingBase, FactorChangeFadesOutHoldsSilenceAndFadesIn)
{
    dsp::OversamplingBase o;
    o.setHostRate (48000.0f);
    ASSERT_EQ (o.getFadeState(), OversamplingFadeState::Steady);
    EXPECT_EQ (feed (o, 10, 0.5), 0.5); // 1x, no fade: untouched

    o.setFactorIndex (2);
    o.updateRate();
    EXPECT_EQ (o.getOversampledRate(), 192000.0f);
    ASSERT_EQ (o.getFadeState(), OversamplingFadeState::FadingOut);
    // Fade-out over the current (1x) factor's 16384 calls, applied though the filter is off.
    EXPECT_EQ (feed (o, 1), 1.0);
    // Call 1 had gain 1, so call 8192 is at ramp step 8191. Multiples of 1/16384 are exact in a
    // double, which allows EXPECT_EQ.
    EXPECT_EQ (feed (o, 8191), 1.0 - 8191.0 / 16384.0);
    // Call 16384 is at step 16383, the last one above zero, and it also ends the fade.
    EXPECT_EQ (feed (o, 8192), 1.0 / 16384.0);
    EXPECT_EQ (o.getFadeState(), OversamplingFadeState::Muted);
    EXPECT_EQ (feed (o, 1000), 0.0);

    o.loadCoefficients();
    EXPECT_TRUE (o.isEnabled());
    ASSERT_EQ (o.getFadeState(), OversamplingFadeState::FadingIn);
    // Fade-in over the new (4x) factor's 65536 calls, after the filter.
    dsp::OversamplingBase2 reference;
    reference.setHostRate (48000.0f);
    reference.setFactorIndex (2);
    reference.updateRate();
    reference.loadCoefficients();
    // 70000 calls run past the 65536-step ramp, so the unfaded tail is compared too.
    for (int i = 0; i < 70000; ++i)
    {
        double x = 1.0, r = 1.0;
        o.processDownFilter (x);
        reference.processDownFilter (r);
        const double gain = i < 65536 ? i / 65536.0 : 1.0;
        ASSERT_NEAR (x, r * gain, 1e-12) << i;
    }
    EXPECT_EQ (o.getFadeState(), OversamplingFadeState::Steady);
}

TEST (OversamplingBase, SameEffectiveIndexStartsNoFade)
{
    dsp::OversamplingBase o;
    o.setHostRate (96000.0f);
    o.setFactorIndex (3); // limited to 2 at 96 kHz
    o.updateRate();
    o.loadCoefficients();
    // 131072 calls outlast a 16384-call fade-out and a 65536-call fade-in, 81920 together.
    feed (o, 1 << 17);
    ASSERT_EQ (o.getFadeState(), OversamplingFadeState::Steady);
    o.setFactorIndex (2);
    o.updateRate();
    EXPECT_EQ (o.getFadeState(), OversamplingFadeState::Steady);
}

TEST (OversamplingBase, StereoStepsTheFadeOncePerPair)
{
    dsp::OversamplingBase o;
    o.setFactorIndex (1);
    o.updateRate();
    for (int i = 0; i < 100; ++i)
    {
        double l = 1.0, r = -1.0;
        o.processDownFilterStereo (l, r);
        // Stepping once per channel would already give 1 - 2/16384 on the second pair.
        ASSERT_EQ (l, 1.0 - i / 16384.0);
        ASSERT_EQ (r, -l);
    }
}
} // namespace
