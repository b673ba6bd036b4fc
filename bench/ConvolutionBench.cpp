#include "dsp/convolution/PartitionedConvolver.h"
#include "dsp/convolution/RealFft.h"
#include "dsp/convolution/ZeroLatencyConvolver.h"
#include "bench/support/BenchSupport.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>
#include <kiss_fftr.h>
#include <zita-convolver.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <sched.h>
#include <thread>
#include <vector>

/*  Cost of the zero-latency split convolution and of the FFT choice behind it.

    BM_BlockWork/<backend>/<N>: one engine block of N points: forward transform of the input
    block, 7 spectrum products, the 7-term sum, inverse transform.
      backend 0: the engine itself (PartitionedConvolver, N/2 samples through processMono = one
                 block): FFTW r2c/c2r, spectra converted to the split layout (real parts, then
                 imaginary parts) for the products and the sum
      backend 1: FFTW r2r halfcomplex, the packed N-float real layout (imaginary parts reversed)
      backend 2: FFTW r2c/c2r with interleaved complex products (the engine's first version)
      backend 3: KissFFT kiss_fftr/kiss_fftri, interleaved complex products
      backend 4: FFTW split-array r2c/c2r (guru interface), split products without conversion
    BM_SplitLayout/<rate>/<channels>/<block>: the layout with a 64h-sample response, per host block.
    BM_SplitLayoutWorstBlock/<rate>/<channels>/<block>: the dearest block of the period in which
      the long engine's block falls (median over periods per phase, then the largest phase),
      in microseconds and as a share of the block's time budget at that rate.
    BM_ZitaConvolver/<rate>/<channels>/<block>: zita-convolver on the same response length and
      host block, with one partition size equal to the block (quantum = smallest = largest
      partition; zita's smallest partition is 64, so 32-sample blocks are not compared): all its
      work runs in the calling thread, as ours does. Its latency is one block, not zero.
      Zita's usual set-up with partitions growing to 8192 moves the larger ones to its own
      threads; in a loop that runs faster than real time those threads fall behind and zita stops
      convolving unless every call waits for them, and then the thread hand-off per block
      dominates, so that form is not timed here. */

