#pragma once

#include "dsp/tubes/PushPullSagBias.h"
#include "dsp/tubes/Tube2TableReaderPCA.h"

namespace dsp
{
/** The push-pull stage with sag and bias (as `TubePP1SagBias`) on a two-axis table: each half of
    the pair is a two-axis lookup with its own state, which takes that lookup's output B, and the
    sample becomes output A of the first half minus output A of the second:

        u1 = x + s + offset + b,   u2 = s - x + offset + b,
        y = A(u1, h1) - A(u2, h2),   h1 = B(u1, h1),   h2 = B(u2, h2)

    Each channel keeps its own pair of half states, and `update` selects the rate family of the
    effective rate as the other two-axis readers do. The envelope and the per-sample loop are
    `PushPullSagBias`'s. */
class TubePP2PCASagBias final : public PushPullSagBias<Tube2TableReaderPCA, TubePP2PCASagBias>
{
    friend PushPullSagBias;

public:
    TubePP2PCASagBias();

    void clearState() override;

    /** Derives the effective rate on every call, sets the envelope's coefficients for it and,
        when the rate changed, selects its rate family. */
    void update() override;

private:
    double pushPull (double x, double s, int channel) noexcept
    {
        double u1, u2;
        operatingPoints (x, s, u1, u2);
        lookup (u1, halfStateA[channel]);
        lookup (u2, halfStateB[channel]);
        return u1 - u2;
    }

    // Per channel (left, right): the states of the first and of the second half.
    double halfStateA[2] {};
    double halfStateB[2] {};
};
} // namespace dsp
