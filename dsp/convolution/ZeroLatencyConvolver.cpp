#include "dsp/convolution/ZeroLatencyConvolver.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
    {
        slot.headTaps = 0;
        slot.extent = 0;
        slot.twoChannels = false;
    }
    for (auto& path : paths)
        for (auto* engine : { &path.shortLow, &path.longLow, &path.shortHigh, &path.longHigh })
            engine->reset();
    clearState();
}

void ZeroLatencyConvolver::clearPath (Path& path) noexcept
{
    // Only the band in use: the other band's engines are cleared when a rate change selects it.
    auto b = currentBand (path);
    b.shortEngine.clearState();
    b.longEngine.clearState();
    for (auto& history : path.histories)
        history.samples.fill (0.0f);
}

void ZeroLatencyConvolver::clearState() noexcept
{
    // A switch in progress ends on the new response: with the signal state gone there is nothing
    // to cross from. The idle path is cleared when the next switch starts on it.
    switchPhase = SwitchPhase::Steady;
    clearPath (paths[(std::size_t) activePath]);
    lastRunStereo = true;
    takeAtOnce = true;
}

void ZeroLatencyConvolver::load (const float* irA, const float* irB)
{
    if (irB == nullptr)
        irB = irA;

    std::lock_guard<std::mutex> lock (builderMutex);
    const int h = headTaps.load();
    const int length = 64 * h;
    // The builder's transforms use path 0's engines (their load buffers only).
    auto b = band (paths[0], h);

    // The spare slot holds an older response: every part of it is written here.
    Response& slot = responses.spare();
    slot.headA.fill (0.0f);
    slot.headB.fill (0.0f);
    std::copy (irA, irA + h, slot.headA.begin());
    std::copy (irB, irB + h, slot.headB.begin());
    for (int t = 0; t < maxHeadTaps; ++t)
        for (int lane = 0; lane < 4; ++lane)
        {
            slot.splatA[(size_t) (4 * t + lane)] = slot.headA[(size_t) t];
            slot.splatB[(size_t) (4 * t + lane)] = slot.headB[(size_t) t];
        }
    b.shortEngine.loadSpectra (slot.shortSpectra, 0, irA, h);
    b.shortEngine.loadSpectra (slot.shortSpectra, 1, irB, h);
    b.longEngine.loadSpectra (slot.longSpectra, 0, irA, 8 * h);
    b.longEngine.loadSpectra (slot.longSpectra, 1, irB, 8 * h);
    int extent = length;
    while (extent > 0 && irA[extent - 1] == 0.0f && irB[extent - 1] == 0.0f)
        --extent;
    slot.extent = extent;
    slot.twoChannels = irB != irA && ! std::equal (irA, irA + length, irB);
    slot.headTaps = h;
    responses.publish();
}

ZeroLatencyConvolver::Band ZeroLatencyConvolver::band (Path& path, int taps) noexcept
{
    return taps == 64 ? Band { path.shortLow, path.longLow } : Band { path.shortHigh, path.longHigh };
}

const ZeroLatencyConvolver::Response* ZeroLatencyConvolver::usableOrNull (const Response& response) const noexcept
{
    return response.headTaps == headTaps.load() ? &response : nullptr;
}

bool ZeroLatencyConvolver::soundsTwoChannels() const noexcept
{
    const Response* now = usableOrNull (responses.current());
    bool two = now != nullptr && now->twoChannels;
    if (switchPhase != SwitchPhase::Steady)
    {
        const Response* old = usableOrNull (responses.previous());
        two = two || (old != nullptr && old->twoChannels);
    }
    return two;
}

