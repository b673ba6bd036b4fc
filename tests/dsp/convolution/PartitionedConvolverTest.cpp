/*
 * Compares an FFT convolution engine with results that are known without it: a plain delay, a
 * direct convolution in the time domain, or a second engine driven differently. A response is
 * staged by loadIrA or loadIrB and takes part only after commitIr; samples are then replaced in
 * place by output that lags by half the FFT size. Most checks are parameterised over four FFT
 * sizes, with seven partitions of N/2 samples each. The last two use one fixed size to test the
 * spectrum product by itself and the processing of whole spans.
 */
#include "dsp/convolution/PartitionedConvolver.h"
#include "tests/support/Reference.h"
#include "tests/support/RowName.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
constexpr int partitions = 7;
constexpr int ringSlots = 32;

struct EngineCase
{
    const char* name;
    int fftSize;
};

const EngineCase engineCases[] = { { "N128", 128 }, { "N256", 256 }, { "N1024", 1024 }, { "N2048", 2048 } };

class PartitionedConvolverTest : public ::testing::TestWithParam<EngineCase>
{
protected:
    int n() const { return GetParam().fftSize; }
    // The engine is given no length when loading, so a response has to supply every partition in
    // full: for N = 128 that is 7 * 64 = 448 samples.
    int responseLength() const { return partitions * n() / 2; }

    // Takes the signal by value because processSample overwrites its argument; the caller's input
    // stays intact for the comparison.
    static std::vector<float> runMono (dsp::PartitionedConvolver& engine, std::vector<float> x)
    {
        for (auto& v : x)
            engine.processSample (v);
        return x;
    }

    /** ir padded with `offset` leading junk samples, which the engine must skip. */
    std::vector<float> withOffset (const std::vector<float>& ir, int offset) const
    {
        // The junk is as large as 7.0 so that even one of these samples used as a tap would push
        // the output far beyond the tolerances.
        std::vector<float> padded ((size_t) offset, 7.0f);
        padded.insert (padded.end(), ir.begin(), ir.end());
        return padded;
    }
};

TEST_P (PartitionedConvolverTest, ImpulseAtOffsetDelaysByHalfTheFftSize)
{
    constexpr int offset = 5;
    dsp::PartitionedConvolver engine (partitions, n(), ringSlots);
    auto ir = withOffset (test_support::makeImpulse (responseLength(), 0), offset);
    engine.loadIrA (ir.data(), offset);
    engine.commitIr();

    const auto x = test_support::makeNoise (6 * n(), 11);
    const auto y = runMono (engine, x);
    for (int i = 0; i < (int) x.size(); ++i)
    {
        // The impulse sits at tap 0, so all that remains is the engine's own delay. For N = 128,
        // y[0] to y[63] are zero and y[64] equals x[0].
        const float expected = i >= n() / 2 ? x[(size_t) (i - n() / 2)] : 0.0f;
        ASSERT_NEAR (y[(size_t) i], expected, 1e-5f) << "sample " << i;
    }
}

TEST_P (PartitionedConvolverTest, RandomResponseMatchesDirectConvolutionOverManyBlocks)
{
    constexpr int offset = 3;
    dsp::PartitionedConvolver engine (partitions, n(), ringSlots);
    // Scaled so that the output has an RMS of about 0.7 whatever the length.
    const auto response = test_support::makeNoise (responseLength(), 5, 2.0f / std::sqrt ((float) responseLength()));
    const auto ir = withOffset (response, offset);
    engine.loadIrA (ir.data(), offset);
    engine.commitIr();

    // At least 40 blocks of N/2, so the product ring of 32 slots wraps.
    const int length = std::max (48 * n() / 2, 3 * responseLength());
    const auto x = test_support::makeNoise (length, 17);
    const auto y = runMono (engine, x);

    // The engine's lag is written into the reference as N/2 leading zero taps, so both signals
    // line up index by index and no output sample has to be left out.
    std::vector<float> delayedResponse ((size_t) (n() / 2), 0.0f);
    delayedResponse.insert (delayedResponse.end(), response.begin(), response.end());
    const auto reference = test_support::directConvolution (x, delayedResponse);

    double worst = 0.0;
    for (size_t i = 0; i < y.size(); ++i)
        worst = std::max (worst, std::abs ((double) y[i] - reference[i]));
    EXPECT_LT (worst, 1e-5);
    // Guards the comparison itself: two nearly silent signals would also agree to within 1e-5.
    EXPECT_GT (test_support::rms (reference), 0.5);
}

