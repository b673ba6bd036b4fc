#pragma once

#include "dsp/interfaces/DspBase.h"

namespace dsp
{
/** A per-sample processor in double precision (filter sections, one-pole filters, tube readers).
    Hot loops call `processSample` on the concrete `final` type so that it inlines; the virtual
    entry points serve the rare generic caller. */
class ModuleBase : public DspBase
{
public:
    ModuleBase() { name = "ModuleBase"; }

    /** One sample of each channel in place; the two channels have separate states. */
    virtual void processSampleStereo (double& left, double& right) = 0;

    /** One sample in place with the first channel's state. */
    virtual void processSample (double& sample) = 0;
};
} // namespace dsp
