/*
 * Times the up and down filters of an oversampler against a plain 14th-order direct form that runs
 * the same coefficients. Each host sample is scaled by the factor and followed by factor - 1 zero
 * frames; every frame passes the up filter, then the down filter, and only the first result is
 * stored. Both loops use the same seeded noise and the same setup helper, and filter histories
 * carry over from block to block.
 */
#include "dsp/oversampling/OversamplingBase2.h"
#include "bench/support/BenchSupport.h"

#include <benchmark/benchmark.h>

#include <array>
#include <vector>

namespace
{
using bench_support::seededNoise;
using bench_support::setNsPerSample;

constexpr int blockSize = 512;
constexpr float hostRate = 44100.0f;

/** Baseline: the plain direct form I, histories shifted per sample and everything summed in
    double in one chain. */
struct PlainHistory
{
    // Newest first. y[13] is the oldest output the filter reads; y[14] stays zero.
    std::array<double, 15> x {}, y {};
};

struct DoubleSumFilter
{
    explicit DoubleSumFilter (const dsp::OversamplingFilter& f) : b (f.getNumerator()), a (f.getDenominator()) {}

    double process (double in, PlainHistory& h) const noexcept
    {
        for (int k = 14; k > 0; --k)
            h.x[(size_t) k] = h.x[(size_t) k - 1];
        h.x[0] = in;
        // Adds the two inputs that share a coefficient before multiplying: k pairs with 14 - k and
        // 7 stands alone, which takes 8 multiplications instead of 15. This holds only for a
        // symmetric numerator, b[k] == b[14 - k].
        double y = b[0] * (h.x[0] + h.x[14]);
        for (size_t k = 1; k < 7; ++k)
            y += b[k] * (h.x[k] + h.x[14 - k]);
        y += b[7] * h.x[7];
        // The outputs are not shifted yet, so y[k - 1] is the output from k samples ago. a[0] is
        // not applied, which takes it to be 1.
        for (size_t k = 1; k < 15; ++k)
            y -= a[k] * h.y[k - 1];
        // Flushed before it is stored, so the feedback uses the very value that is returned.
        y = dsp::flushDenormal (y);
        for (int k = 13; k > 0; --k)
            h.y[(size_t) k] = h.y[(size_t) k - 1];
        h.y[0] = y;
        return y;
    }

    std::array<double, 15> b, a;
};

dsp::OversamplingBase2 prepared (int index)
{
    dsp::OversamplingBase2 o;
    o.setHostRate (hostRate);
    o.setFactorIndex (index);
    o.updateRate();
    o.loadCoefficients();
    return o;
}

/** The owner's loop without a chain in between: per host sample, L frames through the up and
    the down filter, the first output kept. Args: factor index (0..3), stereo (0/1). */
void BM_OversamplingBase2 (benchmark::State& state)
{
    const int index = (int) state.range (0);
    const bool stereo = state.range (1) != 0;
    auto o = prepared (index);
    const int factor = o.getCurrentFactor();
    // The zero frames dilute the level of the one real sample, so the input is raised to make up
    // for it: at factor 4, x goes in as 4 * x, 0, 0, 0, whose mean is x.
    const double scale = factor;
    const auto inL = seededNoise (blockSize, 1), inR = seededNoise (blockSize, 2);
    std::vector<float> left (blockSize), right (blockSize);
    for (auto _ : state)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            if (stereo)
            {
                double l = inL[(size_t) i] * scale, r = inR[(size_t) i] * scale;
                o.processUpFilterStereo (l, r);
                o.processDownFilterStereo (l, r);
                left[(size_t) i] = (float) l;
                right[(size_t) i] = (float) r;
                // These outputs are dropped, but the frames must still run to move both filters'
                // histories on to the next host sample.
                for (int frame = 1; frame < factor; ++frame)
                {
                    double zl = 0.0, zr = 0.0;
                    o.processUpFilterStereo (zl, zr);
                    o.processDownFilterStereo (zl, zr);
                }
            }
            else
            {
                double x = inL[(size_t) i] * scale;
                o.processUpFilter (x);
                o.processDownFilter (x);
                left[(size_t) i] = (float) x;
                for (int frame = 1; frame < factor; ++frame)
                {
                    double z = 0.0;
                    o.processUpFilter (z);
                    o.processDownFilter (z);
                }
            }
        }
        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
    }
    setNsPerSample (state, blockSize); // per host sample
    // Two filters per frame and channel: factor 4 in stereo gives 2 * 4 * 2 = 16. Index 0 is
    // counted as none.
    state.counters["filters/sample"] = 2.0 * (index == 0 ? 0 : factor) * (stereo ? 2 : 1);
}

/** The same loop with the double-sum baseline. Args as above (index 1..3). */
void BM_DoubleSumBaseline (benchmark::State& state)
{
    const int index = (int) state.range (0);
    const bool stereo = state.range (1) != 0;
    const auto o = prepared (index);
    const DoubleSumFilter filter (o.getFilter());
    const int factor = o.getCurrentFactor();
    const double scale = factor;
    // The filter object holds only coefficients, so each stage and channel needs a history of its
    // own.
    PlainHistory upL, downL, upR, downR;
    const auto inL = seededNoise (blockSize, 1), inR = seededNoise (blockSize, 2);
    std::vector<float> left (blockSize), right (blockSize);
    for (auto _ : state)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            double l = filter.process (filter.process (inL[(size_t) i] * scale, upL), downL);
            left[(size_t) i] = (float) l;
            if (stereo)
                right[(size_t) i] = (float) filter.process (filter.process (inR[(size_t) i] * scale, upR), downR);
            for (int frame = 1; frame < factor; ++frame)
            {
                benchmark::DoNotOptimize (filter.process (filter.process (0.0, upL), downL));
                if (stereo)
                    benchmark::DoNotOptimize (filter.process (filter.process (0.0, upR), downR));
            }
        }
        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
    }
    setNsPerSample (state, blockSize); // per host sample
}
} // namespace

BENCHMARK (BM_OversamplingBase2)->ArgNames ({ "index", "stereo" })->ArgsProduct ({ { 0, 1, 2, 3 }, { 0, 1 } });
BENCHMARK (BM_DoubleSumBaseline)->ArgNames ({ "index", "stereo" })->ArgsProduct ({ { 1, 2, 3 }, { 0, 1 } });
BENCHMARK_MAIN();
