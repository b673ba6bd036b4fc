#include "dsp/convolution/ZeroLatencyConvolver.h"
#include "dsp/modules/NewAmpCabinet.h"
#include "bench/support/BenchSupport.h"

#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <utility>
#include <vector>

// The cabinet in stereo at the processor's default microphone setting, against the bare
// zero-latency convolver on the same response (the module's own share is the difference).
// Arguments: host rate in Hz, block size. Counters: CPU time per second of audio (as a share,
// mean over all blocks) and the worst single block as a share of its real-time budget. Blocks are
// timed with the thread's CPU clock, so that preemption on a loaded machine does not count as the
// block's own cost (worst_wall_share gives the wall-clock figure beside it).
namespace
{
using bench_support::seededNoise;

constexpr int signalBlocks = 64; // the input cycles through this many seeded blocks

double threadCpuSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + 1.0e-9 * (double) t.tv_nsec;
}

void prepareDefaults (dsp::NewAmpCabinet& cabinet, float rate, int blockSize)
{
    cabinet.setSampleRate (rate);
    cabinet.setMaxBlockSize (blockSize, true);
    cabinet.reset();
    // The processor's defaults: A on "Dual Tundra (2 x 12)" with "Dynamic 57", B on "Heavy Duty
    // (4 x 12)" with "Dynamic 421" angled, stereo.
    const float values[] = { 1.0f, 1.0f, 1.0f, 0.5f, 0.0f, 0.0f, 0.0f, 0.31818f, 0.0f, 0.45192f, 0.5f,
                             1.0f, 1.0f, 1.0f / 6.0f, 0.0f, 1.0f, 0.1068f, 0.0f, 0.50962f, 0.5f, 0.5f, 0.5f };
    for (int i = 0; i < dsp::NewAmpCabinet::numCabinetParameters; ++i)
        cabinet.setParameter (i, values[i]);
    cabinet.activate();
}

struct NoHook
{
    void operator()() const noexcept {}
};

/** `beforeBlock` runs before each block, outside its timing (the work of other threads). */
template <typename Process, typename Hook = NoHook>
void runBlocks (benchmark::State& state, float rate, int blockSize, Process&& process, Hook&& beforeBlock = Hook())
{
    const auto inLeft = seededNoise ((size_t) (blockSize * signalBlocks), 1);
    const auto inRight = seededNoise ((size_t) (blockSize * signalBlocks), 2);
    std::vector<float> left ((size_t) blockSize), right ((size_t) blockSize);
    // Warm up first (one second of audio): page faults and cold caches of a fresh module are not
    // the cost of a block in a running host.
    for (int i = 0; i < (int) rate / blockSize; ++i)
        process (left.data(), right.data(), blockSize);

    double worstSeconds = 0.0, worstWallSeconds = 0.0, totalSeconds = 0.0;
    std::vector<double> blockTimes;
    blockTimes.reserve (1 << 22);
    int block = 0;
    for (auto _ : state)
    {
        const size_t offset = (size_t) (block % signalBlocks) * (size_t) blockSize;
        std::copy_n (inLeft.begin() + (long) offset, blockSize, left.begin());
        std::copy_n (inRight.begin() + (long) offset, blockSize, right.begin());
        beforeBlock();
        const auto wallStart = std::chrono::steady_clock::now();
        const double cpuStart = threadCpuSeconds();
        process (left.data(), right.data(), blockSize);
        const double seconds = threadCpuSeconds() - cpuStart;
        const double wall = std::chrono::duration<double> (std::chrono::steady_clock::now() - wallStart).count();
        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
        worstSeconds = std::max (worstSeconds, seconds);
        if (blockTimes.size() < blockTimes.capacity())
            blockTimes.push_back (seconds);
        worstWallSeconds = std::max (worstWallSeconds, wall);
        totalSeconds += seconds;
        ++block;
    }
    const double blockSeconds = blockSize / (double) rate;
    state.counters["cpu_per_audio_s"] = totalSeconds / (block * blockSeconds);
    state.counters["worst_block_share"] = worstSeconds / blockSeconds;
    state.counters["worst_block_us"] = worstSeconds * 1.0e6;
    if (! blockTimes.empty())
    {
        // The 99.9th percentile separates the engines' own worst block (the long FFT) from rare
        // disturbances by the rest of the machine.
        auto p999 = blockTimes.begin() + (long) (0.999 * (double) (blockTimes.size() - 1));
        std::nth_element (blockTimes.begin(), p999, blockTimes.end());
        state.counters["p999_block_share"] = *p999 / blockSeconds;
    }
    state.counters["worst_wall_share"] = worstWallSeconds / blockSeconds;
    state.SetItemsProcessed (state.iterations() * blockSize);
}

