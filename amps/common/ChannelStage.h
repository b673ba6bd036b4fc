#pragma once

#include "amps/common/StageMembers.h"
#include "amps/common/StagePairRun.h"
#include "dsp/interfaces/FxModuleBase.h"
#include "dsp/oversampling/OversamplingBase2.h"

#include <algorithm>
#include <array>

namespace amps
{
/** A preamp or power-amp stage: a fixed chain of per-sample building blocks (tube readers,
    filter sections, one-pole high-passes, the transformer) run at 1, 2, 4 or 8 times the host
    rate between the oversampling filters.

    The stage class derives as `final` from this template (through `PreampStage` or
    `PowerAmpStage`) and gives its members and chain:
    - `members ()`: `std::tie` of every member, in declaration order, the one list of them: rate,
      clear, initialise and update go to all of them; the oversampled rate, the factor index and
      the ramp start go to the sets that the members' building blocks give (`StageMembers.h`);
    - `setFixedCutoffs ()` (optional): the cut-offs of its fixed one-pole filters, set before
      every member's `update`;
    - `resendValues ()`: the cached control values to the members again;
    - `processChain (x)`, `processChainStereo (l, r)`: one pass at the oversampled rate between
      the up and down filters (the preamps' input scale included);
    - `hasOutputScale` and `outputScale`: power amps scale their output in single precision.
    Every call below goes to the concrete type, so the whole per-sample chain inlines into the
    block loop.

    Threads: processing on the audio thread; the apply-oversampling routine, `reinitialise` and
    warm-up frames on whichever thread the model gives them, never at the same time as processing
    (the model keeps them apart). Setters only store. */
template <typename Derived>
class ChannelStage : public dsp::FxModuleBase, public dsp::OversamplingBase2
{
public:
    void setSampleRate (float rate) override
    {
        sampleRate = rate;
        forEachMemberIn<MemberSet::all> (self().members(), [rate] (auto& member) { member.setSampleRate (rate); });
        setHostRate (rate);
    }

    /** Both bases' reset is the module one: clear, then initialise. */
    void reset() override { dsp::FxModuleBase::reset(); }

    void clearState() override
    {
        self().clearMembers();
        dsp::OversamplingBase2::clearState();
    }

    void initialise() override
    {
        forEachMemberIn<MemberSet::all> (self().members(), [] (auto& member) { member.initialise(); });
        resetFade();
    }

    void update() override { self().updateMembers(); }

    /** [audio thread] The block loop: each host sample s enters as L s (L = 2^currentIndex), the
        first of its L frames is kept, and L - 1 frames of zeros follow through the same chain,
        because the chain is nonlinear and keeps state. */
    void processBlockMono (float* samples, int numSamples) final
    {
        self().startRamps();
        if (hasValidFactor())
            runMono (samples, numSamples, getCurrentFactor());
        // otherwise no such factor: the block is left as it is
    }

    void processBlockStereo (float* left, float* right, int numSamples) final
    {
        self().startRamps();
        if (hasValidFactor())
            runStereo (left, right, numSamples, getCurrentFactor());
    }

    /** [audio thread] This stage and then `next` (the channel's power amp) over the block, as
        `processBlockMono` of this stage followed by that of `next`, with the two chains run side
        by side: while `next` runs its chain on one chunk, this stage runs its chain on the
        following one. Each stage sees the same samples in the same order with the same
        operations, so the result is the same bit for bit; but the power amp's chain, which its
        feedback makes one recursion from frame to frame, leaves the processor idle most of the
        time, and the preamp's work fills it. Stages at different factors run one after the
        other. */
    template <typename Next>
    void processBlockMonoThen (Next& next, float* samples, int numSamples) noexcept
    {
        if (! canRunBeside (next))
        {
            processBlockMono (samples, numSamples);
            next.processBlockMono (samples, numSamples);
            return;
        }
        self().startRamps();
        next.startRamps();
        if (getCurrentFactor() == 1)
            StagePairRun::monoAt1x (self(), next.self(), samples, numSamples);
        else
            StagePairRun::mono (self(), next.self(), samples, numSamples, getCurrentFactor());
    }

    template <typename Next>
    void processBlockStereoThen (Next& next, float* left, float* right, int numSamples) noexcept
    {
        if (! canRunBeside (next))
        {
            processBlockStereo (left, right, numSamples);
            next.processBlockStereo (left, right, numSamples);
            return;
        }
        self().startRamps();
        next.startRamps();
        if (getCurrentFactor() == 1)
            StagePairRun::stereoAt1x (self(), next.self(), left, right, numSamples);
        else
            StagePairRun::stereo (self(), next.self(), left, right, numSamples, getCurrentFactor());
    }