namespace
{
using bench_support::seededNoise;

constexpr int partitions = 7;

/** A decaying noise response of `length` samples, like a cabinet's. */
std::vector<float> seededResponse (int length, unsigned seed)
{
    auto ir = seededNoise ((size_t) length, seed, 1.0f);
    for (int i = 0; i < length; ++i)
        ir[(size_t) i] *= 0.3f * std::exp (-6.0f * (float) i / (float) length);
    return ir;
}

// ---- FFT layouts -------------------------------------------------------------------------

struct BlockBuffers
{
    explicit BlockBuffers (int n, int stride)
        : input ((size_t) n), time ((size_t) n), spectrum ((size_t) stride), sum ((size_t) stride),
          segments ((size_t) (partitions * stride)), ring ((size_t) (partitions * stride))
    {
        auto noise = seededNoise ((size_t) n / 2, 1);
        std::copy (noise.begin(), noise.end(), input.get());
        auto seg = seededNoise ((size_t) (partitions * stride), 2);
        std::copy (seg.begin(), seg.end(), segments.get());
    }
    dsp::AlignedFloats input, time, spectrum, sum, segments, ring;
};

void sumTerms (const float* ring, int stride, int floats, float* sum)
{
    for (int j = 0; j < floats; ++j)
        sum[j] = ring[j];
    for (int k = 1; k < partitions; ++k)
        for (int j = 0; j < floats; ++j)
            sum[j] += ring[k * stride + j];
}

void multiplyHalfcomplex (const float* __restrict x, const float* __restrict h, float* __restrict out, int n)
{
    const int half = n / 2;
    out[0] = x[0] * h[0];
    out[half] = x[half] * h[half];
    for (int k = 1; k < half; ++k)
    {
        const float xr = x[k], xi = x[n - k], hr = h[k], hi = h[n - k];
        out[k] = xr * hr - xi * hi;
        out[n - k] = xr * hi + hr * xi;
    }
}

void multiplyInterleaved (const float* __restrict x, const float* __restrict h, float* __restrict out, int n)
{
    const int half = n / 2;
    for (int k = 0; k < half; k += 2)
    {
        const float* __restrict a = x + 2 * k;
        const float* __restrict b = h + 2 * k;
        float* __restrict o = out + 2 * k;
        o[0] = a[0] * b[0] - a[1] * b[1];
        o[1] = a[0] * b[1] + b[0] * a[1];
        o[2] = a[2] * b[2] - a[3] * b[3];
        o[3] = a[2] * b[3] + b[2] * a[3];
    }
    out[2 * half] = x[2 * half] * h[2 * half] - x[2 * half + 1] * h[2 * half + 1];
    out[2 * half + 1] = x[2 * half] * h[2 * half + 1] + h[2 * half] * x[2 * half + 1];
}

void BM_BlockWork (benchmark::State& state)
{
    const int backend = (int) state.range (0);
    const int n = (int) state.range (1);
    const int stride = dsp::RealFft::alignedStride (n + 2);
    BlockBuffers b (n, stride);
    dsp::RealFft fft (n); // FFTW's planner mutex and shared plans, as the engine uses them
    dsp::PartitionedConvolver engine (partitions, n, 32);
    const auto response = seededNoise ((size_t) (partitions * n / 2), 7);
    engine.loadIrA (response.data(), 0);
    engine.commitIr();

    fftwf_plan r2hc = nullptr, hc2r = nullptr;
    kiss_fftr_cfg kissForward = nullptr, kissInverse = nullptr;
    if (backend == 1)
    {
        r2hc = fftwf_plan_r2r_1d (n, b.time.get(), b.spectrum.get(), FFTW_R2HC, FFTW_ESTIMATE);
        hc2r = fftwf_plan_r2r_1d (n, b.sum.get(), b.time.get(), FFTW_HC2R, FFTW_ESTIMATE | FFTW_DESTROY_INPUT);
    }
    fftwf_plan splitForward = nullptr, splitInverse = nullptr;
    const int half = n / 2;
    const int imagOffset = dsp::RealFft::alignedStride (half + 1);
    dsp::AlignedFloats splitSpectrum ((size_t) (2 * imagOffset)), splitSum ((size_t) (2 * imagOffset));
    dsp::AlignedFloats splitSegments ((size_t) (partitions * 2 * imagOffset)), splitRing ((size_t) (partitions * 2 * imagOffset));
    if (backend == 4)
    {
        fftw_iodim dim { n, 1, 1 };
        splitForward = fftwf_plan_guru_split_dft_r2c (1, &dim, 0, nullptr, b.time.get(), splitSpectrum.get(),
                                                      splitSpectrum.get() + imagOffset, FFTW_ESTIMATE);
        splitInverse = fftwf_plan_guru_split_dft_c2r (1, &dim, 0, nullptr, splitSum.get(), splitSum.get() + imagOffset,
                                                      b.time.get(), FFTW_ESTIMATE | FFTW_DESTROY_INPUT);
    }
    if (backend == 3)
    {
        kissForward = kiss_fftr_alloc (n, 0, nullptr, nullptr);
        kissInverse = kiss_fftr_alloc (n, 1, nullptr, nullptr);
    }

    for (auto _ : state)
    {
        std::copy (b.input.get(), b.input.get() + n, b.time.get());
        switch (backend)
        {
            case 0:
                engine.processMono (b.input.get(), b.time.get(), n / 2);
                break;
            case 1:
                fftwf_execute_r2r (r2hc, b.time.get(), b.spectrum.get());
                for (int s = 0; s < partitions; ++s)
                    multiplyHalfcomplex (b.spectrum.get(), b.segments.get() + s * stride, b.ring.get() + s * stride, n);
                sumTerms (b.ring.get(), stride, n, b.sum.get());
                fftwf_execute_r2r (hc2r, b.sum.get(), b.time.get());
                break;
            case 2:
                fft.forward (b.time.get(), b.spectrum.get());
                for (int s = 0; s < partitions; ++s)
                    multiplyInterleaved (b.spectrum.get(), b.segments.get() + s * stride, b.ring.get() + s * stride, n);
                sumTerms (b.ring.get(), stride, n + 2, b.sum.get());
                fft.inverseUnscaled (b.sum.get(), b.time.get());
                break;
            case 4:
            {
                fftwf_execute_split_dft_r2c (splitForward, b.time.get(), splitSpectrum.get(), splitSpectrum.get() + imagOffset);
                const int bins = half + 1;
                const float* __restrict xr = splitSpectrum.get();
                const float* __restrict xi = splitSpectrum.get() + imagOffset;
                for (int s = 0; s < partitions; ++s)
                {
                    const float* __restrict hr = splitSegments.get() + s * 2 * imagOffset;
                    const float* __restrict hi = hr + imagOffset;
                    float* __restrict outr = splitRing.get() + s * 2 * imagOffset;
                    float* __restrict outi = outr + imagOffset;
                    for (int k = 0; k < bins; ++k)
                    {
                        outr[k] = xr[k] * hr[k] - xi[k] * hi[k];
                        outi[k] = xr[k] * hi[k] + hr[k] * xi[k];
                    }
                }
                sumTerms (splitRing.get(), 2 * imagOffset, 2 * imagOffset, splitSum.get());
                fftwf_execute_split_dft_c2r (splitInverse, splitSum.get(), splitSum.get() + imagOffset, b.time.get());
                break;
            }
            default:
                kiss_fftr (kissForward, b.time.get(), reinterpret_cast<kiss_fft_cpx*> (b.spectrum.get()));
                for (int s = 0; s < partitions; ++s)
                    multiplyInterleaved (b.spectrum.get(), b.segments.get() + s * stride, b.ring.get() + s * stride, n);
                sumTerms (b.ring.get(), stride, n + 2, b.sum.get());
                kiss_fftri (kissInverse, reinterpret_cast<const kiss_fft_cpx*> (b.sum.get()), b.time.get());
                break;
        }
        benchmark::DoNotOptimize (b.time.get());
        benchmark::ClobberMemory();
    }

    if (r2hc != nullptr)
    {
        fftwf_destroy_plan (r2hc);
        fftwf_destroy_plan (hc2r);
    }
    if (splitForward != nullptr)
    {
        fftwf_destroy_plan (splitForward);
        fftwf_destroy_plan (splitInverse);
    }
    kiss_fftr_free (kissForward);
    kiss_fftr_free (kissInverse);
}

// ---- Split layout --------------------------------------------------------------------------

struct LayoutRig
{
    LayoutRig (double rate, int channels, int blockSize) : stereo (channels == 2), block (blockSize)
    {
        conv.setSampleRate (rate);
        conv.reset();
        const int length = conv.getIrLength();
        const auto irA = seededResponse (length, 3), irB = seededResponse (length, 4);
        conv.load (irA.data(), irB.data());
        inputL = seededNoise (inputLength, 5);
        inputR = seededNoise (inputLength, 6);
        left.resize ((size_t) block);
        right.resize ((size_t) block);
    }

