/*
 * Feeds the two halves of a push-pull pair through the tube table separately, one shared bias
 * shift per channel.
 */
#include "dsp/tubes/TubePP1SagBias.h"

#include <algorithm>

namespace dsp
{
TubePP1SagBias::TubePP1SagBias()
{
    clearState();
    initialise();
}

void TubePP1SagBias::update()
{
    effectiveRate = updateEnvelope();
}

void TubePP1SagBias::processSplit (double& a, double& b) noexcept
{
    // Taken before a and b are overwritten: drives of 0.2 and 0.5 give both halves the shift for
    // 0.5.
    const double s = envelope.shiftLeft (std::max (envelope.drive (a), envelope.drive (b)));
    a = half (a, s);
    b = half (b, s);
}

void TubePP1SagBias::processSplitStereo (double& leftA, double& rightA, double& leftB, double& rightB) noexcept
{
    double shiftLeft, shiftRight;
    // The arguments come grouped by half, the maxima by channel.
    envelope.shiftStereo (std::max (envelope.drive (leftA), envelope.drive (leftB)),
                          std::max (envelope.drive (rightA), envelope.drive (rightB)), shiftLeft, shiftRight);
    leftA = half (leftA, shiftLeft);
    leftB = half (leftB, shiftLeft);
    rightA = half (rightA, shiftRight);
    rightB = half (rightB, shiftRight);
}
} // namespace dsp
