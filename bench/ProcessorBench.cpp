#include "dsp/tubes/Tube2FamilyTables.h"
#include "processor/BrumvaleVistrelAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

// The whole processor chain, stereo in and out, driven as a host drives it (real-time mode,
// heavy work on the worker). Candidate: the chain at a setting; baseline: the same processor with
// every module switched off (routing, gains and the limiter's delay only), so the difference is
// the modules' share. Counters: CPU time per second of audio as a share of one core (mean over
// all blocks, thread CPU clock, so preemption on a loaded machine does not count) and the worst
// single block as a share of its real-time budget.
//
// Measured on the 15-core build machine (medians of three runs, shares of one core): every module
// off 0.04 % (512-sample blocks) to 0.16 % (32); the default chain 1.2-1.4 % at 44.1/48 kHz and
// 2.8-3.1 % at 96 kHz for every block size; at 48 kHz / 512 with the default setting per model
// (A, B, C) 0.8 / 1.2 / 1.4 % at 1x, 2.0 / 2.8 / 3.1 % at 2x, 3.9 / 5.2 / 5.7 % at 4x and
// 8.3 / 9.7 / 11.2 % at 8x. The worst block stays under 30 % of its budget at 512 samples; at 32
// samples single blocks reach 40-100 % where a partition of the convolution engines is
// transformed within one host block.
namespace
{
constexpr int signalSeconds = 2;

double threadCpuSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + 1.0e-9 * (double) t.tv_nsec;
}

/** Decaying harmonic plucks restarted every quarter second, seeded phases: guitar-like input. */
std::vector<float> pluckedInput (double rate, unsigned seed)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<double> phase (0.0, 2.0 * M_PI);
    const int n = (int) (signalSeconds * rate);
    std::vector<float> x ((size_t) n);
    double phases[6];
    for (int i = 0; i < n; ++i)
    {
        const double t = std::fmod (i / rate, 0.25);
        if (i % (int) (0.25 * rate) == 0)
            for (auto& p : phases)
                p = phase (rng);
        double v = 0.0;
        for (int k = 1; k <= 6; ++k)
            v += std::sin (2.0 * M_PI * 82.4 * k * t + phases[k - 1]) * std::exp (-t * 5.0 * k) / k;
        x[(size_t) i] = (float) (0.3 * v);
    }
    return x;
}

enum Setting : int
{
    defaultSetting = -1,
    everythingOff = -2
    // 0, 1, 2: the default setting with that amplifier model
};

/** The "Stereo" choice of the input routing: both inputs through their own amplifier channel. */
constexpr float stereoInput = 1.0f;

std::unique_ptr<processor::BrumvaleVistrelAudioProcessor> makeProcessor (double rate, int blockSize, int setting,
                                                                         int factorIndex, float inputChannel)
{
    auto p = std::make_unique<processor::BrumvaleVistrelAudioProcessor>();
    // Stereo in and out, as a host with a stereo track connects it (the "Stereo" routing needs
    // two inputs).
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::stereo());
    layout.outputBuses.add (juce::AudioChannelSet::stereo());
    p->setBusesLayout (layout);
    p->setRateAndBufferSizeDetails (rate, blockSize);
    p->prepareToPlay (rate, blockSize);
    auto set = [&] (int index, float v) { p->parameter (index).setValueNotifyingHost (v); };
    namespace param = processor::param;
    if (setting >= 0)
        set (param::ampType, (float) setting / 2.0f);
    if (factorIndex >= 0)
        set (param::oversampling, (float) factorIndex / 3.0f);
    if (inputChannel >= 0.0f)
        set (param::inputChannel, inputChannel);
    if (setting == everythingOff)
        for (int index : { param::gateOn, param::ampOn, param::cabOnA, param::cabOnB, param::stereoCabIrOn,
                           param::outputFilterOn, param::limiterOn })
            set (index, 0.0f);
    return p;
}

