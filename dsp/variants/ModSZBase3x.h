#pragma once

#include "dsp/filters/DirectFormSection.h"

#include <cstddef>
#include <cstdint>

namespace dsp
{
/** An older third-order section with the filter, guard and rounding of `ModSZBase3y` and a
    different glide: twice the rate-band length (2048 .. 16384 samples), each step added to the
    coefficient in use (current += step, with the targets set exactly at the end), and a new set
    during a glide leaves the glide running on its old steps until the next `startRamp`. The
    coefficients, histories and filter are `DirectFormSection`'s, with a 16-bit glide counter.

    Nothing in the amplifier models uses it. Threads as `ModSZBaseY`. */
class ModSZBase3x : public DirectFormSection<3, ModSZBase3x, std::int16_t>
{
    friend DirectFormSection;

public:
    ModSZBase3x();

    /** Glide length = twice the rate-band length. A running glide ends on its targets and the
        next set is taken without a glide. */
    void setSampleRate (float rate) override;
    void initialise() override;

    /** New targets; a running glide goes on. Invalid prototypes are ignored as in `ModSZBaseY`. */
    void setAnalogCoefficients (const double* denominator, const double* numerator) override;

    /** [audio thread] Steps from the coefficients in use to the targets, counter to 0. */
    void startRamp() noexcept;

private:
    /** One glide step: each step added to the coefficient in use, the targets exactly at the end. */
    void advanceRamp() noexcept
    {
        if (! countRampStep())
            return;
        for (std::size_t k = 0; k < 3; ++k)
            currentA[k] += deltaA[k];
        for (std::size_t k = 0; k < 4; ++k)
            currentB[k] += deltaB[k];
    }
};
} // namespace dsp
