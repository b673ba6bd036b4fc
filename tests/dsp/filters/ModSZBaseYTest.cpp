/*
 * Checks filter sections of several orders that turn an analog transfer function into digital
 * coefficients and glide from one set to the next. The first set after a reset or a rate change
 * acts at once; a later one only becomes the target, approached in equal steps per sample once
 * startRamp is called. Setting new targets during a glide holds the coefficients where they are
 * until the next startRamp. Each typed test gets a fresh section at 44.1 kHz, where a glide takes
 * 2048 samples, so expected values follow from sample counts.
 */
#include "dsp/filters/ModSZBaseY.h"
#include "tests/dsp/filters/SectionPrototypes.h"
#include "tests/support/AnalogResponse.h"
#include "tests/support/Reference.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{
using namespace section_test;
using test_support::analogResponse;
using test_support::prewarpedOmega;

template <typename Section>
class ModSZBaseYTest : public ::testing::Test
{
protected:
    static constexpr int N = Section::filterOrder;

    void SetUp() override { section.setSampleRate (44100.0f); } // rampLength 2048

    // The denominator goes first. Both arrays hold N + 1 values in rising powers of s.
    void set (const Prototype& p) { section.setAnalogCoefficients (p.den.data(), p.num.data()); }

    /** A pure gain g: H(s) = g. */
    static Prototype gain (double g)
    {
        // With a denominator of 1, the first digital numerator coefficient is g itself, so the
        // ramp tests can read the gain straight from getCurrentB()[0].
        Prototype p { std::vector<double> (N + 1, 0.0), std::vector<double> (N + 1, 0.0) };
        p.den[0] = 1.0;
        p.num[0] = g;
        return p;
    }

    void run (int samples, double input = 0.25)
    {
        for (int i = 0; i < samples; ++i)
        {
            double x = input;
            section.processSample (x);
        }
    }

    /** True when every current coefficient equals its target bit for bit. */
    bool atTargets() const { return section.getCurrentA() == section.getTargetA() && section.getCurrentB() == section.getTargetB(); }

    Section section;
};

using Orders = ::testing::Types<dsp::ModSZBase1y, dsp::ModSZBase2y, dsp::ModSZBase3y>;
TYPED_TEST_SUITE (ModSZBaseYTest, Orders, OrderNames);

// The bilinear transform maps each digital frequency to exactly one analog frequency, its
// prewarped value. The two responses must therefore agree up to rounding, even at 0.45 of the
// sample rate. The error bound grows with the response where that is above 1.
TYPED_TEST (ModSZBaseYTest, CoefficientsMatchPrototypeAtPrewarpedFrequency)
{
    std::mt19937 rng (1234 + TestFixture::N);
    for (float rate : { 44100.0f, 96000.0f, 352800.0f })
        for (int trial = 0; trial < 20; ++trial)
        {
            TypeParam s;
            s.setSampleRate (rate);
            const auto p = randomPrototype (TestFixture::N, rng);
            s.setAnalogCoefficients (p.den.data(), p.num.data());
            for (double f : { 20.0, 440.0, 3000.0, 12000.0, 0.45 * rate })
            {
                const auto expected = analogResponse (p.den, p.num, prewarpedOmega (f, rate));
                const auto actual = test_support::digitalResponse (s.getCurrentB(), s.getCurrentA(), f, rate);
                EXPECT_NEAR (std::abs (actual - expected), 0.0, 1e-9 * std::max (1.0, std::abs (expected)))
                    << "rate " << rate << " trial " << trial << " f " << f;
            }
        }
}

// Tests the recursion itself, not just its coefficients: the transform of the measured impulse
// response must match the analog prototype. The prototype has to be stable so that the response
// dies away within the 16384 samples recorded.
TYPED_TEST (ModSZBaseYTest, ImpulseResponseMatchesPrototype)
{
    std::mt19937 rng (99 + TestFixture::N);
    const auto p = randomStablePrototype (TestFixture::N, rng);
    this->section.reset();
    this->set (p);
    std::vector<double> h (16384);
    for (size_t n = 0; n < h.size(); ++n)
    {
        double x = n == 0 ? 1.0 : 0.0;
        this->section.processSample (x);
        h[n] = x;
    }
    for (double f : { 50.0, 500.0, 5000.0, 18000.0 })
    {
        const auto expected = analogResponse (p.den, p.num, prewarpedOmega (f, 44100.0));
        const auto actual = test_support::dtft (h, f, 44100.0);
        // Each output is rounded to float: about 1e-7 of the largest sample per sample.
        EXPECT_NEAR (std::abs (actual - expected), 0.0, 1e-5 * std::max (1.0, std::abs (expected))) << f;
    }
}

TYPED_TEST (ModSZBaseYTest, SilentUntilFirstCoefficients)
{
    const auto noise = test_support::makeNoise (4096, 7);
    for (float v : noise)
    {
        double x = v;
        this->section.processSample (x);
        ASSERT_EQ (x, 0.0);
    }
}

