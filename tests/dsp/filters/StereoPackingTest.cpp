// The stereo paths run left and right in the two lanes of one SSE2 register; the mono paths are
// the scalar form. Each stereo channel must equal a mono run of the same section bit for bit,
// through coefficient glides, prototype changes mid-ramp and tiny (denormal-range) inputs.
#include "dsp/filters/ModSZBaseY.h"
#include "dsp/filters/OnePoleFilters.h"
#include "tests/dsp/filters/SectionPrototypes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace
{
bool sameBits (double a, double b) { return std::memcmp (&a, &b, sizeof (double)) == 0; }

/** Random input with bursts of near-silence so the denormal guard and decays are exercised. */
double randomSample (std::mt19937& rng, int i)
{
    std::uniform_real_distribution<double> u (-1.0, 1.0);
    const double scale = (i / 700) % 3 == 2 ? 1e-30 : 1.0;
    return u (rng) * scale;
}

template <typename Section>
class StereoPackingSectionTest : public ::testing::Test {};
using Orders = ::testing::Types<dsp::ModSZBase1y, dsp::ModSZBase2y, dsp::ModSZBase3y>;
TYPED_TEST_SUITE (StereoPackingSectionTest, Orders);

TYPED_TEST (StereoPackingSectionTest, StereoEqualsTwoMonoRunsBitForBit)
{
    constexpr int N = TypeParam::filterOrder;
    std::mt19937 rng (97 + N);
    for (float rate : { 44100.0f, 384000.0f })
    {
        TypeParam stereo, monoLeft, monoRight;
        for (auto* s : { &stereo, &monoLeft, &monoRight })
            s->setSampleRate (rate);
        int mismatches = 0;
        for (int block = 0; block < 60; ++block)
        {
            // A new prototype on most blocks, sometimes two, so ramps restart and freeze mid-glide.
            for (int change = 0; change < (block % 4 == 3 ? 2 : 1); ++change)
            {
                const auto p = section_test::randomPrototype (N, rng);
                for (auto* s : { &stereo, &monoLeft, &monoRight })
                    s->setAnalogCoefficients (p.den.data(), p.num.data());
            }
            for (auto* s : { &stereo, &monoLeft, &monoRight })
                s->startRamp();
            for (int i = 0; i < 512; ++i)
            {
                double l = randomSample (rng, block * 512 + i), r = randomSample (rng, block * 512 + i);
                double ml = l, mr = r;
                stereo.processSampleStereo (l, r);
                monoLeft.processSample (ml);
                monoRight.processSample (mr);
                mismatches += ! sameBits (l, ml) + ! sameBits (r, mr);
            }
        }
        EXPECT_EQ (mismatches, 0) << "rate " << rate;
    }
}

template <typename Filter>
class StereoPackingOnePoleTest : public ::testing::Test {};
using OnePoles = ::testing::Types<dsp::OnePoleLowpass, dsp::OnePoleHighpass>;
TYPED_TEST_SUITE (StereoPackingOnePoleTest, OnePoles);

TYPED_TEST (StereoPackingOnePoleTest, StereoEqualsTwoMonoRunsBitForBit)
{
    std::mt19937 rng (5);
    std::uniform_real_distribution<float> cutoff (5.0f, 30000.0f);
    TypeParam stereo, monoLeft, monoRight;
    int mismatches = 0;
    for (int block = 0; block < 40; ++block)
    {
        const float fc = cutoff (rng);
        for (auto* f : { &stereo, &monoLeft, &monoRight })
        {
            f->setSampleRate (block % 2 ? 48000.0f : 352800.0f);
            f->setCutoff (fc);
            f->update();
        }
        for (int i = 0; i < 512; ++i)
        {
            double l = randomSample (rng, block * 512 + i), r = randomSample (rng, block * 512 + i);
            double ml = l, mr = r;
            stereo.processSampleStereo (l, r);
            monoLeft.processSample (ml);
            monoRight.processSample (mr);
            mismatches += ! sameBits (l, ml) + ! sameBits (r, mr);
        }
    }
    EXPECT_EQ (mismatches, 0);
}
} // namespace
