#pragma once

#include "dsp/tubes/SagBiasEnvelope.h"
#include "dsp/tubes/Tube1TableReader.h"

namespace dsp
{
/** A push-pull output stage on a one-axis tube table, with a bias control and a signal-dependent
    bias shift (see `SagBiasEnvelope`). Per sample x, with shift s and bias term b:

        u1 = x + s + offset + b,   u2 = s - x + offset + b,   y = T(u1) - T(u2)

    the two tubes of the pair driven in antiphase around the same operating point. With no sag the
    stage is an odd function of x for any table, bias and offset. */
class TubePP1SagBias final : public Tube1TableReader
{
public:
    TubePP1SagBias();

    void setSag (float value) noexcept { envelope.setSag (value); }
    void setBias (float value) noexcept { envelope.setBias (value); }
    void setBiasRange (float range) noexcept { envelope.setBiasRange (range); }
    void setBiasOffset (float offset) noexcept { envelope.setBiasOffset (offset); }
    void setSagLimit (float limit) noexcept { envelope.setSagLimit (limit); }

    void setSampleRate (float rate) override;
    void clearState() override { envelope.clearState(); }
    void initialise() override { envelope.initialise(); }

    /** Derives the effective rate on every call and sets the envelope's coefficients for it. */
    void update() override;

    [[gnu::always_inline]] void processSample (double& x) noexcept override
    {
        const double s = envelope.shiftLeft (envelope.drive (x));
        x = pushPull (x, s);
    }

    [[gnu::always_inline]] void processSampleStereo (double& left, double& right) noexcept override
    {
        double shiftLeft, shiftRight;
        envelope.shiftStereo (envelope.drive (left), envelope.drive (right), shiftLeft, shiftRight);
        left = pushPull (left, shiftLeft);
        right = pushPull (right, shiftRight);
    }

    /** The two halves taken separately and not subtracted: a = T(a + s + offset + b),
        b = T(b + s + offset + b), the shift driven by the larger of the two. */
    void processSplit (double& a, double& b) noexcept;
    void processSplitStereo (double& leftA, double& rightA, double& leftB, double& rightB) noexcept;

private:
    [[gnu::always_inline]] double pushPull (double x, double s) const noexcept
    {
        const double b = (double) envelope.biasTerm();
        const double offset = (double) envelope.getBiasOffset();
        double u1 = x + s + offset + b;
        double u2 = s - x + offset + b;
        lookupPair (u1, u2);
        return u1 - u2;
    }

    double half (double x, double s) const noexcept
    {
        double u = x + s + (double) envelope.getBiasOffset() + (double) envelope.biasTerm();
        lookup (u);
        return u;
    }

    SagBiasEnvelope envelope;
};
} // namespace dsp
