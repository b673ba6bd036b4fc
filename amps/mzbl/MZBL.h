#pragma once

#include "amps/common/ToneStackMasterModel.h"
#include "amps/mzbl/MZBLStages.h"

namespace amps
{
/** Amplifier type "C", the default: two channels of four-triode preamp with a four-knob tone
    stack and a feedback power amp. "Master" is routed as in the MZSQ: the tone stack's fourth
    knob in both channels and, in channel 2, the master volume in front of the power tube.

    The twelve tube tables are the embedded constant data: the readers point straight into it,
    each stage names its own. */
class MZBL : public ToneStackMasterModel<MZBLCh1Preamp, MZBLCh1PowerAmp, MZBLCh2Preamp, MZBLCh2PowerAmp>
{
public:
    MZBL() : ToneStackMasterModel ("MZBL") {}
};
} // namespace amps
