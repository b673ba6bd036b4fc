#include "dsp/oversampling/OversamplingFilter.h"
#include "tests/support/RowName.h"
#include "tests/support/reference/ReferenceOversamplingFilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace
{
struct CascadeCase
{
    const char* name;
    int index;
    double maxOldDeviation; // the direct form it replaced, against the exact filter (relative to the peak)
};

class OversamplingCascade : public ::testing::TestWithParam<CascadeCase>
{};

/** Zero-stuffed seeded noise on a slow sine, then a step to DC: both the audio band and the
    poles' slow settling near z = 1. */
double stimulus (int n, int factor, std::mt19937& rng)
{
    std::uniform_real_distribution<double> noise (-1.0, 1.0);
    if (n >= 30000)
        return 1.0;
    return n % factor == 0 ? factor * (0.5 * std::sin (n * 0.001) + 0.1 * noise (rng)) : 0.0;
}

TEST_P (OversamplingCascade, FollowsTheStoredFilterToDoubleRounding)
{
    const auto& c = GetParam();
    dsp::OversamplingFilter filter;
    filter.load (c.index);
    dsp::OversamplingHistory history;
    test_support::ExactOversamplingFilter exact (c.index);
    test_support::ReferenceOversamplingFilter old (c.index);
    std::mt19937 rng (3);
    double peak = 0.0, cascadeError = 0.0, oldError = 0.0;
    for (int n = 0; n < 40000; ++n)
    {
        const double x = stimulus (n, 1 << c.index, rng);
        const double y = exact.process (x);
        peak = std::max (peak, std::abs (y));
        cascadeError = std::max (cascadeError, std::abs (filter.process (x, history) - y));
        oldError = std::max (oldError, std::abs (old.process (x) - y));
    }
    EXPECT_LT (cascadeError / peak, 1e-12);
    // The direct form's own rounding, amplified by its poles: what the cascade's outputs differ
    // from it by (8.8e-7 of the peak at 8x, where the amplifier outputs move by up to 5e-5).
    EXPECT_LT (oldError / peak, c.maxOldDeviation);
}

const CascadeCase cascadeCases[] = {
    { "Factor2", 1, 1e-12 },
    { "Factor4", 2, 1e-9 },
    { "Factor8", 3, 2e-6 },
};
INSTANTIATE_TEST_SUITE_P (Factors, OversamplingCascade, ::testing::ValuesIn (cascadeCases),
                          test_support::rowName);

TEST (OversamplingCascade, StereoLanesAndBlocksMatchTheMonoStep)
{
    dsp::OversamplingFilter filter;
    filter.load (3);
    dsp::OversamplingHistory mono, stereo, blockMono, blockStereo;
    std::mt19937 rng (5);
    std::uniform_real_distribution<double> noise (-1.0, 1.0);
    constexpr int blockLength = 37; // blocks end at every phase of the zero stuffing
    std::vector<double> x (blockLength), left (blockLength), right (blockLength);
    for (int block = 0; block < 100; ++block)
    {
        for (int n = 0; n < blockLength; ++n)
            x[(size_t) n] = (block * blockLength + n) % 8 == 0 ? noise (rng) : 0.0;
        left = x;
        right = x;
        std::vector<double> blockOut = x;
        filter.processBlock (blockOut.data(), blockLength, blockMono);
        filter.processBlockStereo (left.data(), right.data(), blockLength, blockStereo);
        for (int n = 0; n < blockLength; ++n)
        {
            const double y = filter.process (x[(size_t) n], mono);
            double l = x[(size_t) n], r = x[(size_t) n];
            filter.processStereo (l, r, stereo);
            ASSERT_EQ (l, y);
            ASSERT_EQ (r, y);
            ASSERT_EQ (blockOut[(size_t) n], y);
            ASSERT_EQ (left[(size_t) n], y);
            ASSERT_EQ (right[(size_t) n], y);
        }
    }
}

TEST (OversamplingCascade, OtherIndicesLoadSilence)
{
    dsp::OversamplingFilter filter;
    filter.load (3);
    filter.load (0);
    dsp::OversamplingHistory history;
    for (int n = 0; n < 100; ++n)
        ASSERT_EQ (filter.process (1.0, history), 0.0);
}
} // namespace
