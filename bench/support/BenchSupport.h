#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>
#include <random>
#include <vector>

namespace bench_support
{
/** `length` samples of uniform noise in [-amplitude, amplitude] from a fixed seed: every run and
    every variant of a benchmark times the same input. */
inline std::vector<float> seededNoise (size_t length, unsigned seed, float amplitude = 0.5f)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> dist (-amplitude, amplitude);
    std::vector<float> x (length);
    for (auto& v : x)
        v = dist (rng);
    return x;
}

/** Times block processing: each iteration restores both sides from the input and runs them through
    each processor in turn, with `processBlockStereo`, or `processBlockMono` on the left side. The
    processors are called on their concrete types, as the code that owns them calls them. */
template <typename... Processors>
void timeBlocks (benchmark::State& state, const std::vector<float>& inLeft, const std::vector<float>& inRight,
                 bool stereo, Processors&... processors)
{
    const int numSamples = (int) inLeft.size();
    auto left = inLeft, right = inRight;
    for (auto _ : state)
    {
        left = inLeft;
        right = inRight;
        if (stereo)
            (processors.processBlockStereo (left.data(), right.data(), numSamples), ...);
        else
            (processors.processBlockMono (left.data(), numSamples), ...);
        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
    }
}

/** Reports "ns/sample": the time of one iteration over the samples it processes. */
inline void setNsPerSample (benchmark::State& state, int samplesPerIteration)
{
    state.counters["ns/sample"] = benchmark::Counter ((double) state.iterations() * samplesPerIteration * 1e-9,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
} // namespace bench_support
