/*
 * Turns the stored cut-off and rate into the g and G that lowpassStep reads.
 */
#include "dsp/filters/OnePoleFilters.h"

#include <algorithm>
#include <cmath>

namespace dsp
{
OnePoleFilter::OnePoleFilter()
{
    OnePoleFilter::clearState();
    OnePoleFilter::initialise();
}

void OnePoleFilter::clearState()
{
    stateLeft = 0.0;
    stateRight = 0.0;
}

void OnePoleFilter::initialise()
{
    cutoff = 0.0f;
    g = 0.0;
    G = 0.0;
}

void OnePoleFilter::update()
{
    constexpr double pi = 3.141592653589793;
    const double rate = (double) sampleRate;
    // At a rate of 8000 Hz a 20 kHz cut-off becomes 3680 Hz, keeping tan's argument below pi/2.
    const double hertz = std::min ((double) cutoff, maxCutoffPerRate * rate);
    g = std::tan (pi * hertz / rate);
    G = 1.0 / (1.0 + g);
}
} // namespace dsp
