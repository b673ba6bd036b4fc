#pragma once

#include "dsp/interfaces/FxModuleBase.h"
#include "dsp/oversampling/OversamplingFilterPath.h"

namespace dsp
{
/** The oversampling filters as a block module's base: the factor is limited by the module's own
    sample rate (the host rate) in `update`, which also loads the filter without clearing the
    histories. The block operations stay for the derived module; the per-sample filters are
    those of `OversamplingFilterPath`.

    Nothing in the amplifier models uses it. Threads: `setFactorIndex` and `update` run while the
    module does not process. */
class OversamplingFxBase : public FxModuleBase, private OversamplingFilterPath
{
public:
    static constexpr int maxFactorIndex = 3;

    OversamplingFxBase();

    void clearState() override;
    /** Index 0, filters disabled, coefficients 0. */
    void initialise() override;
    /** Limits the requested index by `sampleRate`; above 1x enables and loads the filter. */
    void update() override;

    /** Stores the requested index, clamped to 0..3; inert until `update`. */
    virtual void setFactorIndex (int index);
    /** The index in use since the last `update`. */
    int getFactorIndex() const noexcept { return factorIndex; }
    int getRequestedIndex() const noexcept { return requestedIndex; }
    using OversamplingFilterPath::isEnabled;

    using OversamplingFilterPath::processDownFilter;
    using OversamplingFilterPath::processDownFilterStereo;
    using OversamplingFilterPath::processUpFilter;
    using OversamplingFilterPath::processUpFilterStereo;

private:
    int requestedIndex = 0;
    int factorIndex = 0;
};
} // namespace dsp
