#pragma once

#include "amps/common/ToneStackMasterModel.h"
#include "amps/mzsq/MZSQStages.h"

namespace amps
{
/** Amplifier type "B": two channels of three-triode preamp with a four-knob tone stack and a
    feedback power amp. "Master" is the tone stack's fourth knob in both channels and, in channel
    2, also the master volume in front of the power tube.

    The ten tube tables are the embedded constant data: the readers point straight into it, each
    stage names its own. */
class MZSQ : public ToneStackMasterModel<MZSQCh1Preamp, MZSQCh1PowerAmp, MZSQCh2Preamp, MZSQCh2PowerAmp>
{
public:
    MZSQ() : ToneStackMasterModel ("MZSQ") {}
};
} // namespace amps
