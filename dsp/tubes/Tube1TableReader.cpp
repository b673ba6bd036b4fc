/*
 * Derives the offset and scale with which the inline lookups turn an input into a table position.
 */
#include "dsp/tubes/Tube1TableReader.h"

#include "dsp/tubes/RateFamily.h"

namespace dsp
{
void Tube1TableReader::setRange (float newInputMin, float newInputMax, int newNumPoints) noexcept
{
    inputMin = newInputMin;
    inputMax = newInputMax;
    numPoints = newNumPoints;
    lastPoint = newNumPoints - 1;
    inputOffset = -newInputMin;
    // 101 points over -5..5 give 100 / 10 = 10 cells per unit.
    inputScale = (float) lastPoint / (newInputMax - newInputMin);
}

void Tube1TableReader::update()
{
    effectiveRate = RateFamily::effectiveRate (sampleRate, factorIndex);
}
} // namespace dsp
