#include "dsp/variants/OversamplingFxBase.h"

#include "dsp/oversampling/OversamplingBase2.h"

#include <algorithm>

namespace dsp
{
OversamplingFxBase::OversamplingFxBase()
{
    name = "FxModuleBase";
    OversamplingFxBase::clearState();
    OversamplingFxBase::initialise();
}

void OversamplingFxBase::clearState()
{
    clearHistories();
}

void OversamplingFxBase::initialise()
{
    requestedIndex = 0;
    factorIndex = 0;
    enabled = false;
    filter.load (0);
}

void OversamplingFxBase::update()
{
    factorIndex = std::min (requestedIndex, OversamplingBase2::maxFactorIndexForHostRate (sampleRate));
    enabled = factorIndex != 0;
    if (enabled)
        filter.load (factorIndex);
}

void OversamplingFxBase::setFactorIndex (int index)
{
    requestedIndex = std::clamp (index, 0, maxFactorIndex);
}
} // namespace dsp
