#include "dsp/convolution/ZeroLatencyConvolver.h"

#include <algorithm>
#include <cstring>

namespace dsp
{
ZeroLatencyConvolver::Response::Response()
    : shortSpectra (numPartitions, 2 * maxHeadTaps), longSpectra (numPartitions, 16 * maxHeadTaps)
{
}

ZeroLatencyConvolver::ZeroLatencyConvolver() { reset(); }

void ZeroLatencyConvolver::setSampleRate (double sampleRate)
{
    std::lock_guard<std::mutex> lock (builderMutex);
    const int taps = headTapsForRate (sampleRate);
    if (taps != headTaps.load())
    {
        headTaps.store (taps);
        clearState();
    }
}

void ZeroLatencyConvolver::reset()
{
    std::lock_guard<std::mutex> lock (builderMutex);
    for (auto& slot : responses.allSlots())
        slot.headTaps = 0;
    for (auto* engine : { &shortLow, &longLow, &shortHigh, &longHigh })
        engine->reset();
    clearState();
}

void ZeroLatencyConvolver::clearState() noexcept
{
    for (auto* engine : { &shortLow, &longLow, &shortHigh, &longHigh })
        engine->clearState();
    for (auto& ring : rings)
        ring.samples.fill (0.0f);
    headPos = 0;
    lastRunStereo = true;
}

void ZeroLatencyConvolver::load (const float* irA, const float* irB)
{
    if (irB == nullptr)
        irB = irA;

    std::lock_guard<std::mutex> lock (builderMutex);
    const int h = headTaps.load();
    auto& shortEngine = h == 64 ? shortLow : shortHigh;
    auto& longEngine = h == 64 ? longLow : longHigh;

    // The spare slot holds an older response: every part of it is written here.
    Response& slot = responses.spare();
    slot.headA.fill (0.0f);
    slot.headB.fill (0.0f);
    std::copy (irA, irA + h, slot.headA.begin());
    std::copy (irB, irB + h, slot.headB.begin());
    shortEngine.loadSpectra (slot.shortSpectra, 0, irA, h);
    shortEngine.loadSpectra (slot.shortSpectra, 1, irB, h);
    longEngine.loadSpectra (slot.longSpectra, 0, irA, 8 * h);
    longEngine.loadSpectra (slot.longSpectra, 1, irB, 8 * h);
    slot.headTaps = h;
    responses.publish();
}

ZeroLatencyConvolver::Band ZeroLatencyConvolver::currentBand() noexcept
{
    return headTaps.load() == 64 ? Band { shortLow, longLow } : Band { shortHigh, longHigh };
}

const ZeroLatencyConvolver::Response* ZeroLatencyConvolver::takeResponse() noexcept
{
    responses.takeNewest();
    const Response& response = responses.current();
    const bool usable = response.headTaps == headTaps.load();

    // Pointers are renewed on every run: an engine never keeps one to a slot that has gone back
    // to the builder.
    auto band = currentBand();
    band.shortEngine.useSpectra (usable ? &response.shortSpectra : nullptr);
    band.longEngine.useSpectra (usable ? &response.longSpectra : nullptr);
    return usable ? &response : nullptr;
}

template <int H>
void ZeroLatencyConvolver::runMono (const Response* response, float* samples, int numSamples) noexcept
{
    static const std::array<float, maxHeadTaps> silentHead {};
    const float* head = response != nullptr ? response->headA.data() : silentHead.data();
    auto band = currentBand();
    float* ring = rings[0].samples.data();
    int p = headPos & (H - 1);

    for (int i = 0; i < numSamples; ++i)
    {
        const float x = samples[i];
        ring[p] = x;
        ring[p + H] = x;
        float shortOut = x, longOut = x;
        band.shortEngine.processSample (shortOut);
        band.longEngine.processSample (longOut);
        const float* newest = ring + p + H;
        constexpr int quarter = H / 4;
        float q1 = 0.0f, q2 = 0.0f, q3 = 0.0f, q4 = 0.0f;
        for (int t = 0; t < quarter; ++t)
        {
            q1 += head[t] * newest[-t];
            q2 += head[t + quarter] * newest[-(t + quarter)];
            q3 += head[t + 2 * quarter] * newest[-(t + 2 * quarter)];
            q4 += head[t + 3 * quarter] * newest[-(t + 3 * quarter)];
        }
        samples[i] = (((((longOut + shortOut) + q1) + q2) + q3) + q4) * outputGain;
        p = (p + 1) & (H - 1);
    }
    headPos = p;
}

template <int H>
void ZeroLatencyConvolver::runStereo (const Response* response, float* left, float* right, int numSamples) noexcept
{
    static const std::array<float, maxHeadTaps> silentHead {};
    const float* headA = response != nullptr ? response->headA.data() : silentHead.data();
    const float* headB = response != nullptr ? response->headB.data() : silentHead.data();
    auto band = currentBand();
    float* ringA = rings[0].samples.data();
    float* ringB = rings[1].samples.data();
    int p = headPos & (H - 1);

    for (int i = 0; i < numSamples; ++i)
    {
        const float xa = left[i], xb = right[i];
        ringA[p] = xa;
        ringA[p + H] = xa;
        ringB[p] = xb;
        ringB[p + H] = xb;
        float shortA = xa, shortB = xb, longA = xa, longB = xb;
        band.shortEngine.processSampleStereo (shortA, shortB);
        band.longEngine.processSampleStereo (longA, longB);
        constexpr int quarter = H / 4;
        const float* newestA = ringA + p + H;
        const float* newestB = ringB + p + H;
        float a1 = 0.0f, a2 = 0.0f, a3 = 0.0f, a4 = 0.0f;
        float b1 = 0.0f, b2 = 0.0f, b3 = 0.0f, b4 = 0.0f;
        for (int t = 0; t < quarter; ++t)
        {
            a1 += headA[t] * newestA[-t];
            a2 += headA[t + quarter] * newestA[-(t + quarter)];
            a3 += headA[t + 2 * quarter] * newestA[-(t + 2 * quarter)];
            a4 += headA[t + 3 * quarter] * newestA[-(t + 3 * quarter)];
            b1 += headB[t] * newestB[-t];
            b2 += headB[t + quarter] * newestB[-(t + quarter)];
            b3 += headB[t + 2 * quarter] * newestB[-(t + 2 * quarter)];
            b4 += headB[t + 3 * quarter] * newestB[-(t + 3 * quarter)];
        }
        left[i] = (((((longA + shortA) + a1) + a2) + a3) + a4) * outputGain;
        right[i] = (((((longB + shortB) + b1) + b2) + b3) + b4) * outputGain;
        p = (p + 1) & (H - 1);
    }
    headPos = p;
}

void ZeroLatencyConvolver::processMono (float* samples, int numSamples) noexcept
{
    const Response* response = takeResponse();
    if (headTaps.load() == 64)
        runMono<64> (response, samples, numSamples);
    else
        runMono<128> (response, samples, numSamples);
    lastRunStereo = false;
}

void ZeroLatencyConvolver::processStereo (float* left, float* right, int numSamples) noexcept
{
    const Response* response = takeResponse();
    if (! lastRunStereo)
    {
        // The right channel was a copy of the left during the mono runs: B continues from A.
        auto band = currentBand();
        band.shortEngine.copyStateAToB();
        band.longEngine.copyStateAToB();
        rings[1] = rings[0];
    }
    if (headTaps.load() == 64)
        runStereo<64> (response, left, right, numSamples);
    else
        runStereo<128> (response, left, right, numSamples);
    lastRunStereo = true;
}
} // namespace dsp
