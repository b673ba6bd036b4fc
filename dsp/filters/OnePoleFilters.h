#pragma once

#include "dsp/interfaces/ModuleBase.h"

#include <emmintrin.h>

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
    double lowpassStep (double x, double& s) const noexcept
    {
        const double v = (x * g + s) * G;
        s = (x - v) * g + v;
        return v;
    }

    /** `lowpassStep` on a left/right pair in the two double lanes of one SSE2 register, the same
        operations in the same order per lane (bit-identical to two scalar steps). Returns v. */
    __m128d lowpassStepStereo (__m128d x) noexcept
    {
        const __m128d gg = _mm_set1_pd (g);
        __m128d s = _mm_set_pd (stateRight, stateLeft);
        const __m128d v = _mm_mul_pd (_mm_add_pd (_mm_mul_pd (x, gg), s), _mm_set1_pd (G));
        s = _mm_add_pd (_mm_mul_pd (_mm_sub_pd (x, v), gg), v);
        _mm_storel_pd (&stateLeft, s);
        _mm_storeh_pd (&stateRight, s);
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
    void processSample (double& sample) noexcept override { sample -= lowpassStep (sample, stateLeft); }

    void processSampleStereo (double& left, double& right) noexcept override
    {
        const __m128d x = _mm_set_pd (right, left);
        const __m128d y = _mm_sub_pd (x, lowpassStepStereo (x));
        _mm_storel_pd (&left, y);
        _mm_storeh_pd (&right, y);
    }
};

/** First-order low-pass: unity gain at DC, a zero at half the sample rate. */
class OnePoleLowpass final : public OnePoleFilter
{
public:
    void processSample (double& sample) noexcept override { sample = lowpassStep (sample, stateLeft); }

    void processSampleStereo (double& left, double& right) noexcept override
    {
        const __m128d y = lowpassStepStereo (_mm_set_pd (right, left));
        _mm_storel_pd (&left, y);
        _mm_storeh_pd (&right, y);
    }
};
} // namespace dsp
