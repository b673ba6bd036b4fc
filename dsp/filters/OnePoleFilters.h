#pragma once

#include "dsp/interfaces/ModuleBase.h"

namespace dsp
{
/** State and coefficients shared by the two trapezoidal (zero-delay-feedback) one-pole filters:
    the bilinear transform of 1 / (1 + s / wc) with the cut-off prewarped, g = tan(pi fc / fs),
    G = 1 / (1 + g). Per sample, with integrator state s:

        v = (x g + s) G        (low-pass output)
        s = (x - v) g + v      (= 2 v - s)

    The owner's order is `setSampleRate`, `setCutoff`, `update`, then processing; rate and cut-off
    take effect only at `update`. Until the first `update` (g = G = 0) the low-pass outputs 0 and
    the high-pass passes its input.

    Threads: the owner serialises `update` and processing (both on the audio thread, or with
    processing suspended). */
class OnePoleFilter : public ModuleBase
{
public:
    /** The highest cut-off `update` designs, as a fraction of the sample rate. At and above half
        the rate tan() is no longer a prewarped frequency and the pole leaves the unit circle. The
        highest cut-off the system asks for, 20 kHz, is 0.4535 of 44.1 kHz, so every supported rate
        keeps its exact design and only lower rates are bounded. */
    static constexpr double maxCutoffPerRate = 0.46;

    OnePoleFilter();

    /** Stores the cut-off in Hz; it takes effect at the next `update`. */
    void setCutoff (float hertz) noexcept { cutoff = hertz; }
    float getCutoff() const noexcept { return cutoff; }

    /** Zeroes both integrator states. */
    void clearState() override;

    /** Cut-off and coefficients to 0. */
    void initialise() override;

    /** g = tan(pi min(fc, 0.46 fs) / fs), G = 1 / (1 + g). */
    void update() override;

protected:
    /** One trapezoidal integrator step; returns the low-pass output v. */
    [[gnu::always_inline]] double lowpassStep (double x, double& s) const noexcept
    {
        const double v = (x * g + s) * G;
        s = (x - v) * g + v;
        return v;
    }

    typedef double Pair __attribute__ ((vector_size (16)));

    /** `lowpassStep` of both channels at once: left in the low lane, right in the high one. */
    [[gnu::always_inline]] Pair lowpassStepStereo (Pair x) noexcept
    {
        const Pair s = { stateLeft, stateRight };
        const Pair v = (x * g + s) * G;
        const Pair next = (x - v) * g + v;
        stateLeft = next[0];
        stateRight = next[1];
        return v;
    }

    float cutoff = 0.0f;
    double g = 0.0;
    double G = 0.0;
    double stateLeft = 0.0;
    double stateRight = 0.0;
};

/** First-order high-pass, x - v: blocks DC and sub-audio content. */
class OnePoleHighpass final : public OnePoleFilter
{
public:
    [[gnu::always_inline]] void processSample (double& sample) noexcept override { sample -= lowpassStep (sample, stateLeft); }

    [[gnu::always_inline]] void processSampleStereo (double& left, double& right) noexcept override
    {
        // Both channels' steps side by side, one lane each, the same operations in each lane.
        const Pair x = { left, right };
        const Pair v = lowpassStepStereo (x);
        left = x[0] - v[0];
        right = x[1] - v[1];
    }
};

/** First-order low-pass: unity gain at DC, a zero at half the sample rate. */
class OnePoleLowpass final : public OnePoleFilter
{
public:
    [[gnu::always_inline]] void processSample (double& sample) noexcept override { sample = lowpassStep (sample, stateLeft); }

    [[gnu::always_inline]] void processSampleStereo (double& left, double& right) noexcept override
    {
        const Pair v = lowpassStepStereo (Pair { left, right });
        left = v[0];
        right = v[1];
    }
};
} // namespace dsp