// The left channel goes through response A and the right through B. The results are compared for
// exact equality, so the stereo path must round just as the mono path does, and any leak between
// the channels fails the test.
TEST_P (PartitionedConvolverTest, StereoEqualsTwoMonoRuns)
{
    const auto irA = test_support::makeNoise (responseLength(), 1, 0.5f);
    const auto irB = test_support::makeNoise (responseLength(), 2, 0.5f);
    const auto left = test_support::makeNoise (10 * n(), 3);
    const auto right = test_support::makeNoise (10 * n(), 4);

    dsp::PartitionedConvolver stereo (partitions, n(), ringSlots);
    stereo.loadIrA (irA.data(), 0);
    stereo.loadIrB (irB.data(), 0);
    stereo.commitIr();
    auto l = left, r = right;
    for (size_t i = 0; i < l.size(); ++i)
        stereo.processSampleStereo (l[i], r[i]);

    dsp::PartitionedConvolver monoA (partitions, n(), ringSlots), monoB (partitions, n(), ringSlots);
    monoA.loadIrA (irA.data(), 0);
    monoA.commitIr();
    monoB.loadIrA (irB.data(), 0);
    monoB.commitIr();
    const auto expectedL = runMono (monoA, left);
    const auto expectedR = runMono (monoB, right);

    EXPECT_EQ (l, expectedL);
    EXPECT_EQ (r, expectedR);
}

TEST_P (PartitionedConvolverTest, ResetSilencesAndLoadActsOnlyAtCommit)
{
    dsp::PartitionedConvolver engine (partitions, n(), ringSlots);
    const auto ir = test_support::makeNoise (responseLength(), 8, 0.5f);
    engine.loadIrA (ir.data(), 0);
    engine.commitIr();
    runMono (engine, test_support::makeNoise (4 * n(), 9));

    engine.reset();
    // Exact zeros are expected although new noise is fed in, so reset has to drop the committed
    // response as well as the input history.
    const auto afterReset = runMono (engine, test_support::makeNoise (4 * n(), 10));
    EXPECT_TRUE (std::all_of (afterReset.begin(), afterReset.end(), [] (float v) { return v == 0.0f; }));

    // Staged but not committed: still silent.
    engine.loadIrA (ir.data(), 0);
    const auto staged = runMono (engine, test_support::makeNoise (4 * n(), 12));
    EXPECT_TRUE (std::all_of (staged.begin(), staged.end(), [] (float v) { return v == 0.0f; }));

    engine.commitIr();
    const auto committed = runMono (engine, test_support::makeNoise (4 * n(), 13));
    EXPECT_GT (test_support::rms (committed), 0.01);
}

// A step into an all-ones response gives a non-zero sum from the first input sample on, so the
// first non-zero output marks the lag exactly: index 64 for N = 128.
TEST_P (PartitionedConvolverTest, FreshEngineAnswersAfterHalfTheFftSize)
{
    dsp::PartitionedConvolver engine (partitions, n(), ringSlots);
    const auto ir = test_support::makeConstant (responseLength(), 1.0f);
    engine.loadIrA (ir.data(), 0);
    engine.commitIr();
    const auto y = runMono (engine, test_support::makeConstant (2 * n(), 1.0f));
    const auto first = std::find_if (y.begin(), y.end(), [] (float v) { return v != 0.0f; });
    EXPECT_EQ (first - y.begin(), n() / 2);
}

