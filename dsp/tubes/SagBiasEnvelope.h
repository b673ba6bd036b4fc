#pragma once

#include "dsp/filters/OnePoleFilters.h"

#include <algorithm>
#include <cmath>

namespace dsp
{
/** The bias of a push-pull output stage and its signal-dependent shift ("sag"): when the stage
    draws current the supply sags and the operating point moves with the signal's level.

    The shift follows the peak of |sag * x| (limited to `sagLimit`) with a 20 ms peak decay and
    10 ms smoothing, and is smoothed again by a 10 Hz low-pass. Both halves of the push-pull pair
    see the same bias and shift. With the power-amp settings (offset -4, range 20) the Bias control
    moves the bias term from -10 (bias 0) to +10 (bias 1).

    A drive that is not a number counts as no drive and an infinite one as `sagLimit`, so a
    non-finite sample never enters the envelope or the smoother.

    Threads: the owner's stage calls the setters, `update` and processing on the audio thread. */
class SagBiasEnvelope
{
public:
    static constexpr float smoothingMs = 10.0f;
    static constexpr float peakDecayMs = 20.0f;
    static constexpr float smootherCutoffHz = 10.0f;

    SagBiasEnvelope() { setCoefficients (44100.0f, smoothingMs); }

    void setSag (float value) noexcept { sag = value; }
    void setBias (float value) noexcept { bias = value; }
    void setBiasRange (float range) noexcept
    {
        biasRange = range;
        biasShift = -0.5f * range;
    }
    void setBiasOffset (float offset) noexcept { biasOffset = offset; }
    void setSagLimit (float limit) noexcept { sagLimit = limit; }

    /** At a new host rate, before the owner's `update`: both time constants at 10 ms. */
    void setSampleRate (float rate) noexcept
    {
        setCoefficients (rate, smoothingMs);
        prepareSmoother (rate);
    }

    /** At the effective (oversampled) rate: 10 ms smoothing, 20 ms peak decay, 10 Hz low-pass. */
    void update (float rate) noexcept
    {
        attack = coefficient (rate, smoothingMs);
        release = coefficient (rate, peakDecayMs);
        prepareSmoother (rate);
    }

    void clearState() noexcept
    {
        peakLeft = peakRight = 0.0;
        envelopeLeft = envelopeRight = 0.0;
        smoother.clearState();
    }

    void initialise() noexcept
    {
        smoother.initialise();
        smoother.setCutoff (smootherCutoffHz);
    }

    /** The limited drive of one sample: min(sagLimit, |sag * x|) in single precision. */
    float drive (double x) const noexcept { return limitDrive ((float) std::abs ((double) sag * x)); }

    /** min(sagLimit, d) for d >= 0; NaN gives 0, infinity `sagLimit`. */
    float limitDrive (float d) const noexcept { return d >= sagLimit ? sagLimit : (d > 0.0f ? d : 0.0f); }

    /** Peak follower and smoothing of one channel; returns the smoothed envelope (before the
        10 Hz low-pass). */
    [[gnu::always_inline]] double follow (float drive, double& peak, double& envelope) const noexcept
    {
        peak = std::max ((double) drive, peak - (double) release * peak);
        envelope = envelope + (peak - envelope) * (double) attack;
        return envelope;
    }

    /** The first channel's shift for one sample. */
    [[gnu::always_inline]] double shiftLeft (float drive) noexcept
    {
        double s = follow (drive, peakLeft, envelopeLeft);
        smoother.processSample (s);
        return s;
    }

    /** Both channels' shifts for one sample pair, the low-pass in stereo. */
    [[gnu::always_inline]] void shiftStereo (float driveLeft, float driveRight, double& shiftLeftOut, double& shiftRightOut) noexcept
    {
        shiftLeftOut = follow (driveLeft, peakLeft, envelopeLeft);
        shiftRightOut = follow (driveRight, peakRight, envelopeRight);
        smoother.processSampleStereo (shiftLeftOut, shiftRightOut);
    }

    /** b = biasRange * bias + biasShift, in single precision. */
    float biasTerm() const noexcept { return biasRange * bias + biasShift; }

    float getBiasOffset() const noexcept { return biasOffset; }

private:
    /** 1 - exp(-1 / (rate * ms * 0.001)): the product and quotient in single precision, exp in
        double, narrowed to single precision. */
    static float coefficient (float rate, float ms) noexcept
    {
        const float samples = rate * ms * 0.001f;
        const float exponent = -1.0f / samples;
        return (float) (1.0 - std::exp ((double) exponent));
    }

    void setCoefficients (float rate, float ms) noexcept { attack = release = coefficient (rate, ms); }

    void prepareSmoother (float rate) noexcept
    {
        smoother.setSampleRate (rate);
        smoother.setCutoff (smootherCutoffHz);
        smoother.update();
    }

    float sag = 0.0f;
    float bias = 0.5f;
    float biasOffset = 0.0f;
    float biasShift = -40.0f;
    float biasRange = 80.0f;
    float sagLimit = 50.0f;
    float attack = 0.0f;
    float release = 0.0f;
    double peakLeft = 0.0, peakRight = 0.0;
    double envelopeLeft = 0.0, envelopeRight = 0.0;
    OnePoleLowpass smoother;
};
} // namespace dsp