void ZeroLatencyConvolver::beginRun() noexcept
{
    // A load that arrives during a switch waits for its end.
    if (switchPhase == SwitchPhase::Steady && responses.takeNewestKeepingPrevious())
    {
        const Response* old = usableOrNull (responses.previous());
        const Response* next = usableOrNull (responses.current());
        const int fade = switchFade.load();
        if (fade > 0 && ! takeAtOnce && old != nullptr && next != nullptr)
        {
            // The old response goes on on its path; the new one starts on the other from cleared
            // engines and the same head history (the input does not depend on the response).
            Path& oldPath = paths[(std::size_t) activePath];
            activePath = 1 - activePath;
            Path& newPath = paths[(std::size_t) activePath];
            auto b = currentBand (newPath);
            b.shortEngine.clearState();
            b.longEngine.clearState();
            newPath.histories = oldPath.histories;
            warmUpLeft = next->extent;
            fadeLength = fade;
            fadePosition = 0;
            switchPhase = warmUpLeft > 0 ? SwitchPhase::WarmUp : SwitchPhase::Crossfade;
        }
    }
    takeAtOnce = false;

    // Pointers are renewed on every run: an engine never keeps one to a slot that has gone back
    // to the builder.
    const Response* now = usableOrNull (responses.current());
    auto b = currentBand (paths[(std::size_t) activePath]);
    b.shortEngine.useSpectra (now != nullptr ? &now->shortSpectra : nullptr);
    b.longEngine.useSpectra (now != nullptr ? &now->longSpectra : nullptr);
    if (switchPhase != SwitchPhase::Steady)
    {
        const Response* old = usableOrNull (responses.previous());
        auto ob = currentBand (paths[(std::size_t) (1 - activePath)]);
        ob.shortEngine.useSpectra (old != nullptr ? &old->shortSpectra : nullptr);
        ob.longEngine.useSpectra (old != nullptr ? &old->longSpectra : nullptr);
    }
}

void ZeroLatencyConvolver::mixSwitch (const float* old, float* out, int count, bool advance) noexcept
{
    // Both channels of a stereo run take the same gains: the first call of a chunk does not
    // advance, the second does.
    int warm = warmUpLeft, position = fadePosition;
    auto phase = switchPhase;
    for (int i = 0; i < count; ++i)
    {
        if (phase == SwitchPhase::WarmUp)
        {
            out[i] = old[i];
            if (--warm == 0)
                phase = SwitchPhase::Crossfade;
        }
        else if (phase == SwitchPhase::Crossfade)
        {
            ++position;
            const float g = (float) position / (float) fadeLength;
            out[i] = old[i] * (1.0f - g) + out[i] * g;
            if (position >= fadeLength)
                phase = SwitchPhase::Steady;
        }
    }
    if (advance)
    {
        warmUpLeft = warm;
        fadePosition = position;
        switchPhase = phase;
    }
}

template <int H>
void ZeroLatencyConvolver::addHead (const float* __restrict splat, const float* __restrict history,
                                    const float* __restrict engines, float* __restrict out, int count) noexcept
{
    // out[i] = ((((engines[i] + q1) + q2) + q3) + q4) * 0.2, where q1..q4 are the head's quarter
    // sums over taps 0..H/4-1, H/4..H/2-1, ..., each in increasing tap order. Eight consecutive
    // output samples are computed side by side: every lane keeps that exact order (a multiply,
    // then an add, as in the scalar form), and the eight independent vector sums hide the adder
    // latency. `history` holds H samples before the chunk; x[n - t] of output n is
    // history[H + n - t]. `splat` holds each tap four times. count is a multiple of headLanes.
    //
    // Written with SSE2 (every x86-64 has it): left to itself the compiler unrolled the tap loop
    // into spills, and the head took 40 % of the layout's time.
    constexpr int quarter = H / 4;
#if defined(__SSE2__)
    const __m128 gain = _mm_set1_ps (outputGain);
    for (int n = 0; n < count; n += headLanes)
    {
        const float* x = history + H + n;
        __m128 q1a = _mm_setzero_ps(), q1b = q1a, q2a = q1a, q2b = q1a, q3a = q1a, q3b = q1a, q4a = q1a, q4b = q1a;
        for (int t = 0; t < quarter; ++t)
        {
            const __m128 c1 = _mm_load_ps (splat + 4 * t);
            const __m128 c2 = _mm_load_ps (splat + 4 * (t + quarter));
            const __m128 c3 = _mm_load_ps (splat + 4 * (t + 2 * quarter));
            const __m128 c4 = _mm_load_ps (splat + 4 * (t + 3 * quarter));
            const float* x1 = x - t;
            const float* x2 = x1 - quarter;
            const float* x3 = x2 - quarter;
            const float* x4 = x3 - quarter;
            q1a = _mm_add_ps (q1a, _mm_mul_ps (c1, _mm_loadu_ps (x1)));
            q1b = _mm_add_ps (q1b, _mm_mul_ps (c1, _mm_loadu_ps (x1 + 4)));
            q2a = _mm_add_ps (q2a, _mm_mul_ps (c2, _mm_loadu_ps (x2)));
            q2b = _mm_add_ps (q2b, _mm_mul_ps (c2, _mm_loadu_ps (x2 + 4)));
            q3a = _mm_add_ps (q3a, _mm_mul_ps (c3, _mm_loadu_ps (x3)));
            q3b = _mm_add_ps (q3b, _mm_mul_ps (c3, _mm_loadu_ps (x3 + 4)));
            q4a = _mm_add_ps (q4a, _mm_mul_ps (c4, _mm_loadu_ps (x4)));
            q4b = _mm_add_ps (q4b, _mm_mul_ps (c4, _mm_loadu_ps (x4 + 4)));
        }
        __m128 ya = _mm_add_ps (_mm_add_ps (_mm_add_ps (_mm_add_ps (_mm_loadu_ps (engines + n), q1a), q2a), q3a), q4a);
        __m128 yb = _mm_add_ps (_mm_add_ps (_mm_add_ps (_mm_add_ps (_mm_loadu_ps (engines + n + 4), q1b), q2b), q3b), q4b);
        _mm_storeu_ps (out + n, _mm_mul_ps (ya, gain));
        _mm_storeu_ps (out + n + 4, _mm_mul_ps (yb, gain));
    }
#else
    for (int n = 0; n < count; ++n)
    {
        const float* x = history + H + n;
        float q1 = 0.0f, q2 = 0.0f, q3 = 0.0f, q4 = 0.0f;
        for (int t = 0; t < quarter; ++t)
        {
            q1 += splat[4 * t] * x[-t];
            q2 += splat[4 * (t + quarter)] * x[-t - quarter];
            q3 += splat[4 * (t + 2 * quarter)] * x[-t - 2 * quarter];
            q4 += splat[4 * (t + 3 * quarter)] * x[-t - 3 * quarter];
        }
        out[n] = ((((engines[n] + q1) + q2) + q3) + q4) * outputGain;
    }
#endif
}

