#include "amps/mzbl/MZBL.h"

#include "amps/common/TubeTableHandover.h"

namespace amps
{
MZBL::MZBL() : AmpModel ("MZBL")
{
    namespace tables = tubetables;
    handTable (ch1Preamp.tubeReader1, tables::mzblCh1Preamp1);
    handTable (ch1Preamp.tubeReader2, tables::mzblCh1Preamp2);
    handTable (ch1Preamp.tubeReader3, tables::mzblCh1Preamp3);
    handTable (ch1Preamp.vinVcReader, tables::mzblCh1Preamp4);
    handTable (ch1PowerAmp.vinVcReader, tables::mzblCh1PowerStage);
    handTable (ch1PowerAmp.powerTube, tables::mzblCh1PowerTube);
    handTable (ch2Preamp.tubeReader1, tables::mzblCh2Preamp1);
    handTable (ch2Preamp.tubeReader2, tables::mzblCh2Preamp2);
    handTable (ch2Preamp.tubeReader3, tables::mzblCh2Preamp3);
    handTable (ch2Preamp.vinVcReader, tables::mzblCh2Preamp4);
    handTable (ch2PowerAmp.vinVcReader, tables::mzblCh2PowerStage);
    handTable (ch2PowerAmp.powerTube, tables::mzblCh2PowerTube);
    clearState();
    initialise();
}

void MZBL::sendMaster (int channel, float value)
{
    if (channel == 0)
        ch1Preamp.setMaster (value);
    else if (channel == 1)
    {
        ch2Preamp.setMaster (value);
        ch2PowerAmp.setMaster (value);
    }
}

void MZBL::updateMaster (int channel)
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
