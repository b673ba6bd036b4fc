#pragma once

#include "amps/common/AmpModel.h"

namespace amps
{
/** A model whose "Master" is the fourth knob of a four-knob tone stack in both channels and, in
    channel 2, also the master volume in front of the power tube (the MZSQ and the MZBL). Only
    the stages of the channel named are touched; the other channel's stages keep their values. */
template <typename Ch1Preamp, typename Ch1PowerAmp, typename Ch2Preamp, typename Ch2PowerAmp>
class ToneStackMasterModel : public AmpModel<Ch1Preamp, Ch1PowerAmp, Ch2Preamp, Ch2PowerAmp>
{
protected:
    using Base = AmpModel<Ch1Preamp, Ch1PowerAmp, Ch2Preamp, Ch2PowerAmp>;

    explicit ToneStackMasterModel (const char* modelName) : Base (modelName) {}

    void sendMaster (int channel, float value) override
    {
        if (channel == 0)
            this->ch1Preamp.setMaster (value);
        else if (channel == 1)
        {
            this->ch2Preamp.setMaster (value);
            this->ch2PowerAmp.setMaster (value);
        }
    }

    void updateMaster (int channel) override
    {
        if (channel == 0)
            this->ch1Preamp.updateToneStack();
        else if (channel == 1)
        {
            this->ch2Preamp.updateToneStack();
            this->ch2PowerAmp.updateMaster();
        }
    }
};
} // namespace amps
