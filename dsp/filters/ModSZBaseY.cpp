/*
 * Designs coefficient sets at the stored sample rate and leaves them as pending targets for the
 * glide, so the rate must be set before a prototype is converted.
 */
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
    this->sampleRate = rate;
    this->setRampLength (rateBandLength (rate));
}

template <int order>
void ModSZBaseY<order>::initialise()
{
    this->initialiseCoefficients();
    startA.fill (0.0);
    startB.fill (0.0);
}

template <int order>
void ModSZBaseY<order>::setAnalogCoefficients (const double* denominator, const double* numerator)
{
    double newA0 = 0.0;
    std::array<double, orderAsIndex> newA;
    std::array<double, orderAsIndex + 1> newB;
    // The results go to locals first, so a rejected prototype leaves the targets and a running
    // glide untouched.
    if (! bilinearSection<orderAsIndex> (denominator, numerator, (double) this->sampleRate, newA0, newA, newB))
        return;

    rampPending = false;
    // With the counter at its end, countRampStep returns early and cannot snap the coefficients to
    // the new targets before startRamp.
    rampCounter = rampLength; // a running ramp stops where it stands
    a0 = newA0;
    targetA = newA;
    targetB = newB;
    this->takeTargets();
}

template class ModSZBaseY<1>;
template class ModSZBaseY<2>;
template class ModSZBaseY<3>;
} // namespace dsp
