/*
 * Binds each tube reader in both channels' preamps and power amps to its own embedded table, then
 * clears the state and initialises the model.
 */
#include "amps/mzbl/MZBL.h"

#include "amps/common/TubeTableHandover.h"

namespace amps
{
MZBL::MZBL() : ToneStackMasterModel ("MZBL")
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
    // Clearing and initialising come last, so both run with all twelve readers already holding
    // their tables.
    clearState();
    initialise();
}
} // namespace amps
