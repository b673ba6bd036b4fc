#include "dsp/variants/OversamplingBase.h"

#include "dsp/oversampling/OversamplingBase2.h"

#include <algorithm>

namespace dsp
{
OversamplingBase::OversamplingBase()
{
    OversamplingBase::clearState();
    OversamplingBase::resetFade();
}

void OversamplingBase::reset()
{
    clearState();
    resetFade();
}

void OversamplingBase::clearState()
{
    up.clear();
    down.clear();
}

void OversamplingBase::resetFade()
{
    fadeGain = 1.0;
    fadeInStep = fadeOutStep = 0.0;
    fadeInLength = fadeOutLength = 0;
}

void OversamplingBase::setFactorIndex (int index)
{
    requestedIndex = std::clamp (index, 0, maxFactorIndex);
}

void OversamplingBase::updateRate()
{
    const int effective = std::min (requestedIndex, OversamplingBase2::maxFactorIndexForHostRate (hostRate));
    oversampledRate = (float) (1 << effective) * hostRate;
    if (effective == lastIndex)
        return;
    lastIndex = effective;
    fadeState = OversamplingFadeState::FadingOut;
    fadeOutLength = fadeLengthForIndex (currentIndex);
    fadeInLength = fadeLengthForIndex (effective);
    fadeOutStep = 1.0 / fadeOutLength;
    fadeInStep = 1.0 / fadeInLength;
}

void OversamplingBase::loadCoefficients()
{
    filter.load (lastIndex);
    currentIndex = lastIndex;
    enabled = currentIndex != 0;
    clearState();
    fadeState = OversamplingFadeState::FadingIn;
}
} // namespace dsp
