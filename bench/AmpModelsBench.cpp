// The amplifier models at 48 kHz: each channel, mono and stereo, at 1x, 2x, 4x and 8x, in 64- and
// 512-sample blocks, and at 1x with "Gain" and "Master" falling. The figure that matters is
// cpuPerAudioSecond: CPU seconds spent per second of audio processed (0.07 is 7 % of one core).
// Baseline: the MZK60's channel-1 stages driven directly, without the model shell around them.
//
// A model joins the table with one registerModel<Model> ("NAME") line in main().
#include "amps/common/TubeTableHandover.h"
#include "amps/mzbl/MZBL.h"
#include "amps/mzk60/MZK60.h"
#include "amps/mzsq/MZSQ.h"
#include "bench/support/BenchSupport.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace
{
constexpr float sampleRate = 48000.0f;

/** A -20 dBFS 220 Hz sine with a little seeded noise: a guitar-level signal that keeps every
    stage out of its quiet corner. */
std::vector<float> guitarLevelBlock (int numSamples, unsigned seed)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> noise (-0.01f, 0.01f);
    std::vector<float> x ((size_t) numSamples);
    for (int i = 0; i < numSamples; ++i)
        x[(size_t) i] = 0.1f * (float) std::sin (2.0 * M_PI * 220.0 * i / sampleRate) + noise (rng);
    return x;
}

void reportAudioTime (benchmark::State& state, int blockSize)
{
    const double audioSeconds = (double) state.iterations() * blockSize / sampleRate;
    state.counters["cpuPerAudioSecond"] = benchmark::Counter (audioSeconds, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed (state.iterations() * blockSize);
}

/** Args: channel (0, 1), stereo (0, 1), factor index (0..3), block size. */
template <typename Model>
void runModel (benchmark::State& state)
{
    const int channel = (int) state.range (0);
    const bool stereo = state.range (1) != 0;
    const int factorIndex = (int) state.range (2);
    const int blockSize = (int) state.range (3);

    Model model;
    model.setNonRealtime (true);
    model.setSampleRate (sampleRate);
    model.setMaxBlockSize (blockSize, true);
    model.setParameter (amps::AmpModelShell::channelIndex, (float) channel);
    model.setParameter (amps::AmpModelShell::oversamplingIndex, (float) factorIndex / 3.0f);
    model.reset();
    model.activate();

    const auto inLeft = guitarLevelBlock (blockSize, 11), inRight = guitarLevelBlock (blockSize, 12);
    auto left = inLeft, right = inRight;
    for (int i = 0; i < 16; ++i) // past the first blocks' knob glides
        model.processBlockStereo (left.data(), right.data(), blockSize);

    bench_support::timeBlocks (state, inLeft, inRight, stereo, model);
    reportAudioTime (state, blockSize);
}

/** The same model and signal with "Gain" and "Master" falling nearly all the time: both are cut
    from 0.9 to 0.1 and fall along their line for 0.28 s, put back up after 0.25 s. Each falling
    block recomputes both knobs' coefficients at its start. Args: channel, stereo, block size. */
template <typename Model>
void runModelWithFallingKnobs (benchmark::State& state)
{
    const int channel = (int) state.range (0);
    const bool stereo = state.range (1) != 0;
    const int blockSize = (int) state.range (2);
    Model model;
    model.setNonRealtime (true);
    model.setSampleRate (sampleRate);
    model.setMaxBlockSize (blockSize, true);
    model.setParameter (amps::AmpModelShell::channelIndex, (float) channel);
    model.reset();
    model.activate();
    const auto inLeft = guitarLevelBlock (blockSize, 11), inRight = guitarLevelBlock (blockSize, 12);
    auto left = inLeft, right = inRight;
    const int period = (int) (0.25f * sampleRate) / blockSize;
    auto set = [&model] (float value) {
        for (int index : { (int) amps::AmpModelShell::gainIndex, (int) amps::AmpModelShell::masterIndex })
        {
            model.setParameter (index, value);
            model.parameterChanged (index);
        }
    };
    int block = 0;
    for (auto _ : state)
    {
        if (block % period == 0)
            set (0.9f); // up at once
        else if (block % period == 1)
            set (0.1f); // then down along the line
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
    reportAudioTime (state, blockSize);
}

template <typename Model>
void registerModel (const char* name)
{
    benchmark::RegisterBenchmark ((std::string ("BM_") + name).c_str(), runModel<Model>)
        ->ArgNames ({ "channel", "stereo", "factorIndex", "block" })
        ->ArgsProduct ({ { 0, 1 }, { 0, 1 }, { 0, 1, 2, 3 }, { 64, 512 } })
        ->Unit (benchmark::kMicrosecond);
    benchmark::RegisterBenchmark ((std::string ("BM_") + name + "FallingKnobs").c_str(), runModelWithFallingKnobs<Model>)
        ->ArgNames ({ "channel", "stereo", "block" })
        ->ArgsProduct ({ { 0, 1 }, { 1 }, { 64, 512 } })
        ->Unit (benchmark::kMicrosecond);
}

/** Baseline: the MZK60's channel-1 preamp and power amp called directly. Args: stereo, factor. */
void BM_MZK60Ch1StagesOnly (benchmark::State& state)
{
    const bool stereo = state.range (0) != 0;
    const int factorIndex = (int) state.range (1);
    constexpr int blockSize = 512;

    amps::MZK60Ch1Preamp preamp;
    amps::MZK60Ch1PowerAmp powerAmp;
    amps::handTable (preamp.tubeReader1, amps::tubetables::mzk60Ch1PreampTube1);
    amps::handTable (preamp.tubeReader2, amps::tubetables::mzk60Ch1PreampTube2);
    amps::handTable (powerAmp.vinVcReader, amps::tubetables::mzk60Ch1PowerStage);
    amps::handTable (powerAmp.powerTube, amps::tubetables::mzk60PowerTube);
    // The model's default knobs.
    preamp.setGain (0.5f);
    preamp.setLow (0.5f);
    preamp.setMid (0.5f);
    preamp.setHigh (0.5f);
    powerAmp.setMaster (0.5f);
    powerAmp.setBias (0.5f);
    powerAmp.setSag (0.0f);
    preamp.setFactorIndex (factorIndex);
    powerAmp.setFactorIndex (factorIndex);
    preamp.setSampleRate (sampleRate);
    powerAmp.setSampleRate (sampleRate);
    preamp.reinitialise();
    powerAmp.reinitialise();

    bench_support::timeBlocks (state, guitarLevelBlock (blockSize, 11), guitarLevelBlock (blockSize, 12), stereo, preamp,
                               powerAmp);
    reportAudioTime (state, blockSize);
}
BENCHMARK (BM_MZK60Ch1StagesOnly)->ArgNames ({ "stereo", "factorIndex" })->ArgsProduct ({ { 0, 1 }, { 0, 1, 2, 3 } })->Unit (benchmark::kMicrosecond);
} // namespace

int main (int argc, char** argv)
{
    registerModel<amps::MZK60> ("MZK60");
    registerModel<amps::MZSQ> ("MZSQ");
    registerModel<amps::MZBL> ("MZBL");

    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
