/*
 * Limits a requested oversampling factor to what the host rate permits and loads the matching
 * filter. A change needs its calls in order: setFactorIndex, updateRate, then loadCoefficients.
 */
#include "dsp/oversampling/OversamplingBase2.h"

#include <algorithm>

namespace dsp
{
OversamplingBase2::OversamplingBase2()
{
    OversamplingBase2::clearState();
    OversamplingBase2::resetFade();
}

void OversamplingBase2::reset()
{
    clearState();
    resetFade();
}

void OversamplingBase2::clearState()
{
    filters.clearHistories();
}

void OversamplingBase2::setFactorIndex (int index)
{
    requestedIndex = std::clamp (index, 0, maxFactorIndex);
}

int OversamplingBase2::maxFactorIndexForHostRate (float rate) noexcept
{
    if (rate >= 272400.0f)
        return 0;
    if (rate >= 136200.0f)
        return 1;
    if (rate >= 68100.0f)
        return 2;
    return maxFactorIndex;
}

void OversamplingBase2::updateRate()
{
    // A request of 3 at 96000 Hz is limited to 2, giving 4 * 96000 = 384000 Hz.
    effectiveIndex = std::min (requestedIndex, maxFactorIndexForHostRate (hostRate));
    oversampledRate = (float) (1 << effectiveIndex) * hostRate;
}

void OversamplingBase2::loadCoefficients()
{
    filters.load (effectiveIndex);
    currentIndex = effectiveIndex;
    // States built up under the previous coefficients would otherwise leak into the new filter's
    // output.
    filters.clearHistories();
}
} // namespace dsp
