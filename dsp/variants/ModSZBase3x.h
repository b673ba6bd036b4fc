#pragma once

#include "dsp/filters/DirectFormI.h"
#include "dsp/filters/SZBase.h"

#include <array>
#include <cstdint>

namespace dsp
{
/** An older third-order section with the filter, guard and rounding of `ModSZBase3y` and a
    different glide: twice the rate-band length (2048 .. 16384 samples), each step added to the
    coefficient in use (current += step, with the targets set exactly at the end), and a new set
    during a glide leaves the glide running on its old steps until the next `startRamp`.

    Nothing in the amplifier models uses it. Threads as `ModSZBaseY`. */
class ModSZBase3x : public SZBase
{
public:
    static constexpr int filterOrder = 3;

    ModSZBase3x();

    /** Glide length = twice the rate-band length. A running glide ends on its targets and the
        next set is taken without a glide. */
    void setSampleRate (float rate) override;
    void reset() override;
    void clearState() override;
    void initialise() override;

    void processSample (double& sample) noexcept override
    {
        advanceRamp();
        sample = directFormIStep<3> (sample, currentB, currentA, historyLeft);
    }

    void processSampleStereo (double& left, double& right) noexcept override
    {
        advanceRamp();
        left = directFormIStep<3> (left, currentB, currentA, historyLeft);
        right = directFormIStep<3> (right, currentB, currentA, historyRight);
    }

    /** New targets; a running glide goes on. Invalid prototypes are ignored as in `ModSZBaseY`. */
    void setAnalogCoefficients (const double* denominator, const double* numerator) override;

    /** [audio thread] Steps from the coefficients in use to the targets, counter to 0. */
    void startRamp() noexcept;

    const std::array<double, 3>& getCurrentA() const noexcept { return currentA; }
    const std::array<double, 4>& getCurrentB() const noexcept { return currentB; }
    const std::array<double, 3>& getTargetA() const noexcept { return targetA; }
    const std::array<double, 4>& getTargetB() const noexcept { return targetB; }
    int getRampLength() const noexcept { return rampLength; }

private:
    void advanceRamp() noexcept
    {
        if (rampCounter >= rampLength)
            return;
        ++rampCounter;
        if (rampCounter >= rampLength)
        {
            currentA = targetA;
            currentB = targetB;
            return;
        }
        for (int k = 0; k < 3; ++k)
            currentA[k] += deltaA[k];
        for (int k = 0; k < 4; ++k)
            currentB[k] += deltaB[k];
    }

    double a0 = 1.0;
    std::array<double, 3> targetA {};
    std::array<double, 4> targetB {};
    std::array<double, 3> currentA {};
    std::array<double, 4> currentB {};
    std::array<double, 3> deltaA {};
    std::array<double, 4> deltaB {};
    std::array<double, 6> historyLeft {};
    std::array<double, 6> historyRight {};
    std::int16_t rampCounter = 0;
    bool jumpNext = true;
    int rampLength = 2048;
    bool rampPending = false;
    double rampStep = 1.0 / 2048.0;
};
} // namespace dsp
