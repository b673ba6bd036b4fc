/*
 * Starts the output fades around a change of oversampling factor.
 */
#include "dsp/variants/OversamplingBase.h"

namespace dsp
{
OversamplingBase::OversamplingBase()
{
    OversamplingBase::resetFade();
}

void OversamplingBase::resetFade()
{
    fadeGain = 1.0;
    fadeInStep = fadeOutStep = 0.0;
    fadeInLength = fadeOutLength = 0;
}

void OversamplingBase::updateRate()
{
    const int before = effectiveIndex;
    OversamplingBase2::updateRate();
    if (effectiveIndex == before)
        return;
    fadeState = OversamplingFadeState::FadingOut;
    // Each fade is timed by its own factor: index 1 gives 16384 << 1 = 32768 calls. fadeGain
    // stays, so a change during a fade-in fades out from the gain reached.
    fadeOutLength = fadeLengthForIndex (currentIndex);
    fadeInLength = fadeLengthForIndex (effectiveIndex);
    fadeOutStep = 1.0 / fadeOutLength;
    fadeInStep = 1.0 / fadeInLength;
}

void OversamplingBase::loadCoefficients()
{
    OversamplingBase2::loadCoefficients();
    fadeState = OversamplingFadeState::FadingIn;
}
} // namespace dsp