// A reset must also forget the glide from 0.5 to 2.0 that was under way. The next set then jumps,
// and 0.5 * -0.75 gives -0.375, which is exact in binary.
TYPED_TEST (ModSZBaseYTest, FirstSetAfterResetActsOnTheNextSample)
{
    this->set (this->gain (0.5));
    this->section.startRamp();
    this->set (this->gain (2.0)); // would glide without the reset
    this->section.reset();
    this->set (this->gain (-0.75));
    double x = 0.5;
    this->section.processSample (x);
    EXPECT_EQ (x, -0.375);
}

TYPED_TEST (ModSZBaseYTest, RampReachesTargetsBitExactlyAfterRampLength)
{
    struct Row
    {
        float rate;
        int length;
    };
    std::mt19937 rng (5);
    for (const auto& row : { Row { 32000.0f, 1024 }, Row { 44100.0f, 2048 }, Row { 352800.0f, 8192 } })
    {
        this->section.setSampleRate (row.rate);
        ASSERT_EQ (this->section.getRampLength(), row.length);
        const auto from = randomPrototype (TestFixture::N, rng), to = randomPrototype (TestFixture::N, rng);
        this->set (from); // taken at once after the rate change
        const auto startB = this->section.getCurrentB();
        this->set (to);
        this->section.startRamp();
        this->run (row.length - 1);
        ASSERT_FALSE (this->atTargets());
        // One sample before the end, 1023/1024 of the way is done in the shortest case. This pins
        // down a linear glide of the right length, while the check after one more sample demands
        // the targets without rounding error.
        const double fraction = (row.length - 1.0) / row.length;
        for (size_t k = 0; k < startB.size(); ++k)
        {
            const double expected = startB[k] + (this->section.getTargetB()[k] - startB[k]) * fraction;
            EXPECT_NEAR (this->section.getCurrentB()[k], expected, 1e-12 * (std::abs (expected) + 1.0));
        }
        this->run (1);
        EXPECT_TRUE (this->atTargets()) << row.rate;
        // Further samples must not carry the coefficients past their targets.
        this->run (5000);
        EXPECT_TRUE (this->atTargets()) << row.rate;
    }
}

// The first set jumps to 1 and the second is replaced before any glide starts. The 3.0 seen after
// 1024 samples is the midpoint 1 + (5 - 1) / 2, not the discarded target, as the end at 5.0 shows.
TYPED_TEST (ModSZBaseYTest, TwoSetsBeforeOneStartRampGlideOnceToTheSecond)
{
    this->set (this->gain (1.0));
    this->set (this->gain (3.0));
    this->set (this->gain (5.0));
    this->section.startRamp();
    this->run (1024);
    EXPECT_DOUBLE_EQ (this->section.getCurrentB()[0], 3.0); // half-way from 1 to 5
    this->run (1024);
    EXPECT_EQ (this->section.getCurrentB()[0], 5.0);
}

// Only the first set jumps. The second just stores a target, and 10000 samples, more than four
// glide lengths, do not move the coefficients towards it.
TYPED_TEST (ModSZBaseYTest, WithoutStartRampLaterTargetsAreNeverReached)
{
    this->set (this->gain (1.0));
    this->set (this->gain (4.0));
    this->run (10000);
    EXPECT_EQ (this->section.getCurrentB()[0], 1.0);
}

TYPED_TEST (ModSZBaseYTest, NewSetDuringRampFreezesUntilNextStartRamp)
{
    this->set (this->gain (0.0));
    this->set (this->gain (2.0));
    this->section.startRamp();
    this->run (512);
    const double frozen = this->section.getCurrentB()[0];
    // A quarter of the glide has passed, 512 of 2048 samples, so the gain is 0 + 2 / 4 = 0.5.
    EXPECT_DOUBLE_EQ (frozen, 0.5);
    this->set (this->gain (-1.0));
    this->run (4096);
    EXPECT_EQ (this->section.getCurrentB()[0], frozen);
    // The new glide starts from the frozen 0.5 and takes a full 2048 samples again, whatever was
    // left of the old one.
    this->section.startRamp();
    this->run (2048);
    EXPECT_EQ (this->section.getCurrentB()[0], -1.0);
}

// The rate change cuts the glide short by moving the coefficients to their targets, here from just
// above 1 to 3. The next set then jumps as if it were the first.
TYPED_TEST (ModSZBaseYTest, SampleRateChangeEndsRampAndJumpsNextSet)
{
    this->set (this->gain (1.0));
    this->set (this->gain (3.0));
    this->section.startRamp();
    this->run (100);
    this->section.setSampleRate (192000.0f); // rampLength 8192
    EXPECT_TRUE (this->atTargets());
    EXPECT_EQ (this->section.getCurrentB()[0], 3.0);
    this->set (this->gain (7.0));
    EXPECT_EQ (this->section.getCurrentB()[0], 7.0);
    this->section.startRamp(); // the pending glide from the targets to themselves changes nothing
    this->run (100);
    EXPECT_EQ (this->section.getCurrentB()[0], 7.0);
}

