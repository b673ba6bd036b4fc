#pragma once

#include "dsp/filters/DirectFormI.h"
#include "dsp/filters/SZBase.h"

#include <array>
#include <cstddef>

namespace dsp
{
/** Filter section of order N (1, 2 or 3) in direct form I:

        y = b0 x + b1 x1 + ... + bN xN - a1 y1 - ... - aN yN

    with coefficients from the bilinear transform of an analog prototype (`setAnalogCoefficients`)
    that glide linearly to each new set over the rate-band length (1024 .. 8192 samples), so a
    knob move never clicks. Histories are double; each output sample is rounded to single
    precision on the way out while the history keeps the unrounded value.

    Life of a coefficient set: the first set after construction, `reset` or `setSampleRate` is
    taken at once; every later one waits for the next `startRamp` and is reached bit-exactly at
    the last sample of the ramp. A set handed over during a ramp freezes the coefficients where
    they stand until the next `startRamp` glides on from there.

    Threads: everything, `setAnalogCoefficients` included, runs on the audio thread (or while
    the owner has processing suspended). An owner computes its prototype at block start from its
    atomic control values and hands it over there, so a target set is never half written while
    the ramp reads it.

    Per-sample code is inline here; derive the amplifier stage `final` (or hold the section by
    value) and the calls devirtualise. */
template <int order>
class ModSZBaseY : public SZBase
{
    static_assert (order >= 1 && order <= 3, "sections exist for orders 1 to 3");
    static constexpr std::size_t orderAsIndex = order; // the order as an index bound

public:
    static constexpr int filterOrder = order;
    static constexpr int initialRampLength = 2048;

    ModSZBaseY();

    /** Sets the ramp length for the rate band of `rate`. A running ramp ends on its targets at
        once and the next coefficient set is taken without a glide: coefficients designed for
        another rate are no place to glide from. The owner calls `update` afterwards. */
    void setSampleRate (float rate) override;

    /** `initialise`, then `clearState`. */
    void reset() override;

    /** Zeroes both histories; the coefficients stay. */
    void clearState() override;

    /** Coefficients, targets and ramp to their start state (silent until the next set; the next
        set is taken at once). The histories and the ramp length stay. */
    void initialise() override;

    /** [audio thread] One ramp step, then the filter on the first channel. */
    [[gnu::always_inline]] void processSample (double& sample) noexcept override
    {
        advanceRamp();
        sample = filter (sample, historyLeft);
    }

    /** [audio thread] One ramp step for the pair, then the filter on each channel. */
    [[gnu::always_inline]] void processSampleStereo (double& left, double& right) noexcept override
    {
        advanceRamp();
        left = filter (left, historyLeft);
        right = filter (right, historyRight);
    }

    /** [audio thread] Bilinear transform of the prototype into new targets. A prototype whose
        bilinear a0 is zero or whose coefficients are not all finite is ignored: the section keeps
        the coefficients (and the ramp) it has. */
    void setAnalogCoefficients (const double* denominator, const double* numerator) override;

    /** [audio thread] Starts the glide to targets handed over since the last call; the owner
        calls it once at the start of every audio block. */
    void startRamp() noexcept
    {
        if (! rampPending)
            return;
        for (std::size_t k = 0; k < orderAsIndex; ++k)
        {
            startA[k] = currentA[k];
            deltaA[k] = (targetA[k] - currentA[k]) * rampStep;
        }
        for (std::size_t k = 0; k <= orderAsIndex; ++k)
        {
            startB[k] = currentB[k];
            deltaB[k] = (targetB[k] - currentB[k]) * rampStep;
        }
        rampCounter = 0;
        rampPending = false;
    }

    /** Feedback coefficients a1..aN in use (index 0 holds a1). */
    const std::array<double, orderAsIndex>& getCurrentA() const noexcept { return currentA; }
    /** Feed-forward coefficients b0..bN in use. */
    const std::array<double, orderAsIndex + 1>& getCurrentB() const noexcept { return currentB; }
    const std::array<double, orderAsIndex>& getTargetA() const noexcept { return targetA; }
    const std::array<double, orderAsIndex + 1>& getTargetB() const noexcept { return targetB; }
    int getRampLength() const noexcept { return rampLength; }
    bool isRamping() const noexcept { return rampCounter < rampLength; }

protected:
    [[gnu::always_inline]] void advanceRamp() noexcept
    {
        if (rampCounter >= rampLength)
            return;
        ++rampCounter;
        // >= rather than ==: a ramp whose length was cut below its counter still ends here.
        if (rampCounter >= rampLength)
        {
            currentA = targetA;
            currentB = targetB;
            return;
        }
        const double n = (double) rampCounter;
        for (std::size_t k = 0; k < orderAsIndex; ++k)
            currentA[k] = startA[k] + deltaA[k] * n;
        for (std::size_t k = 0; k <= orderAsIndex; ++k)
            currentB[k] = startB[k] + deltaB[k] * n;
    }

    /** History layout: x1..xN, then y1..yN. */
    using History = std::array<double, 2 * orderAsIndex>;

    [[gnu::always_inline]] double filter (double x, History& h) const noexcept
    {
        return directFormIStep<orderAsIndex> (x, currentB, currentA, h);
    }

    double a0 = 1.0;
    std::array<double, orderAsIndex> targetA {};
    std::array<double, orderAsIndex + 1> targetB {};
    std::array<double, orderAsIndex> currentA {};
    std::array<double, orderAsIndex + 1> currentB {};
    std::array<double, orderAsIndex> startA {};
    std::array<double, orderAsIndex + 1> startB {};
    std::array<double, orderAsIndex> deltaA {};
    std::array<double, orderAsIndex + 1> deltaB {};
    History historyLeft {};
    History historyRight {};
    int rampCounter = 0;
    bool jumpNext = true;
    int rampLength = initialRampLength;
    bool rampPending = false;
    double rampStep = 1.0 / initialRampLength;
};

extern template class ModSZBaseY<1>;
extern template class ModSZBaseY<2>;
extern template class ModSZBaseY<3>;

using ModSZBase1y = ModSZBaseY<1>;
using ModSZBase2y = ModSZBaseY<2>;
using ModSZBase3y = ModSZBaseY<3>;
} // namespace dsp
