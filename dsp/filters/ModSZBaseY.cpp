#include "dsp/filters/ModSZBaseY.h"

#include "dsp/filters/BilinearTransform.h"
#include "dsp/interfaces/RateBand.h"

#include <cmath>

namespace dsp
{
template <int order>
ModSZBaseY<order>::ModSZBaseY()
{
    ModSZBaseY::initialise();
    ModSZBaseY::clearState();
}

template <int order>
void ModSZBaseY<order>::setSampleRate (float rate)
{
    sampleRate = rate;
    rampLength = rateBandLength (rate);
    rampStep = 1.0 / (double) rampLength;
    if (rampCounter < rampLength)
    {
        currentA = targetA;
        currentB = targetB;
    }
    rampCounter = rampLength;
    jumpNext = true;
}

template <int order>
void ModSZBaseY<order>::reset()
{
    initialise();
    clearState();
}

template <int order>
void ModSZBaseY<order>::clearState()
{
    historyLeft.fill (0.0);
    historyRight.fill (0.0);
}

template <int order>
void ModSZBaseY<order>::initialise()
{
    a0 = 1.0;
    targetA.fill (0.0);
    targetB.fill (0.0);
    currentA.fill (0.0);
    currentB.fill (0.0);
    startA.fill (0.0);
    startB.fill (0.0);
    deltaA.fill (0.0);
    deltaB.fill (0.0);
    rampCounter = 0;
    rampPending = false;
    jumpNext = true;
}

template <int order>
void ModSZBaseY<order>::setAnalogCoefficients (const double* denominator, const double* numerator)
{
    double newA0 = 0.0;
    std::array<double, orderAsIndex> newA;
    std::array<double, orderAsIndex + 1> newB;
    if (! bilinearSection<orderAsIndex> (denominator, numerator, (double) sampleRate, newA0, newA, newB))
        return;

    rampPending = false;
    rampCounter = rampLength; // a running ramp stops where it stands
    a0 = newA0;
    targetA = newA;
    targetB = newB;
    rampPending = true;
    if (jumpNext)
    {
        currentA = targetA;
        currentB = targetB;
        jumpNext = false;
    }
}

template class ModSZBaseY<1>;
template class ModSZBaseY<2>;
template class ModSZBaseY<3>;
} // namespace dsp
