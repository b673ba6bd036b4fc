#include "dsp/transformer/TransformerSS.h"
#include "dsp/tubes/Tube1TableReader.h"
#include "dsp/tubes/Tube2TableReaderPCA.h"
#include "dsp/tubes/TubePP1SagBias.h"
#include "dsp/variants/TubePP2PCASagBias.h"
#include "bench/support/BenchSupport.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

// ns per lookup = 1e9 / items_per_second; every benchmark processes one 512-sample block per
// iteration.
namespace
{
constexpr int blockSize = 512;
constexpr float benchRate = 44100.0f;

std::vector<double> seededInput (unsigned seed, double lo, double hi)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<double> dist (lo, hi);
    std::vector<double> x (blockSize);
    for (auto& v : x)
        v = dist (rng);
    return x;
}

/** Table values in [-1, 1]. */
std::vector<float> randomTable (size_t size, unsigned seed) { return bench_support::seededNoise (size, seed, 1.0f); }

/** Times `stage.processSample` over one block of `input` per iteration, on the concrete type so
    that the call inlines as in the stages that use it. */
template <typename Stage>
void timeBlocks (benchmark::State& state, Stage& stage, const std::vector<double>& input)
{
    auto x = input;
    for (auto _ : state)
    {
        x = input;
        for (auto& v : x)
            stage.processSample (v);
        benchmark::DoNotOptimize (x.data());
    }
    state.SetItemsProcessed (state.iterations() * blockSize);
}

/** The same over a pair of blocks: `processSampleStereo` on both (items are sample pairs), or
    `processSample` on the left one. */
template <typename Stage>
void timeBlocks (benchmark::State& state, Stage& stage, const std::vector<double>& inputLeft,
                 const std::vector<double>& inputRight, bool stereo)
{
    auto left = inputLeft, right = inputRight;
    for (auto _ : state)
    {
        left = inputLeft;
        right = inputRight;
        if (stereo)
            for (int i = 0; i < blockSize; ++i)
                stage.processSampleStereo (left[(size_t) i], right[(size_t) i]);
        else
            for (auto& v : left)
                stage.processSample (v);
        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
    }
    state.SetItemsProcessed (state.iterations() * blockSize);
}

/** A two-axis table of real size in the two-component layout: A's components, weights and
    means, then B's. */
struct RealSizeTable
{
    int nx, ny;
    std::vector<float> data;

    RealSizeTable (int nxIn, int nyIn) : nx (nxIn), ny (nyIn), data (randomTable (2 * (size_t) (2 * nxIn * nyIn + 24), 5)) {}

    const float* block (int output, int part) const
    {
        const size_t outputSize = (size_t) (2 * nx * ny + 24);
        const size_t offsets[] = { 0, (size_t) (2 * nx * ny), (size_t) (2 * nx * ny + 16) };
        return data.data() + (size_t) output * outputSize + offsets[part];
    }

    template <typename Reader>
    void attach (Reader& reader) const
    {
        reader.setGrid (-10.0f, 10.0f, nx, -10.0f, 10.0f, ny);
        reader.setTables (block (0, 0), block (0, 1), block (0, 2), block (1, 0), block (1, 1), block (1, 2));
    }
};

const RealSizeTable& realSizeTable (int grid)
{
    static const RealSizeTable wide (2049, 129), square (513, 513);
    return grid == 0 ? wide : square;
}

// Baseline: a pass over the block with a gain, the least any per-sample stage costs.
void BM_PlainGain (benchmark::State& state)
{
    const auto input = seededInput (1, -1.0, 1.0);
    auto x = input;
    for (auto _ : state)
    {
        for (int i = 0; i < blockSize; ++i)
            x[(size_t) i] = input[(size_t) i] * 0.999;
        benchmark::DoNotOptimize (x.data());
    }
    state.SetItemsProcessed (state.iterations() * blockSize);
}

void BM_Tube1Lookup (benchmark::State& state)
{
    const auto table = randomTable (2049, 2);
    dsp::Tube1TableReader reader;
    reader.setRange (-250.0f, 250.0f, 2049);
    reader.setTable (table.data());
    reader.setSampleRate (benchRate);
    reader.update();
    const auto input = seededInput (3, -260.0, 260.0);
    timeBlocks (state, reader, input);
}

// Baseline for the two-component layout: bilinear reading of one materialised per-family table
// per output (the eight-tables layout it replaces), random (x, y).
void BM_Tube2MaterialisedBaseline (benchmark::State& state)
{
    const auto& t = realSizeTable ((int) state.range (0));
    const std::vector<float> tableA = randomTable ((size_t) (t.nx * t.ny), 6), tableB = randomTable ((size_t) (t.nx * t.ny), 7);
    const double scaleX = (t.nx - 1) / 20.0, scaleY = (t.ny - 1) / 20.0;
    const auto inputX = seededInput (8, -10.0, 10.0), inputY = seededInput (9, -10.0, 10.0);
    std::vector<double> outA (blockSize), outB (blockSize);
    for (auto _ : state)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            const double px = (inputX[(size_t) i] + 10.0) * scaleX, py = (inputY[(size_t) i] + 10.0) * scaleY;
            const int ix = std::min ((int) px, t.nx - 2), iy = std::min ((int) py, t.ny - 2);
            const double fx = px - ix, fy = py - iy;
            const int g = ix * t.ny + iy;
            const auto bilinear = [&] (const std::vector<float>& v) {
                return (1 - fx) * (1 - fy) * v[(size_t) g] + fx * (1 - fy) * v[(size_t) (g + t.ny)]
                       + (1 - fx) * fy * v[(size_t) (g + 1)] + fx * fy * v[(size_t) (g + t.ny + 1)];
            };
            outA[(size_t) i] = bilinear (tableA);
            outB[(size_t) i] = bilinear (tableB);
        }
        benchmark::DoNotOptimize (outA.data());
        benchmark::DoNotOptimize (outB.data());
    }
    state.SetItemsProcessed (state.iterations() * blockSize);
}

