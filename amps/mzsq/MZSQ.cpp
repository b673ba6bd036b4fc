/*
 * Constructs the two-channel model: each tube reader of both channels is handed its own table, and
 * only then are the state cleared and the model initialised.
 */
#include "amps/mzsq/MZSQ.h"

#include "amps/common/TubeTableHandover.h"

namespace amps
{
MZSQ::MZSQ() : ToneStackMasterModel ("MZSQ")
{
    namespace tables = tubetables;
    // The preamp readers share one type, so two swapped tables would still compile.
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
} // namespace amps
