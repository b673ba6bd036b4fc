/*
 * Keeps the requested factor index apart from the one in use, which follows only in update.
 */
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
    load (0);
}

void OversamplingFxBase::update()
{
    // A request of 3 under a host limit of 1 runs at 1, but requestedIndex keeps 3 for a later
    // update with a higher limit.
    factorIndex = std::min (requestedIndex, OversamplingBase2::maxFactorIndexForHostRate (sampleRate));
    if (factorIndex != 0)
        load (factorIndex);
    else
        disable();
}

void OversamplingFxBase::setFactorIndex (int index)
{
    requestedIndex = std::clamp (index, 0, maxFactorIndex);
}
} // namespace dsp
