#include "dsp/oversampling/OversamplingFilter.h"

namespace dsp
{
void OversamplingFilter::load (int factorIndex) noexcept
{
    if (factorIndex < 1 || factorIndex > 3)
    {
        numerator.fill (0.0);
        denominator.fill (0.0);
        return;
    }
    const auto& storedNumerator = oversamplingCoefficientArrays[2 * (factorIndex - 1)];
    const auto& storedDenominator = oversamplingCoefficientArrays[2 * (factorIndex - 1) + 1];
    for (int k = 0; k < oversamplingTaps; ++k)
    {
        numerator[k] = storedNumerator[oversamplingTaps - 1 - k];
        denominator[k] = storedDenominator[oversamplingTaps - 1 - k];
    }
}
} // namespace dsp
