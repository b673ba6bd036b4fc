#pragma once

#include "dsp/filters/DirectFormI.h"
#include "dsp/filters/SZBase.h"

#include <array>
#include <cstddef>

namespace dsp
{
/** What the direct-form-I sections of order N (`ModSZBaseY`, and the older glide of
    `ModSZBase3x`) share: the coefficients in use, the targets a glide runs to and its steps, the
    two channels' histories, the glide's counter and length, and the per-sample filter, which
    rounds each output to single precision while the history keeps the double value.

    `Derived` gives the glide: `advanceRamp ()`, called once per sample (or per stereo pair)
    before the filter, which counts with `countRampStep` and moves the coefficients while the
    glide goes on; and how a new set is taken (`setAnalogCoefficients`, `startRamp`). `Counter`
    is the type of the glide's counter.

    Threads as `ModSZBaseY`. */
template <int order, typename Derived, typename Counter = int>
class DirectFormSection : public SZBase
{
    static_assert (order >= 1 && order <= 3, "sections exist for orders 1 to 3");

protected:
    static constexpr std::size_t orderAsIndex = order; // the order as an index bound

public:
    static constexpr int filterOrder = order;

    /** `initialise`, then `clearState`. */
    void reset() override
    {
        initialise();
        clearState();
    }

    /** Zeroes both histories; the coefficients stay. */
    void clearState() override
    {
        historyLeft.fill (0.0);
        historyRight.fill (0.0);
    }

    /** [audio thread] One glide step, then the filter on the first channel. */
    [[gnu::always_inline]] void processSample (double& sample) noexcept override
    {
        self().advanceRamp();
        sample = filter (sample, historyLeft);
    }

    /** [audio thread] One glide step for the pair, then the filter on each channel. */
    [[gnu::always_inline]] void processSampleStereo (double& left, double& right) noexcept override
    {
        self().advanceRamp();
        filterStereo (left, right);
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
    DirectFormSection() = default;

    /** History layout: x1..xN, then y1..yN. */
    using History = std::array<double, 2 * orderAsIndex>;

    [[gnu::always_inline]] double filter (double x, History& h) const noexcept
    {
        return directFormIStep<orderAsIndex> (x, currentB, currentA, h);
    }

    /** Both channels' `filter` side by side, one lane each: every lane sees the operations of
        `directFormIStep` in its order, so each channel's output and history are the same bit for
        bit, with half the arithmetic instructions. */
    [[gnu::always_inline]] void filterStereo (double& left, double& right) noexcept
    {
        typedef double Pair __attribute__ ((vector_size (16)));
        constexpr std::size_t n = orderAsIndex;
        const Pair x = { left, right };
        Pair y = currentB[0] * x;
        for (std::size_t k = 1; k <= n; ++k)
            y += currentB[k] * Pair { historyLeft[k - 1], historyRight[k - 1] };
        for (std::size_t k = 1; k <= n; ++k)
            y -= currentA[k - 1] * Pair { historyLeft[n + k - 1], historyRight[n + k - 1] };
        y = (y - denormalGuardOffset) + denormalGuardOffset;
        for (std::size_t k = n - 1; k > 0; --k)
        {
            historyLeft[k] = historyLeft[k - 1];
            historyLeft[n + k] = historyLeft[n + k - 1];
            historyRight[k] = historyRight[k - 1];
            historyRight[n + k] = historyRight[n + k - 1];
        }
        historyLeft[0] = left;
        historyRight[0] = right;
        historyLeft[n] = y[0];
        historyRight[n] = y[1];
        left = (double) (float) y[0];
        right = (double) (float) y[1];
    }

    /** One step of the glide's counter. At the glide's last step the targets are taken exactly.
        True while the glide goes on: the derived section then moves the coefficients. */
    [[gnu::always_inline]] bool countRampStep() noexcept
    {
        if (rampCounter >= rampLength)
            return false;
        ++rampCounter;
        // >= rather than ==: a ramp whose length was cut below its counter still ends here.
        if (rampCounter >= rampLength)
        {
            currentA = targetA;
            currentB = targetB;
            return false;
        }
        return true;
    }

    /** Coefficients, targets and steps to zero (a0 to 1), no glide pending, the next set taken
        at once. */
    void initialiseCoefficients() noexcept
    {
        a0 = 1.0;
        targetA.fill (0.0);
        targetB.fill (0.0);
        currentA.fill (0.0);
        currentB.fill (0.0);
        deltaA.fill (0.0);
        deltaB.fill (0.0);
        rampCounter = 0;
        rampPending = false;
        jumpNext = true;
    }

    /** A new glide length: a running glide ends on its targets at once, and the next set is taken
        without a glide. */
    void setRampLength (int length) noexcept
    {
        rampLength = length;
        rampStep = 1.0 / (double) rampLength;
        if (rampCounter < rampLength)
        {
            currentA = targetA;
            currentB = targetB;
        }
        rampCounter = (Counter) rampLength;
        jumpNext = true;
    }

    /** New targets are in place: the next `startRamp` glides to them; the first set after
        `initialise` or a new glide length is taken at once. */
    void takeTargets() noexcept
    {
        rampPending = true;
        if (jumpNext)
        {
            currentA = targetA;
            currentB = targetB;
            jumpNext = false;
        }
    }

    /** The glide's steps from the coefficients in use to the targets. */
    void setRampSteps() noexcept
    {
        for (std::size_t k = 0; k < orderAsIndex; ++k)
            deltaA[k] = (targetA[k] - currentA[k]) * rampStep;
        for (std::size_t k = 0; k <= orderAsIndex; ++k)
            deltaB[k] = (targetB[k] - currentB[k]) * rampStep;
    }

    double a0 = 1.0;
    std::array<double, orderAsIndex> targetA {};
    std::array<double, orderAsIndex + 1> targetB {};
    std::array<double, orderAsIndex> currentA {};
    std::array<double, orderAsIndex + 1> currentB {};
    std::array<double, orderAsIndex> deltaA {};
    std::array<double, orderAsIndex + 1> deltaB {};
    History historyLeft {};
    History historyRight {};
    Counter rampCounter = 0;
    bool jumpNext = true;
    int rampLength = 2048;
    bool rampPending = false;
    double rampStep = 1.0 / 2048.0;

private:
    Derived& self() noexcept { return static_cast<Derived&> (*this); }
};
} // namespace dsp
