// The overhead the amplifier framework adds on top of the per-sample building blocks: a channel
// stage with an empty chain against the bare oversampling filters, and the model shell around
// fake stages (y = g x[n-1]), steady and while its fades run.
#include "amps/common/PreampStage.h"
#include "tests/amps/common/FakeAmpModel.h"
#include "bench/support/BenchSupport.h"

#include <benchmark/benchmark.h>

#include <tuple>
#include <vector>

namespace
{
using bench_support::seededNoise;
using bench_support::timeBlocks;

constexpr int blockSize = 512;

/** A stage whose chain is empty: what is left is the framework's block loop around the up and
    down filters. */
class EmptyChainStage final : public amps::PreampStage<EmptyChainStage>
{
public:
    static constexpr bool hasMasterKnob = false;
    EmptyChainStage() { finishConstruction(); }
    std::tuple<> members() noexcept { return {}; }
    void sendGain (float) {}
    void sendLow (float) {}
    void sendMid (float) {}
    void sendHigh (float) {}
    void updateGainStages() {}
    void updateToneStackStages() {}
    void processChain (double&) noexcept {}
    void processChainStereo (double&, double&) noexcept {}
};

// Baseline: the up and down filters called directly, L frames per host sample.
void BM_OversamplingFiltersDirect (benchmark::State& state)
{
    const int index = (int) state.range (0);
    const bool stereo = state.range (1) != 0;
    dsp::OversamplingBase2 filters;
    filters.setHostRate (48000.0f);
    filters.setFactorIndex (index);
    filters.updateRate();
    filters.loadCoefficients();
    const int factor = filters.getCurrentFactor();
    const auto inLeft = seededNoise (blockSize, 5), inRight = seededNoise (blockSize, 6);
    auto left = inLeft, right = inRight;
    for (auto _ : state)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            double l = (double) inLeft[(size_t) i] * factor, r = (double) inRight[(size_t) i] * factor;
            for (int k = 0; k < factor; ++k)
            {
                double zl = k == 0 ? l : 0.0, zr = k == 0 ? r : 0.0;
                if (stereo)
                {
                    filters.processUpFilterStereo (zl, zr);
                    filters.processDownFilterStereo (zl, zr);
                }
                else
                {
                    filters.processUpFilter (zl);
                    filters.processDownFilter (zl);
                }
                if (k == 0)
                {
                    left[(size_t) i] = (float) zl;
                    right[(size_t) i] = (float) zr;
                }
            }
        }
        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
    }
    state.SetItemsProcessed (state.iterations() * blockSize);
}

// Candidate: the same work through the channel stage's block loop. Args: factor index, stereo.
void BM_EmptyChainStage (benchmark::State& state)
{
    const bool stereo = state.range (1) != 0;
    EmptyChainStage stage;
    stage.setSampleRate (48000.0f);
    stage.setFactorIndex ((int) state.range (0));
    stage.loadCoefficients();
    timeBlocks (state, seededNoise (blockSize, 5), seededNoise (blockSize, 6), stereo, stage);
    state.SetItemsProcessed (state.iterations() * blockSize);
}

void prepare (amps_test::FakeAmpModel& model, float rate)
{
    model.setNonRealtime (true);
    model.setSampleRate (rate);
    model.setMaxBlockSize (blockSize, true);
    model.reset();
    model.activate();
}

void set (amps_test::FakeAmpModel& model, int index, float value)
{
    model.setParameter (index, value);
    model.parameterChanged (index);
}

// Baseline: the fake preamp and power amp of one channel called directly, without the shell.
void BM_StagesDirect (benchmark::State& state)
{
    const bool stereo = state.range (0) != 0;
    test_support::FakeChannelStage preamp, powerAmp;
    preamp.configure (2.0f, 1);
    timeBlocks (state, seededNoise (blockSize, 1), seededNoise (blockSize, 2), stereo, preamp, powerAmp);
    state.SetItemsProcessed (state.iterations() * blockSize);
}

// Arg 0: 0 steady (Active), 1 an on/off fade in every block, 2 a channel crossfade in every block
// (both channels run); arg 1: mono (0) or stereo (1). The fades are kept running by turning them
// round before they end: at 384 kHz the on/off fade lasts 1728 samples and is reversed every two
// blocks; at 192 kHz the crossfade lasts 8192 samples and is reversed every eight.
void BM_Shell (benchmark::State& state)
{
    const int mode = (int) state.range (0);
    const bool stereo = state.range (1) != 0;
    amps_test::FakeAmpModel model;
    prepare (model, mode == 1 ? 384000.0f : mode == 2 ? 192000.0f
                                                      : 48000.0f);
    if (mode == 2)
        set (model, amps::AmpModelShell::channelIndex, 1.0f);

    const auto inLeft = seededNoise (blockSize, 3), inRight = seededNoise (blockSize, 4);
    auto left = inLeft, right = inRight;
    long block = 0;
    for (auto _ : state)
    {
        if (mode == 1)
        {
            if (block % 2 == 0)
                set (model, amps::AmpModelShell::onBypassIndex, (block / 2) % 2 == 0 ? 0.0f : 1.0f);
        }
        else if (mode == 2 && block % 8 == 0)
            set (model, amps::AmpModelShell::channelIndex, (block / 8) % 2 == 0 ? 0.0f : 1.0f);
        ++block;
        left = inLeft;
        right = inRight;
        if (stereo)
            model.processBlockStereo (left.data(), right.data(), blockSize);
        else
            model.processBlockMono (left.data(), blockSize);
        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
    }
    state.SetItemsProcessed (state.iterations() * blockSize);
}
} // namespace

BENCHMARK (BM_OversamplingFiltersDirect)->ArgsProduct ({ { 0, 1, 2, 3 }, { 0, 1 } });
BENCHMARK (BM_EmptyChainStage)->ArgsProduct ({ { 0, 1, 2, 3 }, { 0, 1 } });
BENCHMARK (BM_StagesDirect)->Arg (0)->Arg (1);
BENCHMARK (BM_Shell)->ArgsProduct ({ { 0, 1, 2 }, { 0, 1 } });
BENCHMARK_MAIN();
