/*
 * Times a noise gate on 512-sample blocks of seeded noise in mono, linked stereo and dual mono,
 * next to a plain gain loop as the floor. The gate is set up once per run and then fed the same
 * block again and again, so its state carries over between iterations while the setup stays out of
 * the timing.
 */
#include "dsp/modules/NoiseGate.h"
#include "bench/support/BenchSupport.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
using bench_support::seededNoise;

constexpr int blockSize = 512;
constexpr float benchRate = 48000.0f;

void prepare (dsp::NoiseGate& gate, bool dualMono)
{
    gate.setSampleRate (benchRate);
    gate.setMaxBlockSize (blockSize, true);
    gate.reset();
    gate.setParameter (1, dualMono ? 1.0f : 0.0f);
    gate.setParameter (2, 0.4f);
    gate.activate();
}

// Baseline: a copy with a gain, the least a per-sample pass over the block can cost.
void BM_PlainGain (benchmark::State& state)
{
    const auto input = seededNoise (blockSize, 1);
    std::vector<float> x (blockSize);
    for (auto _ : state)
    {
        for (int i = 0; i < blockSize; ++i)
            x[(size_t) i] = input[(size_t) i] * 0.999f;
        benchmark::DoNotOptimize (x.data());
    }
    state.SetItemsProcessed (state.iterations() * blockSize);
}

// Arg 0: mono, 1: stereo linked, 2: stereo dual mono.
void BM_NoiseGate (benchmark::State& state)
{
    const int mode = (int) state.range (0);
    dsp::NoiseGate gate;
    prepare (gate, mode == 2);
    const auto inLeft = seededNoise (blockSize, 2), inRight = seededNoise (blockSize, 3);
    auto left = inLeft, right = inRight;
    for (auto _ : state)
    {
        left = inLeft; // same input every block, copied without allocation
        right = inRight;
        // Mode 0 also pays for the copy of the right channel above, so the copying cost is the
        // same in every mode.
        if (mode == 0)
            gate.processBlockMono (left.data(), blockSize);
        else
            gate.processBlockStereo (left.data(), right.data(), blockSize);
        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
    }
    // Counts frames, so a stereo block adds 512 items, not 1024.
    state.SetItemsProcessed (state.iterations() * blockSize);
}
} // namespace

BENCHMARK (BM_PlainGain);
BENCHMARK (BM_NoiseGate)->Arg (0)->Arg (1)->Arg (2);
BENCHMARK_MAIN();
