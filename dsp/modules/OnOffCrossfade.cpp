/*
 * Prepares the crossfade between blocks: dry copies sized, gains and state settled fully on or
 * off.
 */
#include "dsp/modules/OnOffCrossfade.h"

#include "dsp/interfaces/RateBand.h"

namespace dsp
{
void OnOffCrossfade::allocateScratch (int numSamples, bool reallocate)
{
    dryLeft.allocate (numSamples, reallocate);
    dryRight.allocate (numSamples, reallocate);
}

void OnOffCrossfade::activate (bool isOn, float sampleRate) noexcept
{
    wasOn = isOn;
    bypassFadeState = isOn ? BypassFadeState::Active : BypassFadeState::Bypassed;
    wetGain = isOn ? 1.0f : 0.0f;
    dryGain = isOn ? 0.0f : 1.0f;
    fadeLength = rateBandLength (sampleRate);
    fadeStep = 1.0f / (float) fadeLength;
    warmUpLeft = 0;
    // Drops a request raised earlier; otherwise the next `beginBlock` could start a fade towards
    // an outdated `requestedOn`.
    transitionPending.clear();
}
} // namespace dsp