/** inputChannel: the normalised routing value, or -1 for the default ("Input L"). */
void runChain (benchmark::State& state, int setting, int factorIndex, float inputChannel = -1.0f)
{
    const double rate = (double) state.range (0);
    const int blockSize = (int) state.range (1);
    auto p = makeProcessor (rate, blockSize, setting, factorIndex, inputChannel);
    const auto left = pluckedInput (rate, 1), right = pluckedInput (rate, 2);
    const int length = (int) left.size();
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    int position = 0;
    auto processOne = [&] {
        if (position + blockSize > length)
            position = 0;
        buffer.copyFrom (0, 0, left.data() + position, blockSize);
        buffer.copyFrom (1, 0, right.data() + position, blockSize);
        position += blockSize;
        p->processBlock (buffer, midi);
    };

    // One second of audio first: the switch, fades and warm-ups the setting asked for, and cold
    // caches, are not the steady cost.
    for (int i = 0; i < (int) (rate / blockSize); ++i)
        processOne();
    p->waitForPendingWork();

    const double budget = blockSize / rate;
    double cpu = 0.0, worst = 0.0;
    long blocks = 0;
    for (auto _ : state)
    {
        const double start = threadCpuSeconds();
        processOne();
        const double used = threadCpuSeconds() - start;
        cpu += used;
        worst = std::max (worst, used / budget);
        ++blocks;
        benchmark::DoNotOptimize (buffer.getReadPointer (0)[0]);
    }
    state.counters["cpu_share"] = cpu / (blocks * budget);
    state.counters["worst_block_share"] = worst;
    // The two-axis tube tables materialised for the rate families in use, shared in the process.
    state.counters["shared_table_MB"] = (double) dsp::Tube2FamilyTables::bytesInUse() / 1.0e6;
}

void BM_DefaultChain (benchmark::State& state) { runChain (state, defaultSetting, -1); }
void BM_EverythingOff (benchmark::State& state) { runChain (state, everythingOff, -1); }

/** Arguments: rate, block size, model (0 A, 1 B, 2 C), oversampling factor index (0..3). */
void BM_ModelAndFactor (benchmark::State& state)
{
    runChain (state, (int) state.range (2), (int) state.range (3));
}

// The two speed goals of the amplifier work, as named rows (CPU share at 48 kHz):
// - the default chain (MZBL channel 2, 1x, both microphones) in 64-sample blocks;
// - MZBL with a stereo input ("Stereo" routing: two amplifier channels) at 8x in 512-sample
//   blocks.
// Against the build before the shared family tables, the stage pipeline and the side-by-side
// stages (this program built from both trees, pinned, 5 to 7 paired rounds, median of the
// per-pair ratios, four sessions on the shared machine): default chain 0.56 to 0.68, stereo input
// at 8x 0.55 to 0.64 (0.070 to 0.080 of a core), default routing at 8x 0.52 to 0.62.
void BM_GoalDefaultChain1x64 (benchmark::State& state) { runChain (state, defaultSetting, -1); }
void BM_GoalMZBLStereoInput8x512 (benchmark::State& state) { runChain (state, 2, 3, stereoInput); }
void BM_GoalMZBLDefaultRouting8x512 (benchmark::State& state) { runChain (state, 2, 3); }
} // namespace

BENCHMARK (BM_EverythingOff)->ArgsProduct ({ { 44100, 48000, 96000 }, { 32, 64, 512 } })->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_DefaultChain)->ArgsProduct ({ { 44100, 48000, 96000 }, { 32, 64, 512 } })->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_GoalDefaultChain1x64)->Args ({ 48000, 64 })->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_GoalMZBLStereoInput8x512)->Args ({ 48000, 512 })->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_GoalMZBLDefaultRouting8x512)->Args ({ 48000, 512 })->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_ModelAndFactor)->ArgsProduct ({ { 48000 }, { 512 }, { 0, 1, 2 }, { 0, 1, 2, 3 } })->Unit (benchmark::kMicrosecond);

BENCHMARK_MAIN();
