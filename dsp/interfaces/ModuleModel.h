#pragma once

#include "dsp/interfaces/FxBase.h"

namespace dsp
{
/** The base of the host-visible modules: the effect modules and the amplifier models. */
class ModuleModel : public FxBase
{
public:
    ModuleModel() { name = "ModuleModel"; }

    void processBlockStereo (float*, float*, int) override {}
    void processBlockMono (float*, int) override {}

    void setChannelMode (int mode) noexcept { channelMode = mode; }
    int getChannelMode() const noexcept { return channelMode; }
    void setSecondaryMode (int mode) noexcept { secondaryMode = mode; }
    int getSecondaryMode() const noexcept { return secondaryMode; }
    virtual bool isSpecial() const { return false; }
    void setTag (int value) noexcept { tag = value; }
    int getTag() const noexcept { return tag; }
    void setUserData (void* data) noexcept { userData = data; }
    void* getUserData() const noexcept { return userData; }
    bool isMarked() const noexcept { return marked; }
    void setMarked() noexcept { marked = true; }
    void clearMarked() noexcept { marked = false; }

    /** [audio thread] Mode 1: mono on left, then left copied to right; mode 2: stereo; any other
        mode leaves both buffers untouched. */
    void process (float* left, float* right, int numSamples);

protected:
    bool marked = false;
    int tag = 0;
    void* userData = nullptr;
    int channelMode = 1;
    int secondaryMode = 1;
};
} // namespace dsp
