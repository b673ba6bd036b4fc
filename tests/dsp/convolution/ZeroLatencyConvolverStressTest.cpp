#include "dsp/convolution/ZeroLatencyConvolver.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace
{
/*  A builder thread publishes responses while the audio thread processes; built for the
    ThreadSanitizer run as much as for the plain one. Once the builder has stopped, the output
    must settle on the convolution with the last response it loaded. */
TEST (ZeroLatencyConvolverStress, BuilderLoadsWhileAudioProcesses)
{
    constexpr double rate = 48000.0;
    constexpr int irLength = 4096;
    constexpr int block = 64;
    constexpr int loads = 150;

    dsp::ZeroLatencyConvolver conv;
    conv.setSampleRate (rate);
    conv.reset();

    std::vector<std::vector<float>> candidates;
    for (unsigned seed = 1; seed <= 4; ++seed)
        candidates.push_back (test_support::makeNoise (irLength, seed, 0.03f));

    std::atomic<bool> builderDone { false };
    std::thread builder ([&] {
        for (int i = 0; i < loads; ++i)
        {
            conv.load (candidates[(size_t) i % candidates.size()].data(), candidates[(size_t) (i + 1) % candidates.size()].data());
            std::this_thread::yield();
        }
        builderDone.store (true, std::memory_order_release);
    });

    const auto source = test_support::makeNoise (1 << 16, 99);
    std::vector<float> inputL, outputL, outputR;
    size_t readPos = 0;
    const auto processBlock = [&] {
        std::vector<float> l (block), r (block);
        for (int i = 0; i < block; ++i)
        {
            l[(size_t) i] = source[readPos % source.size()];
            r[(size_t) i] = -l[(size_t) i];
            ++readPos;
        }
        inputL.insert (inputL.end(), l.begin(), l.end());
        conv.processStereo (l.data(), r.data(), block);
        outputL.insert (outputL.end(), l.begin(), l.end());
        outputR.insert (outputR.end(), r.begin(), r.end());
    };

    while (! builderDone.load (std::memory_order_acquire))
        processBlock();
    builder.join();

    // Old products leave the long engine within 64h samples; then compare 2 x 4096 samples.
    const size_t settledFrom = inputL.size() + irLength;
    while (inputL.size() < settledFrom + 2 * irLength)
        processBlock();

    const auto& lastA = candidates[(size_t) (loads - 1) % candidates.size()];
    const auto& lastB = candidates[(size_t) loads % candidates.size()];
    double worst = 0.0;
    for (size_t n = settledFrom; n < inputL.size(); ++n)
    {
        double a = 0.0, b = 0.0;
        for (size_t m = 0; m < (size_t) irLength; ++m)
        {
            a += (double) lastA[m] * inputL[n - m];
            b += (double) lastB[m] * -inputL[n - m];
        }
        worst = std::max ({ worst, std::abs (outputL[n] - 0.2 * a), std::abs (outputR[n] - 0.2 * b) });
    }
    EXPECT_LT (worst, 2e-6);
}
} // namespace