INSTANTIATE_TEST_SUITE_P (EngineSizes, PartitionedConvolverTest, ::testing::ValuesIn (engineCases),
                          test_support::rowName);

// Works on split spectra, with the real parts of bins 0 to N/2 first and the imaginary parts
// starting at imagOffset. Bin 4, for example, holds 1.25 - 2i and 0.5 + 0.375i, whose product is
// 1.375 - 0.53125i.
TEST (PartitionedConvolverSpectra, ProductMatchesComplexMultiplication)
{
    constexpr int size = 16;
    const int offset = dsp::ConvolverSpectra::imagOffset (size);
    std::vector<float> x ((size_t) dsp::ConvolverSpectra::splitStride (size), 0.0f), h = x, out = x;
    for (int k = 0; k <= size / 2; ++k)
    {
        x[(size_t) k] = 0.25f * (float) (k + 1);
        // The spectrum of a real signal has no imaginary part in its first and last bin, so the
        // test data keeps both at zero.
        x[(size_t) (offset + k)] = k == 0 || k == size / 2 ? 0.0f : -0.5f * (float) k;
        h[(size_t) k] = 1.0f - 0.125f * (float) k;
        h[(size_t) (offset + k)] = k == 0 || k == size / 2 ? 0.0f : 0.375f * (float) (k % 3);
    }
    dsp::PartitionedConvolver::multiplySpectra (x.data(), h.data(), out.data(), size);
    for (int k = 0; k <= size / 2; ++k)
    {
        const std::complex<double> a (x[(size_t) k], x[(size_t) (offset + k)]);
        const std::complex<double> b (h[(size_t) k], h[(size_t) (offset + k)]);
        const auto p = a * b;
        EXPECT_NEAR (out[(size_t) k], p.real(), 1e-6) << k;
        EXPECT_NEAR (out[(size_t) (offset + k)], p.imag(), 1e-6) << k;
    }
}

// Splitting a signal into calls of any length must not change a single bit of the output.
TEST (PartitionedConvolverSpans, SpanCallsEqualPerSampleCalls)
{
    constexpr int n = 256;
    const auto ir = test_support::makeNoise (partitions * n / 2, 91, 0.1f);
    dsp::PartitionedConvolver perSample (partitions, n, ringSlots), spans (partitions, n, ringSlots);
    for (auto* engine : { &perSample, &spans })
    {
        engine->loadIrA (ir.data(), 0);
        engine->loadIrB (ir.data(), 0);
        engine->commitIr();
    }
    const auto left = test_support::makeNoise (20 * n, 92), right = test_support::makeNoise (20 * n, 93);
    auto l1 = left, r1 = right, l2 = left, r2 = right;
    for (size_t i = 0; i < left.size(); ++i)
        perSample.processSampleStereo (l1[i], r1[i]);
    // Uneven spans across block boundaries, mono and stereo mixed the same way in both engines.
    size_t pos = 0;
    // Blocks are 128 samples here. The spans 1 and 127 together end exactly on a boundary, 128 is
    // one whole block, and 500 and 1000 cross several. They add up to 1836 samples, which leaves
    // 3284 of the 5120 for the last call.
    for (int span : { 1, 127, 128, 3, 500, 77, 1000 })
    {
        // Each buffer is passed as both source and destination, so this covers processing in
        // place.
        spans.processStereo (l2.data() + pos, r2.data() + pos, l2.data() + pos, r2.data() + pos, span);
        pos += (size_t) span;
    }
    spans.processStereo (l2.data() + pos, r2.data() + pos, l2.data() + pos, r2.data() + pos, (int) (left.size() - pos));
    EXPECT_EQ (l1, l2);
    EXPECT_EQ (r1, r2);
}
} // namespace
