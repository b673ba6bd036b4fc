#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace test_support
{
/** The level of a signal in short windows, in dB re full scale: the RMS over each window of
    `window` samples, weighted by a Hann window (so a tone that does not fill a whole number of
    periods does not ripple from window to window), one window every `hop` samples from `begin`
    while a whole window fits before `end`. */
inline std::vector<double> shortWindowLevelsDb (const std::vector<float>& x, std::size_t begin, std::size_t end,
                                                std::size_t window, std::size_t hop)
{
    std::vector<double> weights (window);
    double weightSum = 0.0;
    for (std::size_t i = 0; i < window; ++i)
    {
        weights[i] = 0.5 - 0.5 * std::cos (2.0 * M_PI * ((double) i + 0.5) / (double) window);
        weightSum += weights[i];
    }
    std::vector<double> levels;
    end = std::min (end, x.size());
    for (std::size_t start = begin; start + window <= end; start += hop)
    {
        double sum = 0.0;
        for (std::size_t i = 0; i < window; ++i)
            sum += weights[i] * (double) x[start + i] * (double) x[start + i];
        levels.push_back (10.0 * std::log10 (std::max (sum / weightSum, 1e-30)));
    }
    return levels;
}

/** The level in dB of one long stretch [begin, end) (plain RMS). */
inline double steadyLevelDb (const std::vector<float>& x, std::size_t begin, std::size_t end)
{
    double sum = 0.0;
    for (std::size_t i = begin; i < end; ++i)
        sum += (double) x[i] * (double) x[i];
    return 10.0 * std::log10 (std::max (sum / (double) (end - begin), 1e-30));
}
} // namespace test_support
