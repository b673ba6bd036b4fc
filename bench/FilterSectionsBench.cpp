/*
 * Times filter code on 512-sample blocks of seeded noise: sections that can glide between
 * coefficient sets, a fixed-coefficient direct form as their baseline, and a one-pole high-pass
 * feeding a one-pole low-pass. The sections take their coefficients from two analogue prototypes,
 * and a gliding run swaps these each time a ramp's worth of blocks has passed. Filters are set up
 * before the timed loop and keep their state from block to block. Mono runs leave the right output
 * buffer at zero.
 */
#include "dsp/filters/ModSZBaseY.h"
#include "dsp/filters/OnePoleFilters.h"
#include "bench/support/BenchSupport.h"

#include <benchmark/benchmark.h>

#include <array>
#include <vector>

namespace
{
using bench_support::seededNoise;
using bench_support::setNsPerSample;

constexpr int blockSize = 512;
constexpr float benchRate = 44100.0f; // glides of 2048 samples: four blocks

/** Two stable prototypes of order N (poles between 100 Hz and 3 kHz) to glide between. */
template <int N>
struct Prototypes
{
    // Per set, the coefficients in ascending powers of s, element 0 being the constant term.
    std::array<double, N + 1> den[2], num[2];

    Prototypes()
    {
        // Three poles per set, so N can be at most 3; order N takes the first N.
        const double poles[2][3] = { { 100.0, 900.0, 3000.0 }, { 200.0, 1500.0, 2500.0 } };
        for (int set = 0; set < 2; ++set)
        {
            std::array<double, N + 1> d {};
            d[0] = 1.0;
            for (int p = 0; p < N; ++p)
            {
                const double tau = 1.0 / (2.0 * M_PI * poles[set][p]);
                // Multiplies the polynomial by (1 + tau s) in place. Going down from the top keeps
                // d[i - 1] at its old value until it has been used: {1, t1, 0} becomes {1, t1 +
                // t2, t1 t2}.
                for (int i = p + 1; i > 0; --i)
                    d[(size_t) i] += d[(size_t) i - 1] * tau;
            }
            den[set] = d;
            num[set] = d;
            // Scaling just the constant term gives a DC gain of 0.5 for set 0 and 1.5 for set 1,
            // while the gain at high frequencies stays 1.
            num[set][0] *= 0.5 + set;
        }
    }
};

/** Baseline: the same direct form I with fixed coefficients, no glide and no rounding; the floor
    the section's per-sample work is measured against. */
template <int N>
void BM_PlainDirectForm (benchmark::State& state)
{
    const bool stereo = state.range (0) != 0;
    std::array<double, N + 1> b {};
    std::array<double, N> a {};
    for (int k = 0; k <= N; ++k)
        b[(size_t) k] = 0.1 / (k + 1);
    // At order 3 the feedback weights are 0.3, 0.15 and 0.1; their sum of 0.55 is below 1, so the
    // output stays bounded however many blocks run.
    for (int k = 0; k < N; ++k)
        a[(size_t) k] = -0.3 / (k + 1);
    // Each history holds the last N inputs, then the last N outputs, newest first in both halves.
    std::array<double, 2 * N> hl {}, hr {};
    const auto inL = seededNoise (blockSize, 1), inR = seededNoise (blockSize, 2);
    std::vector<float> left (blockSize), right (blockSize);
    auto step = [&] (double x, std::array<double, 2 * N>& h) {
        double y = b[0] * x;
        for (int k = 1; k <= N; ++k)
            y += b[(size_t) k] * h[(size_t) k - 1] - a[(size_t) k - 1] * h[(size_t) (N + k - 1)];
        // Shifts from the oldest entry down so that no value is overwritten before it is moved; at
        // order 1 there is nothing to shift.
        for (int k = N - 1; k > 0; --k)
        {
            h[(size_t) k] = h[(size_t) k - 1];
            h[(size_t) (N + k)] = h[(size_t) (N + k - 1)];
        }
        h[0] = x;
        h[N] = y;
        return y;
    };
    for (auto _ : state)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            left[(size_t) i] = (float) step (inL[(size_t) i], hl);
            if (stereo)
                right[(size_t) i] = (float) step (inR[(size_t) i], hr);
        }
        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
    }
    // The count is in frames, so a stereo figure covers the work on both channels.
    setNsPerSample (state, blockSize);
}