// A rejected set must leave no trace: neither the current values nor the targets change, and a
// running glide is not frozen as it would be by a valid set.
TYPED_TEST (ModSZBaseYTest, InvalidPrototypeKeepsPreviousCoefficients)
{
    this->set (this->gain (1.0));
    this->set (this->gain (2.0));
    this->section.startRamp();
    this->run (100);
    const auto a = this->section.getCurrentA();
    const auto b = this->section.getCurrentB();
    const auto targetB = this->section.getTargetB();

    const auto zero = std::vector<double> (TestFixture::N + 1, 0.0); // a0 = 0
    auto withNaN = this->gain (1.0);
    withNaN.num[TestFixture::N] = std::nan ("");
    auto withInf = this->gain (1.0);
    withInf.den[TestFixture::N] = INFINITY;
    this->section.setAnalogCoefficients (zero.data(), zero.data());
    this->set (withNaN);
    this->set (withInf);
    EXPECT_EQ (this->section.getCurrentA(), a);
    EXPECT_EQ (this->section.getCurrentB(), b);
    EXPECT_EQ (this->section.getTargetB(), targetB);
    // After the first 100 samples the glide needs 1948 more, so 2048 are enough to finish it.
    this->run (2048); // the running glide goes on to the last good targets
    EXPECT_EQ (this->section.getCurrentB()[0], 2.0);
}

// Samples are passed as doubles but must hold values that a float can represent exactly. After
// 2048 samples of noise the input is zero, so the rest of the run shows how the section's tail
// decays.
TYPED_TEST (ModSZBaseYTest, OutputsAreFloatsAndTailsEndInExactZeros)
{
    std::mt19937 rng (21);
    this->set (randomStablePrototype (TestFixture::N, rng));
    const auto noise = test_support::makeNoise (2048, 3);
    double tailPeak = 0.0;
    for (int n = 0; n < 100000; ++n)
    {
        double x = n < 2048 ? (double) noise[(size_t) n] * 0.1 + 1e-9 : 0.0;
        this->section.processSample (x);
        ASSERT_EQ (x, (double) (float) x) << n;
        // The guard quantises the decaying tail to multiples of about 1.5e-36: nothing smaller
        // than that but exact zero ever comes out (without it the tail would reach float and
        // double subnormals).
        ASSERT_TRUE (x == 0.0 || std::abs (x) >= 1e-36) << n << ": " << x;
        if (n >= 90000)
            tailPeak = std::max (tailPeak, std::abs (x));
    }
    EXPECT_LT (tailPeak, 1e-30); // at most a limit cycle a few hundred quanta high
}

// Coefficients between two stable sets belong to neither prototype, so stability on the way has to
// be tested. The peak bound is deliberately loose: it catches a filter that blows up, not one that
// is merely loud.
TYPED_TEST (ModSZBaseYTest, GlideBetweenStableExtremesStaysStable)
{
    std::mt19937 rng (77 + TestFixture::N);
    const auto noise = test_support::makeNoise (512, 9, 0.5f);
    for (int trial = 0; trial < 25; ++trial)
    {
        TypeParam s;
        s.setSampleRate (352800.0f);
        const auto a = randomStablePrototype (TestFixture::N, rng), b = randomStablePrototype (TestFixture::N, rng);
        s.setAnalogCoefficients (a.den.data(), a.num.data());
        double peak = 0.0;
        for (int block = 0; block < 96; ++block) // 8192-sample glides, a to b and back, three times
        {
            // Sixteen blocks of 512 samples make one glide of 8192. Blocks 0 to 15 head for b, 16
            // to 31 for a, and so on, six glides in all.
            if (block % 16 == 0)
            {
                const auto& p = (block / 16) % 2 == 0 ? b : a;
                s.setAnalogCoefficients (p.den.data(), p.num.data());
            }
            // Called for every block, though only every sixteenth brings a new target, so it is
            // also exercised while a glide is running.
            s.startRamp();
            for (float v : noise)
            {
                double x = v;
                s.processSample (x);
                ASSERT_TRUE (std::isfinite (x)) << "trial " << trial;
                peak = std::max (peak, std::abs (x));
            }
        }
        // The prototypes' gains stay below about 10 for a 0.5 input.
        EXPECT_LT (peak, 1e3) << "trial " << trial;
    }
}

TEST (ModSZBase1y, FirstOrderHighpassExample)
{
    dsp::ModSZBase1y s;
    s.setSampleRate (44100.0f);
    const double RC = 0.001;
    const double den[] { 1.0, RC }, num[] { 0.0, RC };
    s.setAnalogCoefficients (den, num);
    // H(s) = s RC / (1 + s RC), with s replaced by 2 * 44100 * (1 - z^-1) / (1 + z^-1), gives 88.2
    // * (1 - z^-1) / (89.2 - 87.2 z^-1). Dividing by 89.2 makes the leading denominator
    // coefficient 1; it is not stored, so getCurrentA()[0] is the factor of z^-1.
    EXPECT_NEAR (s.getCurrentB()[0], 88.2 / 89.2, 1e-14);
    EXPECT_NEAR (s.getCurrentB()[1], -88.2 / 89.2, 1e-14);
    EXPECT_NEAR (s.getCurrentA()[0], -87.2 / 89.2, 1e-14);
}

} // namespace
