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
    const double fs = (double) sampleRate;
    const double newA0 = bilinearCoefficient (denominator, order, 0, fs);
    if (newA0 == 0.0 || ! std::isfinite (newA0))
        return;

    std::array<double, order> newA;
    std::array<double, order + 1> newB;
    bool finite = true;
    for (int k = 1; k <= order; ++k)
    {
        newA[k - 1] = bilinearCoefficient (denominator, order, k, fs) / newA0;
        finite = finite && std::isfinite (newA[k - 1]);
    }
    for (int k = 0; k <= order; ++k)
    {
        newB[k] = bilinearCoefficient (numerator, order, k, fs) / newA0;
        finite = finite && std::isfinite (newB[k]);
    }
    if (! finite)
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