    /** The apply-oversampling routine: limit the factor by the host rate, repeat the control
        values, give the filters the oversampled rate and the readers the factor, load the
        oversampling filter, then clear and bring the stage up to date. All signal memory is
        cleared, so the model warms the channel up afterwards. */
    void loadCoefficients() override
    {
        updateRate();
        self().resendValues();
        const float rate = oversampledRate;
        forEachMemberIn<MemberSet::oversampled> (self().members(), [rate] (auto& member) { member.setSampleRate (rate); });
        const int index = effectiveIndex;
        forEachMemberIn<MemberSet::takingFactor> (self().members(),
                                                  [index] (auto& member) { member.setFactorIndex (index); });
        dsp::OversamplingBase2::loadCoefficients();
        clearState();
        update();
    }

    /** `initialise`, then the apply-oversampling routine: the model calls it on both stages of a
        channel it switches to. */
    void reinitialise()
    {
        initialise();
        loadCoefficients();
    }

    /** One host frame of the model's warm-up: left and right enter as L x, the first frame's
        outputs stay in them, unscaled and in double; L - 1 frames of zeros follow. */
    void processWarmUpFrame (double& left, double& right) noexcept
    {
        if (! hasValidFactor())
            return;
        const int factor = getCurrentFactor();
        left *= (double) factor;
        right *= (double) factor;
        processFrameStereo (left, right);
        for (int k = 1; k < factor; ++k)
        {
            double zeroLeft = 0.0, zeroRight = 0.0;
            processFrameStereo (zeroLeft, zeroRight);
        }
    }

    /** One pass of the chain at the oversampled rate. */
    void processFrame (double& x) noexcept
    {
        processUpFilter (x);
        self().processChain (x);
        processDownFilter (x);
    }

    void processFrameStereo (double& left, double& right) noexcept
    {
        processUpFilterStereo (left, right);
        self().processChainStereo (left, right);
        processDownFilterStereo (left, right);
    }

    /** [audio thread] Starts the coefficient glides handed over since the last block. */
    void startRamps() noexcept
    {
        forEachMemberIn<MemberSet::ramping> (self().members(), [] (auto& member) { member.startRamp(); });
    }

protected:
    ChannelStage() = default;

    /** Called at the end of the concrete stage's constructor, once every member exists. */
    void finishConstruction()
    {
        clearState();
        initialise();
    }

    // Defaults a stage may hide with its own.
    void clearMembers()
    {
        forEachMemberIn<MemberSet::all> (self().members(), [] (auto& member) { member.clearState(); });
    }

    void setFixedCutoffs() noexcept {}

    void updateMembers()
    {
        self().setFixedCutoffs();
        forEachMemberIn<MemberSet::all> (self().members(), [] (auto& member) { member.update(); });
    }

    /** Iterations of `processChainBlockAlongside` after which a frame has left the chain: 1 frame
        after frame, the number of steps for a pipeline. */
    static constexpr int chainLag = 1;

    /** The chain over a chunk of frames in place, frame after frame; a chain without feedback
        may run it as a pipeline instead (`PipelinedChain.h`). */
    void processChainBlock (double* __restrict frames, int numFrames) noexcept
    {
        for (int j = 0; j < numFrames; ++j)
            self().processChain (frames[j]);
    }

    void processChainBlockStereo (double* __restrict left, double* __restrict right, int numFrames) noexcept
    {
        for (int j = 0; j < numFrames; ++j)
            self().processChainStereo (left[j], right[j]);
    }

    /** The chain over a chunk of frames with `extra (t)` for t = 0 .. extraCount - 1 run beside
        it, t-th frame with t-th call. */
    template <typename Extra>
    void processChainBlockAlongside (double* __restrict frames, int numFrames, Extra&& extra, int extraCount) noexcept
    {
        const int common = std::min (numFrames, extraCount);
        int t = 0;
        for (; t < common; ++t)
        {
            self().processChain (frames[t]);
            extra (t);
        }
        for (; t < numFrames; ++t)
            self().processChain (frames[t]);
        for (; t < extraCount; ++t)
            extra (t);
    }

    template <typename Extra>
    void processChainBlockStereoAlongside (double* __restrict left, double* __restrict right, int numFrames, Extra&& extra,
                                           int extraCount) noexcept
    {
        const int common = std::min (numFrames, extraCount);
        int t = 0;
        for (; t < common; ++t)
        {
            self().processChainStereo (left[t], right[t]);
            extra (t);
        }
        for (; t < numFrames; ++t)
            self().processChainStereo (left[t], right[t]);
        for (; t < extraCount; ++t)
            extra (t);
    }

private:
    template <typename>
    friend class ChannelStage;
    friend struct StagePairRun;

