#include "dsp/variants/ModSZBase3x.h"

#include "dsp/filters/BilinearTransform.h"
#include "dsp/interfaces/RateBand.h"

#include <cmath>

namespace dsp
{
ModSZBase3x::ModSZBase3x()
{
    ModSZBase3x::initialise();
    ModSZBase3x::clearState();
}

void ModSZBase3x::setSampleRate (float rate)
{
    sampleRate = rate;
    rampLength = 2 * rateBandLength (rate); // at most 16384: fits the 16-bit counter
    rampStep = 1.0 / (double) rampLength;
    if (rampCounter < rampLength)
    {
        currentA = targetA;
        currentB = targetB;
    }
    rampCounter = (std::int16_t) rampLength;
    jumpNext = true;
}

void ModSZBase3x::reset()
{
    initialise();
    clearState();
}

void ModSZBase3x::clearState()
{
    historyLeft.fill (0.0);
    historyRight.fill (0.0);
}

void ModSZBase3x::initialise()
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

void ModSZBase3x::setAnalogCoefficients (const double* denominator, const double* numerator)
{
    if (! bilinearSection<3> (denominator, numerator, (double) sampleRate, a0, targetA, targetB))
        return;
    rampPending = true;
    if (jumpNext)
    {
        currentA = targetA;
        currentB = targetB;
        jumpNext = false;
    }
}

void ModSZBase3x::startRamp() noexcept
{
    if (! rampPending)
        return;
    for (int k = 0; k < 3; ++k)
        deltaA[k] = (targetA[k] - currentA[k]) * rampStep;
    for (int k = 0; k < 4; ++k)
        deltaB[k] = (targetB[k] - currentB[k]) * rampStep;
    rampCounter = 0;
    rampPending = false;
}
} // namespace dsp