    void runBlock()
    {
        std::copy (inputL.begin() + (long) pos, inputL.begin() + (long) (pos + (size_t) block), left.begin());
        if (stereo)
        {
            std::copy (inputR.begin() + (long) pos, inputR.begin() + (long) (pos + (size_t) block), right.begin());
            conv.processStereo (left.data(), right.data(), block);
        }
        else
            conv.processMono (left.data(), block);
        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
        pos = (pos + (size_t) block) % inputLength;
    }

    static constexpr size_t inputLength = 1 << 15;
    dsp::ZeroLatencyConvolver conv;
    bool stereo;
    int block;
    std::vector<float> inputL, inputR, left, right;
    size_t pos = 0;
};

void setPerSampleCounters (benchmark::State& state, int block, int channels)
{
    state.SetItemsProcessed (state.iterations() * block * channels);
    state.counters["per_sample_ch"] = benchmark::Counter ((double) state.iterations() * block * channels,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_SplitLayout (benchmark::State& state)
{
    const double rate = (double) state.range (0);
    const int channels = (int) state.range (1), block = (int) state.range (2);
    LayoutRig rig (rate, channels, block);
    for (auto _ : state)
        rig.runBlock();
    setPerSampleCounters (state, block, channels);
}

void BM_SplitLayoutWorstBlock (benchmark::State& state)
{
    const double rate = (double) state.range (0);
    const int channels = (int) state.range (1), block = (int) state.range (2);
    LayoutRig rig (rate, channels, block);
    // The long engine's hop (8h) is the period of the block pattern.
    const int period = 8 * rig.conv.getHeadTaps() / block;
    std::vector<std::vector<double>> times ((size_t) period);
    for (int i = 0; i < period * 8; ++i) // warm up
        rig.runBlock();

    int phase = 0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        rig.runBlock();
        const auto stop = std::chrono::steady_clock::now();
        times[(size_t) phase].push_back (std::chrono::duration<double, std::micro> (stop - start).count());
        phase = (phase + 1) % period;
    }

    double worst = 0.0;
    for (auto& t : times)
    {
        if (t.empty())
            continue;
        std::nth_element (t.begin(), t.begin() + (long) t.size() / 2, t.end());
        worst = std::max (worst, t[t.size() / 2]);
    }
    const double budget = 1e6 * block / rate;
    state.counters["worst_block_us"] = worst;
    state.counters["budget_us"] = budget;
    state.counters["worst_share_pct"] = 100.0 * worst / budget;
}

// ---- zita-convolver ------------------------------------------------------------------------

void BM_ZitaConvolver (benchmark::State& state)
{
    const double rate = (double) state.range (0);
    const int channels = (int) state.range (1), block = (int) state.range (2);
    const int length = 64 * dsp::ZeroLatencyConvolver::headTapsForRate (rate);
    const auto irA = seededResponse (length, 3), irB = seededResponse (length, 4);

    Convproc conv;
    const int minPart = std::max ((int) Convproc::MINPART, block);
    if (conv.configure ((uint32_t) channels, (uint32_t) channels, (uint32_t) length, (uint32_t) block,
                        (uint32_t) minPart, (uint32_t) minPart, 0.0f)
        != 0)
    {
        state.SkipWithError ("configure failed");
        return;
    }
    conv.impdata_create (0, 0, 1, const_cast<float*> (irA.data()), 0, length);
    if (channels == 2)
        conv.impdata_create (1, 1, 1, const_cast<float*> (irB.data()), 0, length);
    if (conv.start_process (0, SCHED_OTHER) != 0)
    {
        state.SkipWithError ("start_process failed");
        return;
    }

    const auto inputL = seededNoise (1 << 15, 5), inputR = seededNoise (1 << 15, 6);
    size_t pos = 0;
    float sink = 0.0f;
    for (auto _ : state)
    {
        std::copy (inputL.begin() + (long) pos, inputL.begin() + (long) pos + block, conv.inpdata (0));
        if (channels == 2)
            std::copy (inputR.begin() + (long) pos, inputR.begin() + (long) pos + block, conv.inpdata (1));
        conv.process (false);
        sink += conv.outdata (0)[0];
        pos = (pos + (size_t) block) % inputL.size();
    }
    benchmark::DoNotOptimize (sink);
    setPerSampleCounters (state, block, channels);

    conv.stop_process();
    while (! conv.check_stop())
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    conv.cleanup();
}

const std::vector<std::vector<int64_t>> layoutArgs { { 48000, 96000 }, { 1, 2 }, { 32, 64, 512 } };
} // namespace

BENCHMARK (BM_BlockWork)->ArgsProduct ({ { 0, 1, 2, 3, 4 }, { 128, 256, 1024, 2048 } });
BENCHMARK (BM_SplitLayout)->ArgsProduct (layoutArgs)->MeasureProcessCPUTime();
BENCHMARK (BM_ZitaConvolver)->ArgsProduct ({ { 48000, 96000 }, { 1, 2 }, { 64, 512 } })->MeasureProcessCPUTime();
BENCHMARK (BM_SplitLayoutWorstBlock)->ArgsProduct ({ { 48000, 96000 }, { 1, 2 }, { 32, 64 } })->Iterations (64000);

BENCHMARK_MAIN();
