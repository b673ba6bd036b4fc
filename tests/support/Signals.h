/*
 * Builds test signals as float vectors, each computed from its arguments alone with no state kept
 * between calls.
 */
#pragma once

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace test_support
{
inline std::vector<float> makeImpulse (int length, int position = 0, float value = 1.0f)
{
    std::vector<float> x ((size_t) length, 0.0f);
    // A position outside the signal yields silence instead of a write past the vector.
    if (position >= 0 && position < length)
        x[(size_t) position] = value;
    return x;
}

inline std::vector<float> makeSine (int length, double frequency, double sampleRate, float amplitude = 1.0f)
{
    std::vector<float> x ((size_t) length);
    // Phase starts at zero: 1 kHz at 48 kHz peaks at sample 12 and repeats every 48.
    for (int i = 0; i < length; ++i)
        x[(size_t) i] = amplitude * (float) std::sin (2.0 * M_PI * frequency * i / sampleRate);
    return x;
}

/** Seeded uniform noise in [-amplitude, amplitude]. */
inline std::vector<float> makeNoise (int length, std::uint32_t seed, float amplitude = 1.0f)
{
    // The generator starts afresh on each call, so two channels given the same seed get identical
    // noise.
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> dist (-amplitude, amplitude);
    std::vector<float> x ((size_t) length);
    for (auto& v : x)
        v = dist (rng);
    return x;
}

inline std::vector<float> makeConstant (int length, float value) { return std::vector<float> ((size_t) length, value); }
} // namespace test_support
