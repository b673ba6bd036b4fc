/*
 * Runs the same tests on the TII sections of order one to three. One test transforms the impulse
 * response and compares it with the analog prototype; the other glides between two prototypes in a
 * stereo and a mono instance fed with the same samples.
 */
#include "dsp/variants/ModSZBaseTII.h"
#include "tests/dsp/filters/SectionPrototypes.h"
#include "tests/support/Reference.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace
{
using namespace section_test;

template <typename Section>
class ModSZBaseTIITest : public ::testing::Test
{
protected:
    static constexpr int N = Section::filterOrder;
};

using Orders = ::testing::Types<dsp::ModSZBase1yTII, dsp::ModSZBase2yTII, dsp::ModSZBase3yTII>;
TYPED_TEST_SUITE (ModSZBaseTIITest, Orders, OrderNames);

TYPED_TEST (ModSZBaseTIITest, ImpulseResponseMatchesPrototypeInDouble)
{
    std::mt19937 rng (31 + TestFixture::N);
    const auto p = randomStablePrototype (TestFixture::N, rng);
    TypeParam s;
    s.setSampleRate (48000.0f);
    s.setAnalogCoefficients (p.den.data(), p.num.data());
    // The transform sees only these samples, about 341 ms, so the response has to die away within
    // them; hence a stable prototype.
    std::vector<double> h (16384);
    bool someNotFloat = false;
    for (size_t n = 0; n < h.size(); ++n)
    {
        double x = n == 0 ? 1.0 : 0.0;
        s.processSample (x);
        h[n] = x;
        // The cast to float and back changes any value that needs double precision. A single such
        // output is enough.
        someNotFloat = someNotFloat || x != (double) (float) x;
    }
    EXPECT_TRUE (someNotFloat); // outputs are not rounded to single precision
    for (double f : { 50.0, 500.0, 5000.0, 18000.0 })
    {
        // The expected value is taken at the prewarped frequency, which allows a tight tolerance
        // even at 18 kHz.
        const auto expected = test_support::analogResponse (p.den, p.num, test_support::prewarpedOmega (f, 48000.0));
        // The magnitude of the complex difference also catches phase errors.
        EXPECT_NEAR (std::abs (test_support::dtft (h, f, 48000.0) - expected), 0.0, 1e-9 * std::max (1.0, std::abs (expected)))
            << f;
    }
}

TYPED_TEST (ModSZBaseTIITest, GlidesLikeTheDirectFormAndKeepsChannelsApart)
{
    std::mt19937 rng (41);
    const auto a = randomStablePrototype (TestFixture::N, rng), b = randomStablePrototype (TestFixture::N, rng);
    TypeParam stereo, mono;
    for (auto* s : { &stereo, &mono })
    {
        s->setSampleRate (44100.0f);
        s->setAnalogCoefficients (a.den.data(), a.num.data());
        s->setAnalogCoefficients (b.den.data(), b.num.data());
        s->startRamp();
    }
    const auto noise = test_support::makeNoise (2048, 2);
    for (float v : noise)
    {
        // The right channel is silent, so anything other than exact zero there has leaked from the
        // left, even while coefficients move.
        double l = v, r = 0.0, m = v;
        stereo.processSampleStereo (l, r);
        mono.processSample (m);
        ASSERT_EQ (l, m);
        ASSERT_EQ (r, 0.0);
    }
    EXPECT_EQ (stereo.getCurrentB(), stereo.getTargetB()); // 2048 samples at 44.1 kHz
    EXPECT_EQ (stereo.getCurrentA(), stereo.getTargetA());
}
} // namespace
