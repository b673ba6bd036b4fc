#pragma once

#include <algorithm>

namespace amps
{
/** Two stages of a channel (the preamp `first`, then the power amp `next`, both `ChannelStage`s
    at the same factor) over one block with their chains run side by side: while `next` runs its
    chain on one chunk, `first` runs its chain on the following one. Each stage sees the same
    samples in the same order with the same operations as when the two run one after the other,
    so the result is the same bit for bit; but the power amp's chain, which its feedback makes one
    recursion from frame to frame, leaves the processor idle most of the time, and the preamp's
    work fills it.

    Reached only through `ChannelStage::processBlockMonoThen` and `processBlockStereoThen`, which
    start the ramps and check the factors; it works on the stages' chunk buffers and passes. */
struct StagePairRun
{
    // At 1x the oversampling filters are off, so `next` takes each frame as soon as this stage's
    // chain has finished it: in the same loop, `chainLag` iterations behind, after the rounding
    // to single precision that the host buffer between the two stages gives it (this stage writes
    // its output unscaled). One loop per chunk, so the power amp overlaps all but `chainLag`
    // frames of it even in short blocks.
    template <typename First, typename Next>
    static void monoAt1x (First& first, Next& next, float* __restrict samples, int numSamples) noexcept
    {
        static_assert (! First::hasOutputScale, "the stage ahead writes its output unscaled");
        constexpr int lag = First::chainLag;
        double* __restrict frames = first.chunkLeft.data();
        auto& nextStage = next;
        for (int start = 0; start < numSamples; start += First::chunkFrames)
        {
            const int count = std::min (First::chunkFrames, numSamples - start);
            for (int i = 0; i < count; ++i)
                frames[i] = (double) samples[start + i];
            first.processChainBlockAlongside (
                frames, count,
                [&](int t) __attribute__ ((always_inline)) {
                    if (t >= lag)
                    {
                        double& x = frames[t - lag];
                        x = (double) (float) x;
                        nextStage.processChain (x);
                    }
                },
                count + lag);
            for (int i = 0; i < count; ++i)
                samples[start + i] = Next::toOutput (frames[i]);
        }
    }

    template <typename First, typename Next>
    static void stereoAt1x (First& first, Next& next, float* __restrict left, float* __restrict right, int numSamples) noexcept
    {
        static_assert (! First::hasOutputScale, "the stage ahead writes its output unscaled");
        constexpr int lag = First::chainLag;
        double* __restrict framesLeft = first.chunkLeft.data();
        double* __restrict framesRight = first.chunkRight.data();
        auto& nextStage = next;
        for (int start = 0; start < numSamples; start += First::chunkFrames)
        {
            const int count = std::min (First::chunkFrames, numSamples - start);
            for (int i = 0; i < count; ++i)
            {
                framesLeft[i] = (double) left[start + i];
                framesRight[i] = (double) right[start + i];
            }
            first.processChainBlockStereoAlongside (
                framesLeft, framesRight, count,
                [&](int t) __attribute__ ((always_inline)) {
                    if (t >= lag)
                    {
                        double& l = framesLeft[t - lag];
                        double& r = framesRight[t - lag];
                        l = (double) (float) l;
                        r = (double) (float) r;
                        nextStage.processChainStereo (l, r);
                    }
                },
                count + lag);
            for (int i = 0; i < count; ++i)
            {
                left[start + i] = Next::toOutput (framesLeft[i]);
                right[start + i] = Next::toOutput (framesRight[i]);
            }
        }
    }

    // This stage one chunk ahead of `next`: chunk c + 1 of this stage's chain runs beside chunk c
    // of next's. This stage writes chunk c + 1 before next reads it, and next overwrites chunk c
    // after it has read it.
    // Chunks of at most a quarter of the block (at least `minBesideSamples` host samples) when
    // two stages run side by side: with one chunk per block the power amp would have nothing to
    // run beside (the default 64-sample block at 1x is a quarter of one full chunk).
    static constexpr int minBesideSamples = 16;

    template <typename First>
    static int besideChunkSamples (int numSamples, int factor) noexcept
    {
        return std::min (First::chunkFrames / factor, std::max (minBesideSamples, (numSamples + 3) / 4));
    }

    template <typename First, typename Next>
    static void mono (First& first, Next& next, float* __restrict samples, int numSamples, int factor) noexcept
    {
        if (numSamples <= 0)
            return;
        const int chunkSamples = besideChunkSamples<First> (numSamples, factor);
        const int firstCount = std::min (chunkSamples, numSamples);
        first.frontMono (samples, firstCount, factor);
        first.processChainBlock (first.chunkLeft.data(), firstCount * factor);
        first.backMono (samples, firstCount, factor);
        double* __restrict nextFrames = next.chunkLeft.data();
        auto& nextStage = next;
        for (int start = 0; start < numSamples; start += chunkSamples)
        {
            const int count = std::min (chunkSamples, numSamples - start);
            next.frontMono (samples + start, count, factor);
            const int ahead = start + chunkSamples;
            if (ahead < numSamples)
            {
                const int aheadCount = std::min (chunkSamples, numSamples - ahead);
                first.frontMono (samples + ahead, aheadCount, factor);
                first.processChainBlockAlongside (
                    first.chunkLeft.data(), aheadCount * factor, [&](int t) __attribute__ ((always_inline)) { nextStage.processChain (nextFrames[t]); },
                    count * factor);
                first.backMono (samples + ahead, aheadCount, factor);
            }
            else
                nextStage.processChainBlock (nextFrames, count * factor);
            next.backMono (samples + start, count, factor);
        }
    }

    template <typename First, typename Next>
    static void stereo (First& first, Next& next, float* __restrict left, float* __restrict right, int numSamples, int factor) noexcept
    {
        if (numSamples <= 0)
            return;
        const int chunkSamples = besideChunkSamples<First> (numSamples, factor);
        const int firstCount = std::min (chunkSamples, numSamples);
        first.frontStereo (left, right, firstCount, factor);
        first.processChainBlockStereo (first.chunkLeft.data(), first.chunkRight.data(), firstCount * factor);
        first.backStereo (left, right, firstCount, factor);
        double* __restrict nextLeft = next.chunkLeft.data();
        double* __restrict nextRight = next.chunkRight.data();
        auto& nextStage = next;
        for (int start = 0; start < numSamples; start += chunkSamples)
        {
            const int count = std::min (chunkSamples, numSamples - start);
            next.frontStereo (left + start, right + start, count, factor);
            const int ahead = start + chunkSamples;
            if (ahead < numSamples)
            {
                const int aheadCount = std::min (chunkSamples, numSamples - ahead);
                first.frontStereo (left + ahead, right + ahead, aheadCount, factor);
                first.processChainBlockStereoAlongside (
                    first.chunkLeft.data(), first.chunkRight.data(), aheadCount * factor,
                    [&](int t) __attribute__ ((always_inline)) { nextStage.processChainStereo (nextLeft[t], nextRight[t]); }, count * factor);
                first.backStereo (left + ahead, right + ahead, aheadCount, factor);
            }
            else
                nextStage.processChainBlockStereo (nextLeft, nextRight, count * factor);
            next.backStereo (left + start, right + start, count, factor);
        }
    }
};
} // namespace amps
