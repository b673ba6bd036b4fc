#include "dsp/variants/TubePP2PCASagBias.h"

#include "dsp/tubes/RateFamily.h"

namespace dsp
{
TubePP2PCASagBias::TubePP2PCASagBias()
{
    clearState();
    initialise();
}

void TubePP2PCASagBias::setSampleRate (float rate)
{
    sampleRate = rate;
    envelope.setSampleRate (rate);
}

void TubePP2PCASagBias::clearState()
{
    Tube2TableReaderPCA::clearState();
    envelope.clearState();
    halfStateALeft = halfStateBLeft = 0.0;
    halfStateARight = halfStateBRight = 0.0;
}

void TubePP2PCASagBias::update()
{
    const float rate = RateFamily::effectiveRate (sampleRate, factorIndex);
    envelope.update (rate);
    if (rate != effectiveRate)
        selectRateFamily (rate);
    effectiveRate = rate;
}
} // namespace dsp