namespace
{
    /** The head for one sample, for the few at the end of a run that do not fill a vector
        group: the same sums in the same order as `addHead`. */
    template <int H>
    inline float headOne (const float* head, const float* x, float engines) noexcept
    {
        constexpr int quarter = H / 4;
        float q1 = 0.0f, q2 = 0.0f, q3 = 0.0f, q4 = 0.0f;
        for (int t = 0; t < quarter; ++t)
        {
            q1 += head[t] * x[-t];
            q2 += head[t + quarter] * x[-t - quarter];
            q3 += head[t + 2 * quarter] * x[-t - 2 * quarter];
            q4 += head[t + 3 * quarter] * x[-t - 3 * quarter];
        }
        return ((((engines + q1) + q2) + q3) + q4) * ZeroLatencyConvolver::outputGain;
    }

    constexpr std::array<float, ZeroLatencyConvolver::maxHeadTaps> silentHead {};
    alignas (64) constexpr std::array<float, 4 * ZeroLatencyConvolver::maxHeadTaps> silentSplat {};
} // namespace

template <int H>
void ZeroLatencyConvolver::runMono (Path& path, const Response* response, float* samples, int numSamples) noexcept
{
    const float* head = response != nullptr ? response->headA.data() : silentHead.data();
    const float* splat = response != nullptr ? response->splatA.data() : silentSplat.data();
    auto b = band (path, H);
    float* history = path.histories[0].samples.data();
    alignas (64) std::array<float, chunkSize> engines;
    alignas (64) std::array<float, chunkSize> shortOut;

    for (int done = 0; done < numSamples;)
    {
        const int count = std::min (chunkSize, numSamples - done);
        float* x = samples + done;
        std::copy (x, x + count, history + H);
        b.shortEngine.processMono (x, shortOut.data(), count);
        b.longEngine.processMono (x, engines.data(), count);
        for (int i = 0; i < count; ++i)
            engines[(size_t) i] += shortOut[(size_t) i]; // long + short
        const int vectorCount = count - count % headLanes;
        addHead<H> (splat, history, engines.data(), x, vectorCount);
        for (int i = vectorCount; i < count; ++i)
            x[i] = headOne<H> (head, history + H + i, engines[(size_t) i]);
        // Keep the newest H samples as the history of the next chunk.
        std::copy (history + count, history + count + H, history);
        done += count;
    }
}

