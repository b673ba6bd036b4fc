/*
 * Compares the filter output with another third-order section, then follows the coefficient glide.
 * The first coefficient set takes effect directly; a later one becomes the target, and `startRamp`
 * begins moving towards it, one step per processed sample. The tests read the current coefficients
 * at chosen sample counts.
 */
#include "dsp/variants/ModSZBase3x.h"
#include "dsp/filters/ModSZBaseY.h"
#include "tests/dsp/filters/SectionPrototypes.h"
#include "tests/support/Reference.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{
using namespace section_test;

// Only advances the glide; the outputs are dropped.
void run (dsp::ModSZBase3x& s, int samples)
{
    for (int i = 0; i < samples; ++i)
    {
        double x = 0.1;
        s.processSample (x);
    }
}

TEST (ModSZBase3x, FiltersLikeTheThirdOrderSection)
{
    std::mt19937 rng (3);
    const auto p = randomStablePrototype (3, rng);
    dsp::ModSZBase3x x;
    dsp::ModSZBase3y y;
    x.setAnalogCoefficients (p.den.data(), p.num.data());
    y.setAnalogCoefficients (p.den.data(), p.num.data());
    for (float v : test_support::makeNoise (4096, 5))
    {
        // The channels carry opposite signs, so swapped or mixed channels would show.
        double l1 = v, r1 = -v, l2 = v, r2 = -v;
        x.processSampleStereo (l1, r1);
        y.processSampleStereo (l2, r2);
        ASSERT_EQ (l1, l2);
        ASSERT_EQ (r1, r2);
    }
}

TEST (ModSZBase3x, GlideLastsTwiceTheRateBandAndEndsOnTargets)
{
    struct Row
    {
        float rate;
        int length;
    };
    std::mt19937 rng (8);
    for (const auto& row : { Row { 32000.0f, 2048 }, Row { 44100.0f, 4096 }, Row { 192000.0f, 16384 } })
    {
        dsp::ModSZBase3x s;
        s.setSampleRate (row.rate);
        // The sample counts below assume this length, so a mismatch ends the test.
        ASSERT_EQ (s.getRampLength(), row.length);
        const auto a = randomPrototype (3, rng), b = randomPrototype (3, rng);
        s.setAnalogCoefficients (a.den.data(), a.num.data());
        // A copy, because the current coefficients move during the glide.
        const auto startB = s.getCurrentB();
        s.setAnalogCoefficients (b.den.data(), b.num.data());
        s.startRamp();
        run (s, row.length / 2);
        for (size_t k = 0; k < startB.size(); ++k)
            EXPECT_NEAR (s.getCurrentB()[k], 0.5 * (startB[k] + s.getTargetB()[k]), 1e-9 * (std::abs (startB[k]) + 1.0));
        // Stops one sample short of the end. The next sample must land on the targets exactly,
        // with no rounding left from the many steps.
        run (s, row.length / 2 - 1);
        EXPECT_NE (s.getCurrentB(), s.getTargetB());
        run (s, 1);
        EXPECT_EQ (s.getCurrentB(), s.getTargetB()) << row.rate;
        EXPECT_EQ (s.getCurrentA(), s.getTargetA()) << row.rate;
    }
}

TEST (ModSZBase3x, NewSetDuringGlideKeepsTheOldStepsUntilStartRamp)
{
    // A constant gain g, so the first numerator coefficient is g itself and shows the progress of
    // the glide.
    auto gain = [] (double g) { return Prototype { { 1.0, 0.0, 0.0, 0.0 }, { g, 0.0, 0.0, 0.0 } }; };
    dsp::ModSZBase3x s;
    s.setSampleRate (44100.0f); // 4096-sample glide
    const auto one = gain (1.0), three = gain (3.0), ten = gain (10.0);
    s.setAnalogCoefficients (one.den.data(), one.num.data());
    s.setAnalogCoefficients (three.den.data(), three.num.data());
    s.startRamp();
    run (s, 1024);
    // A quarter of the way from 1 to 3: 1 + 2 * 1024 / 4096.
    EXPECT_NEAR (s.getCurrentB()[0], 1.5, 1e-12);
    s.setAnalogCoefficients (ten.den.data(), ten.num.data());
    run (s, 1024); // still towards 3 at the old rate
    EXPECT_NEAR (s.getCurrentB()[0], 2.0, 1e-12);
    s.startRamp(); // from 2 to 10 over 4096 samples
    run (s, 2048);
    // Half of the new distance: 2 + 8 * 2048 / 4096.
    EXPECT_NEAR (s.getCurrentB()[0], 6.0, 1e-9);
    run (s, 2048);
    EXPECT_EQ (s.getCurrentB()[0], 10.0);
}
} // namespace
