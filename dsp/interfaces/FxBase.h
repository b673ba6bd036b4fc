#pragma once

#include "dsp/ThreadHandover.h"
#include "dsp/interfaces/FxModuleBase.h"

#include <cstddef>
#include <memory>

namespace dsp
{
/** A block processor with normalised parameters (0..1) addressed by module-local index.

    Parameter values are relaxed atomics: the processor may store them on one thread while another
    reads them. The derived members a module keeps beside them follow the same rule. */
class FxBase : public FxModuleBase
{
public:
    /** Stores the normalised value and its derived member; starts nothing. */
    virtual void setParameter (int index, float value) = 0;

    /** Acts on the stored value (fade, recompute, reload). */
    virtual void parameterChanged (int index) = 0;

    /** The normalised default of an index, from the module's table; 0 for an index that has none. */
    virtual float getDefaultParameter (int index) const;

    /** The stored value of an index; 0 for an index outside the module's parameters. */
    virtual float getParameter (int index) const;

    const RelaxedValue<float>* getParameterValues() const noexcept { return parameterValues.get(); }

    /** The name of an index, from the module's table; the empty string for an index outside it. */
    virtual const char* getParameterName (int index) const;

    int getNumParameters() const noexcept { return numParameters; }

    /** [control thread] `maxBlockSize` = numSamples, then `allocateScratch`. */
    virtual void setMaxBlockSize (int numSamples, bool reallocate);
    int getMaxBlockSize() const noexcept { return maxBlockSize; }

    /** [control thread] (Re)allocates and clears the module's scratch buffers. */
    virtual void allocateScratch (int numSamples, bool reallocate);

    void setAuxValue (float value) noexcept { auxValue = value; }
    float getAuxValue() const noexcept { return auxValue; }

    /** Takes the stored parameters over without a fade. */
    virtual void activate() = 0;

protected:
    /** Allocates the value array; called by the module's constructor. */
    void allocateParameters (int count);

    /** Allocates the value array and keeps the module's name and default tables (static arrays of
        `count` rows, indexed by the module's parameter enum). */
    template <std::size_t count>
    void allocateParameters (const char* const (&names)[count], const float (&defaults)[count])
    {
        allocateParameters ((int) count);
        parameterNames = names;
        parameterDefaults = defaults;
    }

    /** Writes the value when 0 <= index < numParameters; returns whether it did. */
    bool storeParameter (int index, float value) noexcept;

    std::unique_ptr<RelaxedValue<float>[]> parameterValues;
    const char* const* parameterNames = nullptr;
    const float* parameterDefaults = nullptr;
    int numParameters = 0;
    int maxBlockSize = 0;
    float auxValue = 120.0f;
};
} // namespace dsp
