#include "dsp/tubes/RateFamily.h"

#include <algorithm>
#include <cmath>

namespace dsp
{
float RateFamily::effectiveRate (float sampleRate, int factorIndex) noexcept
{
    const int index = std::clamp (factorIndex, 0, 3);
    int factor = (int) std::pow (2.0, (double) index);
    if (sampleRate > 68100.0f)
        factor = std::min (factor, 4);
    if (sampleRate > 136200.0f)
        factor = std::min (factor, 2);
    return (float) factor * sampleRate;
}

int RateFamily::familyIndex (float rate) noexcept
{
    constexpr std::array<int, numFamilies> kilohertz { 44, 48, 88, 96, 176, 192, 352, 384 };

    if (! (rate > 0.0f) || ! std::isfinite (rate))
        return 0;

    const float k = rate / 1000.0f;
    if (k < 1000.0f) // the truncation below is defined only for a bounded value
    {
        const int truncated = (int) k;
        for (int i = 0; i < numFamilies; ++i)
            if (kilohertz[(size_t) i] == truncated)
                return i;
    }

    // Between or beyond the families: the nearest by ratio, since the rate enters the stage
    // equations as a scale factor (the integrator weight is proportional to it).
    int nearest = 0;
    double nearestDistance = std::abs (std::log ((double) rate / (double) nominalRates[0]));
    for (int i = 1; i < numFamilies; ++i)
    {
        const double distance = std::abs (std::log ((double) rate / (double) nominalRates[(size_t) i]));
        if (distance < nearestDistance)
        {
            nearest = i;
            nearestDistance = distance;
        }
    }
    return nearest;
}
} // namespace dsp
