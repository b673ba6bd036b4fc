#pragma once

#include "dsp/tubes/SagBiasEnvelope.h"
#include "dsp/tubes/Tube2TableReaderPCA.h"

namespace dsp
{
/** The push-pull stage with sag and bias (as `TubePP1SagBias`) on a two-axis table: each half of
    the pair is a two-axis lookup with its own state, which takes that lookup's output B, and the
    sample becomes output A of the first half minus output A of the second:

        u1 = x + s + offset + b,   u2 = s - x + offset + b,
        y = A(u1, h1) - A(u2, h2),   h1 = B(u1, h1),   h2 = B(u2, h2)

    Each channel keeps its own pair of half states, and `update` selects the rate family of the
    effective rate as the other two-axis readers do. */
class TubePP2PCASagBias final : public Tube2TableReaderPCA
{
public:
    TubePP2PCASagBias();

    void setSag (float value) noexcept { envelope.setSag (value); }
    void setBias (float value) noexcept { envelope.setBias (value); }
    void setBiasRange (float range) noexcept { envelope.setBiasRange (range); }
    void setBiasOffset (float offset) noexcept { envelope.setBiasOffset (offset); }
    void setSagLimit (float limit) noexcept { envelope.setSagLimit (limit); }

    void setSampleRate (float rate) override;
    void clearState() override;
    void initialise() override { envelope.initialise(); }

    /** Derives the effective rate on every call, sets the envelope's coefficients for it and,
        when the rate changed, selects its rate family. */
    void update() override;

    void processSample (double& x) noexcept override
    {
        const double s = envelope.shiftLeft (envelope.drive (x));
        x = pushPull (x, s, halfStateALeft, halfStateBLeft);
    }

    void processSampleStereo (double& left, double& right) noexcept override
    {
        double shiftLeft, shiftRight;
        envelope.shiftStereo (envelope.drive (left), envelope.drive (right), shiftLeft, shiftRight);
        left = pushPull (left, shiftLeft, halfStateALeft, halfStateBLeft);
        right = pushPull (right, shiftRight, halfStateARight, halfStateBRight);
    }

private:
    double pushPull (double x, double s, double& halfA, double& halfB) const noexcept
    {
        const double b = (double) envelope.biasTerm();
        const double offset = (double) envelope.getBiasOffset();
        double u1 = x + s + offset + b;
        double u2 = s - x + offset + b;
        lookup (u1, halfA);
        lookup (u2, halfB);
        return u1 - u2;
    }

    SagBiasEnvelope envelope;
    double halfStateALeft = 0.0, halfStateBLeft = 0.0;
    double halfStateARight = 0.0, halfStateBRight = 0.0;
};
} // namespace dsp