template <int H>
void ZeroLatencyConvolver::runStereo (Path& path, const Response* response, float* left, float* right, int numSamples) noexcept
{
    const float* headA = response != nullptr ? response->headA.data() : silentHead.data();
    const float* headB = response != nullptr ? response->headB.data() : silentHead.data();
    const float* splatA = response != nullptr ? response->splatA.data() : silentSplat.data();
    const float* splatB = response != nullptr ? response->splatB.data() : silentSplat.data();
    auto b = band (path, H);
    float* historyA = path.histories[0].samples.data();
    float* historyB = path.histories[1].samples.data();
    alignas (64) std::array<float, chunkSize> enginesA;
    alignas (64) std::array<float, chunkSize> enginesB;
    alignas (64) std::array<float, chunkSize> shortA;
    alignas (64) std::array<float, chunkSize> shortB;

    for (int done = 0; done < numSamples;)
    {
        const int count = std::min (chunkSize, numSamples - done);
        float* l = left + done;
        float* r = right + done;
        std::copy (l, l + count, historyA + H);
        std::copy (r, r + count, historyB + H);
        b.shortEngine.processStereo (l, r, shortA.data(), shortB.data(), count);
        b.longEngine.processStereo (l, r, enginesA.data(), enginesB.data(), count);
        for (int i = 0; i < count; ++i)
        {
            enginesA[(size_t) i] += shortA[(size_t) i]; // long + short
            enginesB[(size_t) i] += shortB[(size_t) i];
        }
        const int vectorCount = count - count % headLanes;
        addHead<H> (splatA, historyA, enginesA.data(), l, vectorCount);
        addHead<H> (splatB, historyB, enginesB.data(), r, vectorCount);
        for (int i = vectorCount; i < count; ++i)
        {
            l[i] = headOne<H> (headA, historyA + H + i, enginesA[(size_t) i]);
            r[i] = headOne<H> (headB, historyB + H + i, enginesB[(size_t) i]);
        }
        std::copy (historyA + count, historyA + count + H, historyA);
        std::copy (historyB + count, historyB + count + H, historyB);
        done += count;
    }
}

template <int H>
void ZeroLatencyConvolver::runPathsMono (float* samples, int numSamples) noexcept
{
    Path& path = paths[(std::size_t) activePath];
    if (switchPhase == SwitchPhase::Steady)
    {
        runMono<H> (path, usableOrNull (responses.current()), samples, numSamples);
        return;
    }
    Path& oldPath = paths[(std::size_t) (1 - activePath)];
    for (int done = 0; done < numSamples;)
    {
        const int count = std::min (chunkSize, numSamples - done);
        float* x = samples + done;
        std::copy (x, x + count, oldLeft.begin());
        if (switchPhase != SwitchPhase::Steady)
            runMono<H> (oldPath, usableOrNull (responses.previous()), oldLeft.data(), count);
        runMono<H> (path, usableOrNull (responses.current()), x, count);
        mixSwitch (oldLeft.data(), x, count, true);
        done += count;
    }
}

template <int H>
void ZeroLatencyConvolver::runPathsStereo (float* left, float* right, int numSamples) noexcept
{
    Path& path = paths[(std::size_t) activePath];
    if (switchPhase == SwitchPhase::Steady)
    {
        runStereo<H> (path, usableOrNull (responses.current()), left, right, numSamples);
        return;
    }
    Path& oldPath = paths[(std::size_t) (1 - activePath)];
    for (int done = 0; done < numSamples;)
    {
        const int count = std::min (chunkSize, numSamples - done);
        float* l = left + done;
        float* r = right + done;
        std::copy (l, l + count, oldLeft.begin());
        std::copy (r, r + count, oldRight.begin());
        if (switchPhase != SwitchPhase::Steady)
            runStereo<H> (oldPath, usableOrNull (responses.previous()), oldLeft.data(), oldRight.data(), count);
        runStereo<H> (path, usableOrNull (responses.current()), l, r, count);
        mixSwitch (oldLeft.data(), l, count, false);
        mixSwitch (oldRight.data(), r, count, true);
        done += count;
    }
}

void ZeroLatencyConvolver::processMono (float* samples, int numSamples) noexcept
{
    beginRun();
    if (headTaps.load() == 64)
        runPathsMono<64> (samples, numSamples);
    else
        runPathsMono<128> (samples, numSamples);
    lastRunStereo = false;
}

void ZeroLatencyConvolver::processStereo (float* left, float* right, int numSamples) noexcept
{
    beginRun();
    if (! lastRunStereo)
    {
        // The right channel was a copy of the left during the mono runs: B continues from A, on
        // both paths of a switch.
        for (int p = 0; p < 2; ++p)
        {
            if (p != activePath && switchPhase == SwitchPhase::Steady)
                continue;
            Path& path = paths[(std::size_t) p];
            auto b = currentBand (path);
            b.shortEngine.copyStateAToB();
            b.longEngine.copyStateAToB();
            path.histories[1] = path.histories[0];
        }
    }
    if (headTaps.load() == 64)
        runPathsStereo<64> (left, right, numSamples);
    else
        runPathsStereo<128> (left, right, numSamples);
    lastRunStereo = true;
}
} // namespace dsp
