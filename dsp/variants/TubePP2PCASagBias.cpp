/*
 * Resets both halves' states together with the reader and envelope, and follows changes of the
 * effective rate.
 */
#include "dsp/variants/TubePP2PCASagBias.h"

namespace dsp
{
TubePP2PCASagBias::TubePP2PCASagBias()
{
    clearState();
    initialise();
}

void TubePP2PCASagBias::clearState()
{
    Tube2TableReaderPCA::clearState();
    envelope.clearState();
    halfStateA[0] = halfStateB[0] = 0.0;
    halfStateA[1] = halfStateB[1] = 0.0;
}

void TubePP2PCASagBias::update()
{
    const float rate = updateEnvelope();
    if (rate != effectiveRate)
        selectRateFamily (rate);
    // Stored last, because the test above needs the previous rate.
    effectiveRate = rate;
}
} // namespace dsp
