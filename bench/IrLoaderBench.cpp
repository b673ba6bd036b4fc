#include "dsp/convolution/ZeroLatencyConvolver.h"
#include "dsp/io/WavFileReader.h"
#include "dsp/modules/NewAmpIRLoader.h"
#include "bench/support/BenchSupport.h"

#include <benchmark/benchmark.h>
#include <juce_core/juce_core.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
using bench_support::seededNoise;

constexpr int blockSize = 512;
constexpr int fileFrames = 8192;

/** A stereo 32-bit float file of 8192 frames at 48 kHz in the temporary folder, written once. */
const juce::File& stereoFile()
{
    static const juce::File file = [] {
        auto f = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("bv_irloader_bench.wav");
        const auto samples = seededNoise (2 * fileFrames, 7);
        juce::MemoryOutputStream out;
        auto chunk = [&] (const char* id, std::uint32_t size) {
            out.write (id, 4);
            out.writeInt ((int) size);
        };
        const std::uint32_t dataBytes = (std::uint32_t) samples.size() * 4;
        out.write ("RIFF", 4);
        out.writeInt ((int) (4 + 8 + 16 + 8 + dataBytes));
        out.write ("WAVE", 4);
        chunk ("fmt ", 16);
        out.writeShort (3);
        out.writeShort (2);
        out.writeInt (48000);
        out.writeInt (48000 * 8);
        out.writeShort (8);
        out.writeShort (32);
        chunk ("data", dataBytes);
        out.write (samples.data(), dataBytes);
        f.replaceWithData (out.getData(), out.getDataSize());
        return f;
    }();
    return file;
}

void prepare (dsp::NewAmpIRLoader& loader, float rate, bool resample)
{
    loader.setSampleRate (rate);
    loader.setMaxBlockSize (blockSize, true);
    loader.reset();
    loader.setParameter (0, resample ? 1.0f : 0.0f);
    loader.setTextParameter (0, stereoFile().getFullPathName());
    loader.activate();
}

// Baseline for processing: the split-layout convolver alone, without the module around it.
void BM_SplitConvolverStereo (benchmark::State& state)
{
    dsp::ZeroLatencyConvolver conv;
    conv.setSampleRate (48000.0);
    conv.reset();
    const auto irA = seededNoise ((size_t) conv.getIrLength(), 1, 0.3f), irB = seededNoise ((size_t) conv.getIrLength(), 2, 0.3f);
    conv.load (irA.data(), irB.data());
    const auto inL = seededNoise (blockSize, 3), inR = seededNoise (blockSize, 4);
    auto l = inL, r = inR;
    for (auto _ : state)
    {
        l = inL;
        r = inR;
        conv.processStereo (l.data(), r.data(), blockSize);
        benchmark::DoNotOptimize (l.data());
        benchmark::DoNotOptimize (r.data());
    }
    state.SetItemsProcessed (state.iterations() * blockSize);
}

// What the audio thread spends once when the loader resumes from bypass: clearing the split
// layout's signal state (head rings, engine inputs, outputs and product rings). Arg: rate in Hz.
void BM_ClearOnResume (benchmark::State& state)
{
    dsp::ZeroLatencyConvolver conv;
    conv.setSampleRate ((double) state.range (0));
    conv.reset();
    for (auto _ : state)
    {
        conv.clearState();
        benchmark::ClobberMemory();
    }
}

// The loader in stereo at 48 kHz with a stereo file loaded.
void BM_IrLoaderStereo (benchmark::State& state)
{
    dsp::NewAmpIRLoader loader;
    prepare (loader, 48000.0f, false);
    const auto inL = seededNoise (blockSize, 3), inR = seededNoise (blockSize, 4);
    auto l = inL, r = inR;
    for (auto _ : state)
    {
        l = inL;
        r = inR;
        loader.processBlockStereo (l.data(), r.data(), blockSize);
        benchmark::DoNotOptimize (l.data());
        benchmark::DoNotOptimize (r.data());
    }
    state.SetItemsProcessed (state.iterations() * blockSize);
}

// Baseline for loading: only reading the whole file into doubles.
void BM_ReadWholeFile (benchmark::State& state)
{
    const auto path = stereoFile().getFullPathName().toStdString();
    for (auto _ : state)
    {
        dsp::WavFileReader reader;
        benchmark::DoNotOptimize (reader.load (path.c_str()));
    }
}

// A complete load (read, optional resampling, window, both engines' spectra, publication).
// Args: host rate in Hz, resampling on (1) or off (0).
void BM_LoadStereoFile (benchmark::State& state)
{
    const float rate = (float) state.range (0);
    const bool resample = state.range (1) != 0;
    dsp::NewAmpIRLoader loader;
    prepare (loader, rate, resample);
    for (auto _ : state)
    {
        loader.setParameter (0, resample ? 1.0f : 0.0f);
        loader.parameterChanged (0); // no worker: loads synchronously
    }
    if (! loader.isResponseLoaded())
        state.SkipWithError ("load failed");
}
} // namespace

BENCHMARK (BM_SplitConvolverStereo);
BENCHMARK (BM_IrLoaderStereo);
BENCHMARK (BM_ClearOnResume)->Arg (48000)->Arg (96000)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_ReadWholeFile)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_LoadStereoFile)->ArgsProduct ({ { 44100, 48000, 96000 }, { 0, 1 } })->Unit (benchmark::kMicrosecond);
BENCHMARK_MAIN();
