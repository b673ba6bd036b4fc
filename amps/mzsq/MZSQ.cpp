#include "amps/mzsq/MZSQ.h"

#include "amps/common/TubeTableHandover.h"

namespace amps
{
MZSQ::MZSQ() : AmpModel ("MZSQ")
{
    namespace tables = tubetables;
    handTable (ch1Preamp.tubeReader1, tables::mzsqCh1Preamp1);
    handTable (ch1Preamp.tubeReader2, tables::mzsqCh1Preamp2);
    handTable (ch1Preamp.tubeReader3, tables::mzsqCh1Preamp3);
    handTable (ch1PowerAmp.vinVcReader, tables::mzsqCh1PowerStage);
    handTable (ch1PowerAmp.powerTube, tables::mzsqCh1PowerTube);
    handTable (ch2Preamp.tubeReader1, tables::mzsqCh2Preamp1);
    handTable (ch2Preamp.tubeReader2, tables::mzsqCh2Preamp2);
    handTable (ch2Preamp.tubeReader3, tables::mzsqCh2Preamp3);
    handTable (ch2PowerAmp.vinVcReader, tables::mzsqCh2PowerStage);
    handTable (ch2PowerAmp.powerTube, tables::mzsqCh2PowerTube);
    clearState();
    initialise();
}

void MZSQ::sendMaster (int channel, float value)
{
    if (channel == 0)
        ch1Preamp.setMaster (value);
    else if (channel == 1)
    {
        ch2Preamp.setMaster (value);
        ch2PowerAmp.setMaster (value);
    }
}

void MZSQ::updateMaster (int channel)
{
    if (channel == 0)
        ch1Preamp.updateToneStack();
    else if (channel == 1)
    {
        ch2Preamp.updateToneStack();
        ch2PowerAmp.updateMaster();
    }
}
} // namespace amps
