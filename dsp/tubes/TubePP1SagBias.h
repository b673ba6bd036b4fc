#pragma once

#include "dsp/tubes/PushPullSagBias.h"
#include "dsp/tubes/Tube1TableReader.h"

namespace dsp
{
/** A push-pull output stage on a one-axis tube table, with a bias control and a signal-dependent
    bias shift (see `SagBiasEnvelope`). Per sample x, with shift s and bias term b:

        u1 = x + s + offset + b,   u2 = s - x + offset + b,   y = T(u1) - T(u2)

    the two tubes of the pair driven in antiphase around the same operating point. With no sag the
    stage is an odd function of x for any table, bias and offset. The envelope, its setters and
    the per-sample loop are `PushPullSagBias`'s; this class reads the pair from the table. */
class TubePP1SagBias final : public PushPullSagBias<Tube1TableReader, TubePP1SagBias>
{
    friend PushPullSagBias;

public:
    TubePP1SagBias();

    void clearState() override { envelope.clearState(); }

    /** Derives the effective rate on every call and sets the envelope's coefficients for it. */
    void update() override;

    /** The two halves taken separately and not subtracted: a = T(a + s + offset + b),
        b = T(b + s + offset + b), the shift driven by the larger of the two. */
    void processSplit (double& a, double& b) noexcept;
    void processSplitStereo (double& leftA, double& rightA, double& leftB, double& rightB) noexcept;

private:
    [[gnu::always_inline]] double pushPull (double x, double s, int /* channel */) const noexcept
    {
        double u1, u2;
        operatingPoints (x, s, u1, u2);
        lookupPair (u1, u2);
        return u1 - u2;
    }

    double half (double x, double s) const noexcept
    {
        double u = x + s + (double) envelope.getBiasOffset() + (double) envelope.biasTerm();
        lookup (u);
        return u;
    }
};
} // namespace dsp
