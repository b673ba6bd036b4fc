#include "amps/mzk60/MZK60.h"

#include "amps/common/TubeTableHandover.h"

namespace amps
{
MZK60::MZK60() : AmpModel ("MZK60")
{
    namespace tables = tubetables;
    handTable (ch1Preamp.tubeReader1, tables::mzk60Ch1PreampTube1);
    handTable (ch1Preamp.tubeReader2, tables::mzk60Ch1PreampTube2);
    handTable (ch1PowerAmp.vinVcReader, tables::mzk60Ch1PowerStage);
    handTable (ch1PowerAmp.powerTube, tables::mzk60PowerTube);
    handTable (ch2Preamp.tubeReader1, tables::mzk60Ch2PreampTube1);
    handTable (ch2Preamp.tubeReader2, tables::mzk60Ch2PreampTube2);
    handTable (ch2PowerAmp.vinVcReader, tables::mzk60Ch2PowerStage);
    handTable (ch2PowerAmp.powerTube, tables::mzk60PowerTube);
    clearState();
    initialise();
}

void MZK60::sendMaster (int channel, float value)
{
    forChannel (channel, [value] (auto&, auto& powerAmp) { powerAmp.setMaster (value); });
}

void MZK60::updateMaster (int channel)
{
    forChannel (channel, [] (auto&, auto& powerAmp) { powerAmp.updateMaster(); });
}
} // namespace amps
