#pragma once

#include "dsp/filters/DirectFormSection.h"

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

    The coefficients, histories and per-sample filter are `DirectFormSection`'s; this class gives
    the glide. Per-sample code is inline; derive the amplifier stage `final` (or hold the section by
    value) and the calls devirtualise. */
template <int order>
class ModSZBaseY : public DirectFormSection<order, ModSZBaseY<order>>
{
    using Section = DirectFormSection<order, ModSZBaseY<order>>;
    friend Section;

public:
    static constexpr int initialRampLength = 2048;

    ModSZBaseY();

    /** Sets the ramp length for the rate band of `rate`. A running ramp ends on its targets at
        once and the next coefficient set is taken without a glide: coefficients designed for
        another rate are no place to glide from. The owner calls `update` afterwards. */
    void setSampleRate (float rate) override;

    /** Coefficients, targets and ramp to their start state (silent until the next set; the next
        set is taken at once). The histories and the ramp length stay. */
    void initialise() override;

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
        startA = currentA;
        startB = currentB;
        this->setRampSteps();
        rampCounter = 0;
        rampPending = false;
    }

protected:
    using Section::a0;
    using Section::currentA;
    using Section::currentB;
    using Section::deltaA;
    using Section::deltaB;
    using Section::historyLeft;
    using Section::historyRight;
    using Section::orderAsIndex;
    using Section::rampCounter;
    using Section::rampLength;
    using Section::rampPending;
    using Section::targetA;
    using Section::targetB;
    using typename Section::History;

    /** One ramp step: the coefficients at start + step * n, exactly the targets at the end. */
    [[gnu::always_inline]] void advanceRamp() noexcept
    {
        if (! this->countRampStep())
            return;
        const double n = (double) rampCounter;
        for (std::size_t k = 0; k < orderAsIndex; ++k)
            currentA[k] = startA[k] + deltaA[k] * n;
        for (std::size_t k = 0; k <= orderAsIndex; ++k)
            currentB[k] = startB[k] + deltaB[k] * n;
    }

    std::array<double, orderAsIndex> startA {};
    std::array<double, orderAsIndex + 1> startB {};
};

extern template class ModSZBaseY<1>;
extern template class ModSZBaseY<2>;
extern template class ModSZBaseY<3>;

using ModSZBase1y = ModSZBaseY<1>;
using ModSZBase2y = ModSZBaseY<2>;
using ModSZBase3y = ModSZBaseY<3>;
} // namespace dsp
