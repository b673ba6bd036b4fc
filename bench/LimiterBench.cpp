#include "dsp/modules/NewAmpLimiter.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace
{
constexpr int blockSize = 512;

// Guitar-like input: noise under an envelope that crosses full scale now and then, so the limiter
// both holds and rescans its window maximum.
std::vector<float> seededInput (unsigned seed)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> dist (-1.0f, 1.0f);
    std::vector<float> x (blockSize);
    for (int i = 0; i < blockSize; ++i)
        x[(size_t) i] = dist (rng) * (i < blockSize / 4 ? 1.8f : 0.4f);
    return x;
}

// Baseline: a fixed 23-sample delay with a gain, the least a look-ahead limiter must do.
void BM_DelayAndGain (benchmark::State& state)
{
    const auto input = seededInput (1);
    std::vector<float> ring (128, 0.0f), x (blockSize);
    int pos = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            ring[(size_t) (pos & 127)] = input[(size_t) i];
            x[(size_t) i] = ring[(size_t) ((pos - 23) & 127)] * 0.98855f;
            ++pos;
        }
        benchmark::DoNotOptimize (x.data());
    }
    state.SetItemsProcessed (state.iterations() * blockSize);
}

// Args: channels (1, 2) x sample rate in kHz (48, 96, 192).
void BM_NewAmpLimiter (benchmark::State& state)
{
    const bool stereo = state.range (0) == 2;
    dsp::NewAmpLimiter limiter;
    limiter.setSampleRate ((float) state.range (1) * 1000.0f);
    limiter.setMaxBlockSize (blockSize, true);
    limiter.reset();
    limiter.setParameter (0, 1.0f);
    limiter.activate();
    const auto inLeft = seededInput (2), inRight = seededInput (3);
    auto left = inLeft, right = inRight;
    for (auto _ : state)
    {
        left = inLeft;
        right = inRight;
        if (stereo)
            limiter.processBlockStereo (left.data(), right.data(), blockSize);
        else
            limiter.processBlockMono (left.data(), blockSize);
        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
    }
    state.SetItemsProcessed (state.iterations() * blockSize);
}
} // namespace

BENCHMARK (BM_DelayAndGain);
BENCHMARK (BM_NewAmpLimiter)->ArgsProduct ({ { 1, 2 }, { 48, 96, 192 } });
BENCHMARK_MAIN();
