/*
 * Routes the master knob to the given channel's power amp, leaving the preamp alone: sendMaster
 * passes the value, updateMaster applies it.
 */
#include "amps/mzk60/MZK60.h"

namespace amps
{
MZK60::MZK60() : AmpModel ("MZK60") {}

void MZK60::sendMaster (int channel, float value)
{
    forChannel (channel, [value] (auto&, auto& powerAmp) { powerAmp.setMaster (value); });
}

void MZK60::updateMaster (int channel)
{
    forChannel (channel, [] (auto&, auto& powerAmp) { powerAmp.updateMaster(); });
}
} // namespace amps
