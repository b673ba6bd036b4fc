#pragma once

#include "dsp/oversampling/OversamplingBase2.h"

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

/** An older form of `OversamplingBase2`, built on it (same filters, limits and indices), that
    fades its own output around a factor change: `updateRate` with a new effective index starts a
    fade-out over the current factor's fade length, the down filter then holds silence until
    `loadCoefficients`, which fades in over the new factor's length (16384 << index calls of the
    down filter: about 0.37 s of host time at every factor). The fade runs in the down filter,
    once per call, after the filter and even while it is disabled.

    The base is protected: its block forms of the down filter would skip the fade. Nothing in the
    amplifier models uses it; threads as `OversamplingBase2`. */
class OversamplingBase : protected OversamplingBase2
{
public:
    static constexpr int baseFadeLength = 16384;

    OversamplingBase();

    using OversamplingBase2::clearState;
    using OversamplingBase2::maxFactorIndex;
    using OversamplingBase2::reset;
    using OversamplingBase2::setFactorIndex;
    using OversamplingBase2::setHostRate;

    /** Fade gain 1, steps and lengths 0; the fade state stays. */
    void resetFade() override;
    /** Limits the request by the host rate; a new effective index starts the fade-out. */
    void updateRate() override;
    /** Loads the effective index's filter, clears the histories, starts the fade-in. */
    void loadCoefficients() override;

    using OversamplingBase2::processUpFilter;
    using OversamplingBase2::processUpFilterStereo;

    /** The decimation filter, then one step of the fade. */
    void processDownFilter (double& x) noexcept
    {
        OversamplingBase2::processDownFilter (x);
        const double gain = fadeStep();
        if (gain != 1.0)
            x *= gain;
    }

    /** Both channels through the decimation filter, then one step of the fade for the pair. */
    void processDownFilterStereo (double& left, double& right) noexcept
    {
        OversamplingBase2::processDownFilterStereo (left, right);
        const double gain = fadeStep();
        if (gain != 1.0)
        {
            left *= gain;
            right *= gain;
        }
    }

    using OversamplingBase2::getCurrentFactor;
    using OversamplingBase2::getCurrentIndex;
    using OversamplingBase2::getEffectiveIndex;
    using OversamplingBase2::getOversampledRate;
    using OversamplingBase2::getRequestedIndex;
    using OversamplingBase2::isEnabled;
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

    OversamplingFadeState fadeState = OversamplingFadeState::Steady;
    double fadeGain = 1.0;
    double fadeInStep = 0.0, fadeOutStep = 0.0;
    int fadeInLength = 0, fadeOutLength = 0;
};
} // namespace dsp
