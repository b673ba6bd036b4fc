/*
 * Tests the compression of eight equally long tables into two shared components with weights and
 * means per table. The input is built from exactly two known patterns, so the reconstruction may
 * differ from it only by rounding. A second test flips the sign of one pattern and expects the
 * same sign convention in the weights.
 */
#include "tools/tubegen/Pca.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tubegen;

namespace
{
constexpr std::size_t points = 3000;

// T_r(g) = m_r + a(g)·p_r + b(g)·q_r: exactly two components around the means.
std::array<std::vector<double>, 8> rankTwo (double signOfP)
{
    std::array<std::vector<double>, 8> t;
    for (std::size_t r = 0; r < 8; ++r)
    {
        const double p = signOfP * (1.0 + 0.1 * double (r));
        const double q = std::sin (double (r));
        for (std::size_t g = 0; g < points; ++g)
        {
            // The two patterns have different frequencies and very different sizes, so neither is
            // a multiple of the other and their order is clear.
            const double a = 100.0 * std::cos (0.01 * double (g));
            const double b = 3.0 * std::sin (0.037 * double (g)) + 0.001 * double (g);
            t[r].push_back (50.0 + double (r) + a * p + b * q);
        }
    }
    return t;
}
} // namespace

TEST (Pca, RankTwoDataIsReconstructedToSinglePrecision)
{
    const auto t = rankTwo (1.0);
    const PcaBlocks p = compressTwoComponents (t);
    ASSERT_EQ (p.components.size(), 2 * points);
    EXPECT_LT (p.maxError, 1e-4); // float rounding of values up to ~300
    // With two patterns in the data, the third eigenvalue can only be rounding noise.
    EXPECT_LT (p.eigenvalues[2], 1e-12 * p.eigenvalues[0]);

    double worst = 0.0;
    for (std::size_t g = 0; g < points; ++g)
        for (int r = 0; r < 8; ++r)
            worst = std::max (worst, std::abs (reconstruct (p.components.data(), p.weights.data(), p.means.data(),
                                                            points, g, r)
                                               - t[std::size_t (r)][g]));
    // Equality holds only if maxError was measured through the same single-precision
    // reconstruction, over every point and table.
    EXPECT_DOUBLE_EQ (worst, p.maxError);

    for (int r = 0; r < 8; ++r)
    {
        double sum = 0.0;
        for (double v : t[std::size_t (r)])
            sum += v;
        EXPECT_NEAR (p.means[std::size_t (r)], sum / double (points), 1e-5);
    }
}

// The sign of an eigenvector is arbitrary; the layout fixes it so that its
// entries sum to a positive value, whichever sign the data carry.
TEST (Pca, EigenvectorSignsAreFixed)
{
    for (double sign : { 1.0, -1.0 })
    {
        const PcaBlocks p = compressTwoComponents (rankTwo (sign));
        double w1 = 0.0, w2 = 0.0, norm1 = 0.0;
        for (int r = 0; r < 8; ++r)
        {
            // Weights 0 to 7 belong to the first component and 8 to 15 to the second.
            w1 += p.weights[std::size_t (r)];
            w2 += p.weights[std::size_t (8 + r)];
            norm1 += double (p.weights[std::size_t (r)]) * p.weights[std::size_t (r)];
        }
        EXPECT_GT (w1, 0.0);
        EXPECT_GT (w2, 0.0);
        EXPECT_NEAR (norm1, 1.0, 1e-6);
    }
}
