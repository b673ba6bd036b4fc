/*
 * Takes new third-order coefficients as targets, which startRamp later turns into glide steps.
 */
#include "dsp/variants/ModSZBase3x.h"

#include "dsp/filters/BilinearTransform.h"
#include "dsp/interfaces/RateBand.h"

namespace dsp
{
ModSZBase3x::ModSZBase3x()
{
    ModSZBase3x::initialise();
    ModSZBase3x::clearState();
}

void ModSZBase3x::setSampleRate (float rate)
{
    // setAnalogCoefficients reads this rate for its transform, so the rate has to be set first.
    sampleRate = rate;
    setRampLength (2 * rateBandLength (rate)); // at most 16384: fits the 16-bit counter
}

void ModSZBase3x::initialise()
{
    initialiseCoefficients();
}

void ModSZBase3x::setAnalogCoefficients (const double* denominator, const double* numerator)
{
    if (! bilinearSection<3> (denominator, numerator, (double) sampleRate, a0, targetA, targetB))
        return;
    takeTargets();
}

void ModSZBase3x::startRamp() noexcept
{
    // The flag is cleared below, so a repeated call returns here and does not restart the counter.
    if (! rampPending)
        return;
    setRampSteps();
    rampCounter = 0;
    rampPending = false;
}
} // namespace dsp