void BM_ConvolverStereo (benchmark::State& state)
{
    const auto rate = (float) state.range (0);
    const int blockSize = (int) state.range (1);
    dsp::NewAmpCabinet cabinet; // only to build the same response
    prepareDefaults (cabinet, rate, blockSize);
    dsp::ZeroLatencyConvolver convolver;
    convolver.setSampleRate (rate);
    convolver.reset();
    convolver.load (cabinet.getHostRateResponse (0), cabinet.getHostRateResponse (1));
    runBlocks (state, rate, blockSize, [&] (float* l, float* r, int n) { convolver.processStereo (l, r, n); });
}

void BM_CabinetStereo (benchmark::State& state)
{
    const auto rate = (float) state.range (0);
    const int blockSize = (int) state.range (1);
    dsp::NewAmpCabinet cabinet;
    prepareDefaults (cabinet, rate, blockSize);
    runBlocks (state, rate, blockSize, [&] (float* l, float* r, int n) { cabinet.processBlockStereo (l, r, n); });
}

// The cabinet while its response keeps switching: microphone A's phase turns over again as soon
// as the previous switch is over, so that nearly every block runs both paths (the old response
// and the new one warming up or crossfading). The rebuild itself runs before the block, untimed,
// as the worker runs it. Against BM_CabinetStereo this is the cost of a switch.
void BM_CabinetStereoSwitching (benchmark::State& state)
{
    const auto rate = (float) state.range (0);
    const int blockSize = (int) state.range (1);
    dsp::NewAmpCabinet cabinet;
    prepareDefaults (cabinet, rate, blockSize);
    bool phase = false, rebuilt = false;
    runBlocks (
        state, rate, blockSize, [&] (float* l, float* r, int n) { cabinet.processBlockStereo (l, r, n); },
        [&] {
            // A rebuilt response is taken by the next block: the switch shows from then on.
            if (std::exchange (rebuilt, false) || cabinet.isSwitchingResponse())
                return;
            rebuilt = true;
            phase = ! phase;
            cabinet.setParameter (dsp::NewAmpCabinet::micPhaseOnAIndex, phase ? 1.0f : 0.0f);
            cabinet.parameterChanged (dsp::NewAmpCabinet::micPhaseOnAIndex);
            cabinet.runPendingRebuild();
        });
}

// One rebuild as the worker runs it. Arg 1: 0 = a position change (no set copied), 1 = a cabinet
// change (both microphones' sets copied when forced, here one).
void BM_CabinetRebuild (benchmark::State& state)
{
    const auto rate = (float) state.range (0);
    const bool changeCabinet = state.range (1) != 0;
    dsp::NewAmpCabinet cabinet;
    prepareDefaults (cabinet, rate, 512);
    int i = 0;
    for (auto _ : state)
    {
        const int index = changeCabinet ? 3 : 7;
        cabinet.setParameter (index, (i++ % 2) == 0 ? 0.25f : 0.75f);
        cabinet.parameterChanged (index);
        benchmark::DoNotOptimize (cabinet.runPendingRebuild());
    }
}
} // namespace

BENCHMARK (BM_ConvolverStereo)->ArgsProduct ({ { 44100, 48000, 96000 }, { 64, 512 } });
BENCHMARK (BM_CabinetStereo)->ArgsProduct ({ { 44100, 48000, 96000 }, { 64, 512 } });
BENCHMARK (BM_CabinetStereoSwitching)->ArgsProduct ({ { 44100, 96000 }, { 64, 512 } });
BENCHMARK (BM_CabinetRebuild)->ArgsProduct ({ { 44100, 48000, 96000, 192000 }, { 0, 1 } })->Unit (benchmark::kMicrosecond);

BENCHMARK_MAIN();
