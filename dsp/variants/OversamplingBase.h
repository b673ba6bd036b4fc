#pragma once

#include "dsp/oversampling/OversamplingFilter.h"

namespace dsp
{
/** State of `OversamplingBase`'s gain fade around a factor change. */
enum class OversamplingFadeState : int
{
    FadingOut = 0,
    Muted = 1,
    FadingIn = 2,
    Steady = 3
};

/** An older form of `OversamplingBase2` (same filters, limits and indices) that fades its own
    output around a factor change: `updateRate` with a new effective index starts a fade-out over
    the current factor's fade length, the down filter then holds silence until
    `loadCoefficients`, which fades in over the new factor's length (16384 << index calls of the
    down filter: about 0.37 s of host time at every factor). The fade runs in the down filter,
    once per call, after the filter and even while it is disabled.

    Nothing in the amplifier models uses it; threads as `OversamplingBase2`. */
class OversamplingBase
{
public:
    static constexpr int maxFactorIndex = 3;
    static constexpr int baseFadeLength = 16384;

    OversamplingBase();
    virtual ~OversamplingBase() = default;

    /** `clearState`, then `resetFade`. */
    virtual void reset();
    virtual void clearState();
    /** Fade gain 1, steps and lengths 0; the fade state stays. */
    virtual void resetFade();
    /** Stores the requested index, clamped to 0..3. */
    virtual void setFactorIndex (int index);
    /** Limits the request by the host rate; a new effective index starts the fade-out. */
    virtual void updateRate();
    /** Loads the effective index's filter, clears the histories, starts the fade-in. */
    virtual void loadCoefficients();

    void setHostRate (float hertz) noexcept { hostRate = hertz; }

    void processUpFilter (double& x) noexcept
    {
        if (enabled)
            x = filter.process (x, up);
    }

    void processUpFilterStereo (double& left, double& right) noexcept
    {
        if (enabled)
        {
            filter.processStereo (left, right, up);
        }
    }

    void processDownFilter (double& x) noexcept
    {
        if (enabled)
            x = filter.process (x, down);
        const double gain = fadeStep();
        if (gain != 1.0)
            x *= gain;
    }

    void processDownFilterStereo (double& left, double& right) noexcept
    {
        if (enabled)
        {
            filter.processStereo (left, right, down);
        }
        const double gain = fadeStep();
        if (gain != 1.0)
        {
            left *= gain;
            right *= gain;
        }
    }

    int getRequestedIndex() const noexcept { return requestedIndex; }
    int getEffectiveIndex() const noexcept { return lastIndex; }
    int getCurrentIndex() const noexcept { return currentIndex; }
    int getCurrentFactor() const noexcept { return 1 << currentIndex; }
    bool isEnabled() const noexcept { return enabled; }
    float getOversampledRate() const noexcept { return oversampledRate; }
    OversamplingFadeState getFadeState() const noexcept { return fadeState; }
    double getFadeGain() const noexcept { return fadeGain; }

private:
    /** One call's fade: the gain for this call's samples, then the step. */
    double fadeStep() noexcept
    {
        switch (fadeState)
        {
            case OversamplingFadeState::FadingOut:
            {
                const double gain = fadeGain;
                fadeGain -= fadeOutStep;
                if (fadeGain <= 0.0)
                {
                    fadeGain = 0.0;
                    fadeState = OversamplingFadeState::Muted;
                }
                return gain;
            }
            case OversamplingFadeState::Muted: return 0.0;
            case OversamplingFadeState::FadingIn:
            {
                const double gain = fadeGain;
                fadeGain += fadeInStep;
                if (fadeGain >= 1.0)
                {
                    fadeGain = 1.0;
                    fadeState = OversamplingFadeState::Steady;
                }
                return gain;
            }
            case OversamplingFadeState::Steady: break;
        }
        return 1.0;
    }

    static int fadeLengthForIndex (int index) noexcept { return baseFadeLength << index; }

    int requestedIndex = 0;
    int currentIndex = 0;
    bool enabled = false;
    float hostRate = 44100.0f;
    float oversampledRate = 44100.0f;
    OversamplingFilter filter;
    OversamplingHistory up, down;
    int lastIndex = 0;
    OversamplingFadeState fadeState = OversamplingFadeState::Steady;
    double fadeGain = 1.0;
    double fadeInStep = 0.0;
    double fadeOutStep = 0.0;
    int fadeInLength = 0;
    int fadeOutLength = 0;
};
} // namespace dsp
