#pragma once

#include "amps/common/AmpModel.h"
#include "amps/mzk60/MZK60Stages.h"

namespace amps
{
/** Amplifier type "A": two channels of preamp (two tubes, gain stage, three-knob tone stack) and
    plain power amp with a master stage each. "Master" acts on both power amps.

    The seven tube tables are the embedded constant data: the readers point straight into it, and
    one power-tube table serves both power amps;
    each stage names its own. */
class MZK60 : public AmpModel<MZK60Ch1Preamp, MZK60Ch1PowerAmp, MZK60Ch2Preamp, MZK60Ch2PowerAmp>
{
public:
    MZK60();

protected:
    void sendMaster (int channel, float value) override;
    void updateMaster (int channel) override;
};
} // namespace amps
