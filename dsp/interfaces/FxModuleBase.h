#pragma once

#include "dsp/interfaces/DspBase.h"

namespace dsp
{
/** A block processor on single-precision buffers. */
class FxModuleBase : public DspBase
{
public:
    FxModuleBase() { name = "FxModuleBase"; }

    /** [audio thread] Processes a stereo block in place. */
    virtual void processBlockStereo (float* left, float* right, int numSamples) = 0;

    /** [audio thread] Processes a mono block in place. */
    virtual void processBlockMono (float* samples, int numSamples) = 0;
};
} // namespace dsp
