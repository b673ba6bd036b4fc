/*
 * Gives bounds-checked access to a module's parameter values, names and defaults, and routes a
 * block to the mono or stereo processor. Until allocateParameters has run, the getters answer 0 or
 * an empty string and storeParameter refuses the write.
 */
#include "dsp/interfaces/FxBase.h"
#include "dsp/interfaces/ModuleModel.h"

#include <algorithm>

namespace dsp
{
float FxBase::getParameter (int index) const
{
    if (parameterValues == nullptr || index < 0 || index >= numParameters)
        return 0.0f;
    return parameterValues[(size_t) index].load();
}

float FxBase::getDefaultParameter (int index) const
{
    // The tables are set by the array overload of allocateParameters; after the plain one they
    // stay null and each index gives 0.
    if (parameterDefaults == nullptr || index < 0 || index >= numParameters)
        return 0.0f;
    return parameterDefaults[index];
}

const char* FxBase::getParameterName (int index) const
{
    if (parameterNames == nullptr || index < 0 || index >= numParameters)
        return "";
    return parameterNames[index];
}

void FxBase::setMaxBlockSize (int numSamples, bool reallocate)
{
    maxBlockSize = numSamples;
    // maxBlockSize is already updated here, so an override that reads it sees the new size.
    allocateScratch (numSamples, reallocate);
}

void FxBase::allocateScratch (int, bool) {}

void FxBase::allocateParameters (int count)
{
    numParameters = count;
    parameterValues = std::make_unique<RelaxedValue<float>[]> ((size_t) count);
}

bool FxBase::storeParameter (int index, float value) noexcept
{
    if (parameterValues == nullptr || index < 0 || index >= numParameters)
        return false;
    parameterValues[(size_t) index].store (value);
    return true;
}

void ModuleModel::process (float* left, float* right, int numSamples)
{
    switch (channelMode)
    {
        case 1:
            processBlockMono (left, numSamples);
            // Whatever right held on entry is lost; a count of zero or less copies nothing.
            std::copy_n (left, std::max (numSamples, 0), right);
            break;
        case 2:
            processBlockStereo (left, right, numSamples);
            break;
        default:
            break;
    }
}
} // namespace dsp
