#pragma once

#include <array>
#include <cstddef>
#include <vector>

// Two-component principal-component compression of one output of a two-axis
// table across the eight rate families: T_r(g) ≈ C1(g)·w1[r] + C2(g)·w2[r] + m[r].

namespace tubegen
{

struct PcaBlocks
{
    std::vector<float> components;        // C1 then C2, one value per grid point each
    std::array<float, 16> weights {};     // w1[0..7], then w2[0..7]
    std::array<float, 8> means {};        // m[0..7]
    std::array<double, 8> eigenvalues {}; // of the 8 x 8 covariance, largest first
    double maxError = 0.0;                // max |reconstruction − exact| over all rates and points
};

// rates[r] holds the exact table of rate family r (all of equal size).
PcaBlocks compressTwoComponents (const std::array<std::vector<double>, 8>& rates);

// The reconstruction the readers compute, in single precision.
inline float reconstruct (const float* components, const float* weights, const float* means,
                          std::size_t planeSize, std::size_t g, int r) noexcept
{
    return components[g] * weights[r] + components[planeSize + g] * weights[8 + r] + means[r];
}

} // namespace tubegen
