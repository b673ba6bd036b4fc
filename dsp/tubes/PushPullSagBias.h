#pragma once

#include "dsp/tubes/RateFamily.h"
#include "dsp/tubes/SagBiasEnvelope.h"

namespace dsp
{
/** What the push-pull output stages with sag and bias share, built on the table reader `Reader`
    (one-axis `TubePP1SagBias`, two-axis `TubePP2PCASagBias`): the bias and its signal-dependent
    shift (`SagBiasEnvelope`, with its setters), and per sample x with shift s and bias term b the
    operating points of the two tubes of the pair, driven in antiphase:

        u1 = x + s + offset + b,   u2 = s - x + offset + b

    `Derived` reads the pair: `pushPull (x, s, channel)` returns the stage's output for x (the
    channel, 0 or 1, for a stage that keeps state per channel), usually from `operatingPoints`.

    Threads: the setters, `update` and processing on the audio thread, as the envelope's. */
template <typename Reader, typename Derived>
class PushPullSagBias : public Reader
{
public:
    void setSag (float value) noexcept { envelope.setSag (value); }
    void setBias (float value) noexcept { envelope.setBias (value); }
    void setBiasRange (float range) noexcept { envelope.setBiasRange (range); }
    void setBiasOffset (float offset) noexcept { envelope.setBiasOffset (offset); }
    void setSagLimit (float limit) noexcept { envelope.setSagLimit (limit); }

    void setSampleRate (float rate) override
    {
        this->sampleRate = rate;
        envelope.setSampleRate (rate);
    }

    void initialise() override { envelope.initialise(); }

    [[gnu::always_inline]] void processSample (double& x) noexcept override
    {
        const double s = envelope.shiftLeft (envelope.drive (x));
        x = self().pushPull (x, s, 0);
    }

    [[gnu::always_inline]] void processSampleStereo (double& left, double& right) noexcept override
    {
        double shiftLeft, shiftRight;
        envelope.shiftStereo (envelope.drive (left), envelope.drive (right), shiftLeft, shiftRight);
        left = self().pushPull (left, shiftLeft, 0);
        right = self().pushPull (right, shiftRight, 1);
    }

protected:
    PushPullSagBias() = default;

    /** The effective rate of the host rate and factor index, with the envelope's coefficients
        set for it. */
    float updateEnvelope() noexcept
    {
        const float rate = RateFamily::effectiveRate (this->sampleRate, this->factorIndex);
        envelope.update (rate);
        return rate;
    }

    /** u1 and u2 for sample x with shift s. */
    [[gnu::always_inline]] void operatingPoints (double x, double s, double& u1, double& u2) const noexcept
    {
        const double b = (double) envelope.biasTerm();
        const double offset = (double) envelope.getBiasOffset();
        u1 = x + s + offset + b;
        u2 = s - x + offset + b;
    }

    SagBiasEnvelope envelope;

private:
    Derived& self() noexcept { return static_cast<Derived&> (*this); }
};
} // namespace dsp