    Derived& self() noexcept { return static_cast<Derived&> (*this); }

    template <typename Next>
    bool canRunBeside (const Next& next) const noexcept
    {
        return hasValidFactor() && next.hasValidFactor() && currentIndex == next.getCurrentIndex();
    }

    static float toOutput (double x) noexcept
    {
        // Converted to single precision first, then scaled in single precision.
        if constexpr (Derived::hasOutputScale)
            return (float) x * Derived::outputScale;
        else
            return (float) x;
    }

    bool hasValidFactor() const noexcept { return currentIndex >= 0 && currentIndex <= maxFactorIndex; }

    // The block runs in chunks of `chunkFrames` oversampled frames, each in three passes: the up
    // filter over the whole chunk (its states in registers), then the chain, then the down
    // filter. Every frame sees the same operations in the same order as one frame at a time
    // (each pass keeps its own state), so the results are the same; but each pass is a short
    // loop whose iterations the processor can overlap, where one long frame (up filter, chain,
    // down filter) left the chain's latency exposed frame after frame (MZBL at 8x in stereo:
    // about 0.13 to 0.11 CPU s per audio s, AmpModelsBench). 256 frames keep the two chunks at
    // 4 KiB per stage. Skipping the first section's multiplications by the stuffed zeros in the
    // up pass measured no gain and is not done.
    //
    // The factor is a run-time value on purpose: with it known at compile time the compiler
    // unrolled the zero frames, a copy of the whole inlined chain each, and 4x ran at half the
    // speed of 2x and 8x per frame (AmpFrameworkBench, empty chain).
    static constexpr int chunkFrames = 256;

    // One chunk's passes: `front` stuffs count host samples into frames and runs the up filter,
    // `back` runs the down filter and writes the kept frames back.
    void frontMono (const float* __restrict samples, int count, int factor) noexcept
    {
        double* __restrict frames = chunkLeft.data();
        for (int i = 0; i < count; ++i)
        {
            frames[i * factor] = (double) samples[i] * (double) factor;
            for (int k = 1; k < factor; ++k)
                frames[i * factor + k] = 0.0;
        }
        processUpFilterBlock (frames, count * factor);
    }

    void backMono (float* __restrict samples, int count, int factor) noexcept
    {
        double* __restrict frames = chunkLeft.data();
        processDownFilterBlock (frames, count * factor);
        for (int i = 0; i < count; ++i)
            samples[i] = toOutput (frames[i * factor]);
    }

    void frontStereo (const float* __restrict left, const float* __restrict right, int count, int factor) noexcept
    {
        double* __restrict framesLeft = chunkLeft.data();
        double* __restrict framesRight = chunkRight.data();
        for (int i = 0; i < count; ++i)
        {
            framesLeft[i * factor] = (double) left[i] * (double) factor;
            framesRight[i * factor] = (double) right[i] * (double) factor;
            for (int k = 1; k < factor; ++k)
                framesLeft[i * factor + k] = framesRight[i * factor + k] = 0.0;
        }
        processUpFilterBlockStereo (framesLeft, framesRight, count * factor);
    }

    void backStereo (float* __restrict left, float* __restrict right, int count, int factor) noexcept
    {
        double* __restrict framesLeft = chunkLeft.data();
        double* __restrict framesRight = chunkRight.data();
        processDownFilterBlockStereo (framesLeft, framesRight, count * factor);
        for (int i = 0; i < count; ++i)
        {
            left[i] = toOutput (framesLeft[i * factor]);
            right[i] = toOutput (framesRight[i * factor]);
        }
    }

    void runMono (float* __restrict samples, int numSamples, int factor) noexcept
    {
        const int chunkSamples = chunkFrames / factor;
        for (int start = 0; start < numSamples; start += chunkSamples)
        {
            const int count = std::min (chunkSamples, numSamples - start);
            frontMono (samples + start, count, factor);
            self().processChainBlock (chunkLeft.data(), count * factor);
            backMono (samples + start, count, factor);
        }
    }

    void runStereo (float* __restrict left, float* __restrict right, int numSamples, int factor) noexcept
    {
        const int chunkSamples = chunkFrames / factor;
        for (int start = 0; start < numSamples; start += chunkSamples)
        {
            const int count = std::min (chunkSamples, numSamples - start);
            frontStereo (left + start, right + start, count, factor);
            self().processChainBlockStereo (chunkLeft.data(), chunkRight.data(), count * factor);
            backStereo (left + start, right + start, count, factor);
        }
    }

    // Frames of the chunk in flight, between the passes.
    std::array<double, chunkFrames> chunkLeft {};
    std::array<double, chunkFrames> chunkRight {};
};
} // namespace amps