/** Args: stereo (0/1), gliding (0: steady coefficients, 1: a new set every glide length). */
template <typename Section>
void BM_Section (benchmark::State& state)
{
    constexpr int N = Section::filterOrder;
    const bool stereo = state.range (0) != 0;
    const bool gliding = state.range (1) != 0;
    const Prototypes<N> prototypes;
    Section section;
    section.setSampleRate (benchRate);
    section.setAnalogCoefficients (prototypes.den[0].data(), prototypes.num[0].data());
    // 2048 / 512 gives 4. The ramp must last at least one block, or this would be 0 and the modulo
    // below would divide by zero.
    const int blocksPerGlide = section.getRampLength() / blockSize;
    const auto inL = seededNoise (blockSize, 1), inR = seededNoise (blockSize, 2);
    std::vector<float> left (blockSize), right (blockSize);
    int block = 0;
    for (auto _ : state)
    {
        if (gliding && block % blocksPerGlide == 0)
        {
            // Blocks 0 to 3 use set 0, 4 to 7 set 1, 8 to 11 set 0 again. Set 0 is already loaded
            // before the loop, so the first real change comes at block 4.
            const int set = (block / blocksPerGlide) % 2;
            section.setAnalogCoefficients (prototypes.den[set].data(), prototypes.num[set].data());
        }
        ++block;
        section.startRamp();
        if (stereo)
            for (int i = 0; i < blockSize; ++i)
            {
                double l = inL[(size_t) i], r = inR[(size_t) i];
                section.processSampleStereo (l, r);
                left[(size_t) i] = (float) l;
                right[(size_t) i] = (float) r;
            }
        else
            for (int i = 0; i < blockSize; ++i)
            {
                double x = inL[(size_t) i];
                section.processSample (x);
                left[(size_t) i] = (float) x;
            }
        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
    }
    setNsPerSample (state, blockSize);
}

/** The pair the amplifier stages and the output filter run: high-pass then low-pass. Arg: stereo. */
void BM_OnePolePair (benchmark::State& state)
{
    const bool stereo = state.range (0) != 0;
    dsp::OnePoleHighpass hp;
    dsp::OnePoleLowpass lp;
    // The casts give both list elements one type, without which the loop could not deduce the
    // list.
    for (dsp::OnePoleFilter* f : { (dsp::OnePoleFilter*) &hp, (dsp::OnePoleFilter*) &lp })
        f->setSampleRate (benchRate);
    hp.setCutoff (10.0f);
    lp.setCutoff (12000.0f);
    hp.update();
    lp.update();
    const auto inL = seededNoise (blockSize, 1), inR = seededNoise (blockSize, 2);
    std::vector<float> left (blockSize), right (blockSize);
    for (auto _ : state)
    {
        if (stereo)
            for (int i = 0; i < blockSize; ++i)
            {
                double l = inL[(size_t) i], r = inR[(size_t) i];
                hp.processSampleStereo (l, r);
                lp.processSampleStereo (l, r);
                left[(size_t) i] = (float) l;
                right[(size_t) i] = (float) r;
            }
        else
            for (int i = 0; i < blockSize; ++i)
            {
                double x = inL[(size_t) i];
                hp.processSample (x);
                lp.processSample (x);
                left[(size_t) i] = (float) x;
            }
        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
    }
    setNsPerSample (state, blockSize);
}
} // namespace

BENCHMARK_TEMPLATE (BM_PlainDirectForm, 1)->ArgNames ({ "stereo" })->Arg (0)->Arg (1);
BENCHMARK_TEMPLATE (BM_PlainDirectForm, 2)->ArgNames ({ "stereo" })->Arg (0)->Arg (1);
BENCHMARK_TEMPLATE (BM_PlainDirectForm, 3)->ArgNames ({ "stereo" })->Arg (0)->Arg (1);
BENCHMARK_TEMPLATE (BM_Section, dsp::ModSZBase1y)->ArgNames ({ "stereo", "gliding" })->ArgsProduct ({ { 0, 1 }, { 0, 1 } });
BENCHMARK_TEMPLATE (BM_Section, dsp::ModSZBase2y)->ArgNames ({ "stereo", "gliding" })->ArgsProduct ({ { 0, 1 }, { 0, 1 } });
BENCHMARK_TEMPLATE (BM_Section, dsp::ModSZBase3y)->ArgNames ({ "stereo", "gliding" })->ArgsProduct ({ { 0, 1 }, { 0, 1 } });
BENCHMARK (BM_OnePolePair)->ArgNames ({ "stereo" })->Arg (0)->Arg (1);
BENCHMARK_MAIN();