// Arg 0: grid (0 = 2049 x 129, 1 = 513 x 513). Random (x, y) over the whole grid.
void BM_Tube2LookupRandom (benchmark::State& state)
{
    dsp::Tube2TableReaderPCA reader;
    realSizeTable ((int) state.range (0)).attach (reader);
    reader.setSampleRate (benchRate);
    reader.update();
    const auto inputX = seededInput (8, -10.0, 10.0), inputY = seededInput (9, -10.0, 10.0);
    std::vector<double> x (blockSize), y (blockSize);
    for (auto _ : state)
    {
        x = inputX;
        y = inputY;
        for (int i = 0; i < blockSize; ++i)
            reader.lookup (x[(size_t) i], y[(size_t) i]);
        benchmark::DoNotOptimize (x.data());
        benchmark::DoNotOptimize (y.data());
    }
    state.SetItemsProcessed (state.iterations() * blockSize);
}

// Arg 0: grid. The stage's own use: the state is output B, so each lookup waits for the last.
void BM_Tube2ProcessSample (benchmark::State& state)
{
    dsp::Tube2TableReaderPCA reader;
    realSizeTable ((int) state.range (0)).attach (reader);
    reader.setSampleRate (benchRate);
    reader.update();
    const auto input = seededInput (10, -10.0, 10.0);
    timeBlocks (state, reader, input);
}

// Arg 0: 0 mono, 1 stereo (items are sample pairs).
void BM_TubePP1SagBias (benchmark::State& state)
{
    const auto table = randomTable (2049, 11);
    dsp::TubePP1SagBias stage;
    stage.setRange (-250.0f, 250.0f, 2049);
    stage.setTable (table.data());
    stage.setBiasOffset (-4.0f);
    stage.setBiasRange (20.0f);
    stage.setSagLimit (50.0f);
    stage.setSag (0.5f);
    stage.setSampleRate (benchRate);
    stage.update();
    const auto inputLeft = seededInput (12, -100.0, 100.0), inputRight = seededInput (13, -100.0, 100.0);
    timeBlocks (state, stage, inputLeft, inputRight, state.range (0) == 1);
}

// Arg 0: grid.
void BM_TubePP2PCASagBias (benchmark::State& state)
{
    dsp::TubePP2PCASagBias stage;
    realSizeTable ((int) state.range (0)).attach (stage);
    stage.setSag (0.5f);
    stage.setSampleRate (benchRate);
    stage.update();
    const auto input = seededInput (14, -8.0, 8.0);
    timeBlocks (state, stage, input);
}

// Arg 0: host rate (0 = 44100 Hz on the shared family table, 1 = 50000 Hz on its own exact-rate
// table); arg 1: 0 mono, 1 stereo (items are sample pairs).
void BM_TransformerSS (benchmark::State& state)
{
    dsp::TransformerSS stage;
    stage.setSampleRate (state.range (0) == 0 ? 44100.0f : 50000.0f);
    stage.update();
    const auto inputLeft = seededInput (15, -2.0, 2.0), inputRight = seededInput (16, -2.0, 2.0);
    timeBlocks (state, stage, inputLeft, inputRight, state.range (1) == 1);
}

// The cost of an off-family `update`: 2048 closed-form solves into the stage's own buffer.
void BM_TransformerExactRateUpdate (benchmark::State& state)
{
    dsp::TransformerSS stage;
    float rate = 50000.0f;
    for (auto _ : state)
    {
        stage.setSampleRate (rate);
        stage.update();
        rate = rate == 50000.0f ? 50001.0f : 50000.0f;
        benchmark::ClobberMemory();
    }
}
} // namespace

BENCHMARK (BM_PlainGain);
BENCHMARK (BM_Tube1Lookup);
BENCHMARK (BM_Tube2MaterialisedBaseline)->Arg (0)->Arg (1);
BENCHMARK (BM_Tube2LookupRandom)->Arg (0)->Arg (1);
BENCHMARK (BM_Tube2ProcessSample)->Arg (0)->Arg (1);
BENCHMARK (BM_TubePP1SagBias)->Arg (0)->Arg (1);
BENCHMARK (BM_TubePP2PCASagBias)->Arg (0)->Arg (1);
BENCHMARK (BM_TransformerSS)->ArgsProduct ({ { 0, 1 }, { 0, 1 } });
BENCHMARK (BM_TransformerExactRateUpdate);
BENCHMARK_MAIN();
