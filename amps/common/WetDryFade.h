#pragma once

#include "dsp/interfaces/BypassFadeState.h"

#include <algorithm>

namespace amps
{
/** An amplifier model's fade between its processed signal ("wet") and what it mixes against it
    ("dry"): the input for the on/off fades, silence for the fades to and from silence around an
    oversampling change. Holds the state and the two gains; the step (1 / fade length) is the
    owner's, shared with its channel crossfade.

        out = processed x wet + dry signal x dry, the gains stepped after each sample

    A rising fade ends in `Active` (wet 1, dry 0), a falling one in `Bypassed` or `Silenced` (wet 0,
    dry 1); a fade that ends inside a block carries its final gains to the end of it.

    Threads: the owner's audio thread, or the control thread while processing is suspended. */
class WetDryFade
{
public:
    using State = dsp::BypassFadeState;

    State state() const noexcept { return current; }
    float wetGain() const noexcept { return wet; }
    float dryGain() const noexcept { return dry; }

    /** Nothing sounds from the processed path, and nothing fades. */
    bool isQuiet() const noexcept { return current == State::Silenced || current == State::Bypassed; }

    /** One of the four fading states: the block needs the mix. */
    bool isFading() const noexcept
    {
        return current == State::FadingIn || current == State::FadingOut || current == State::FadingInFromSilence
               || current == State::FadingOutToSilence;
    }

    /** The fade mixes against the input (on/off) rather than against silence. */
    bool mixesInput() const noexcept { return current == State::FadingIn || current == State::FadingOut; }

    /** At rest: `Active` at full processed level when on, else `Bypassed`. */
    void rest (bool on) noexcept
    {
        current = on ? State::Active : State::Bypassed;
        wet = on ? 1.0f : 0.0f;
        dry = on ? 0.0f : 1.0f;
    }

    /** From silence: fades in when on, else rests in `Bypassed` (gains wet 0, dry 1 either way). */
    void fadeInFromSilence (bool on) noexcept
    {
        wet = 0.0f;
        dry = 1.0f;
        current = on ? State::FadingInFromSilence : State::Bypassed;
    }

    /** The on/off fade towards `on`, from the gains where they stand. */
    void startOnOff (bool on) noexcept { current = on ? State::FadingIn : State::FadingOut; }

    /** Starts the fade to silence; false (and nothing changes) when it runs or has ended already.
        It starts from full processed level, except from a fade in from silence, which turns
        round where it stands. */
    bool startFadeToSilence() noexcept
    {
        if (current == State::FadingOutToSilence || current == State::Silenced)
            return false;
        if (current != State::FadingInFromSilence)
        {
            dry = 0.0f;
            wet = 1.0f;
        }
        current = State::FadingOutToSilence;
        return true;
    }

    /** [audio thread] Mixes `processed` (in place) with `dryLeft`/`dryRight` over a block while a
        fade runs, stepping the gains by `step`; returns the state reached. */
    template <bool stereo>
    State mix (float* left, float* right, const float* dryLeft, const float* dryRight, int numSamples, float step) noexcept
    {
        const State state = current;
        const bool rising = state == State::FadingIn || state == State::FadingInFromSilence;
        float w = wet, d = dry;
        State now = state;
        for (int i = 0; i < numSamples; ++i)
        {
            left[i] = w * left[i] + d * dryLeft[i];
            if constexpr (stereo)
                right[i] = w * right[i] + d * dryRight[i];
            if (now != state)
                continue;
            if (rising)
            {
                if (w < 1.0f)
                {
                    w = std::min (w + step, 1.0f);
                    d = std::max (d - step, 0.0f);
                }
                else
                {
                    w = 1.0f;
                    d = 0.0f;
                    now = State::Active;
                }
            }
            else if (d < 1.0f)
            {
                d = std::min (d + step, 1.0f);
                w = std::max (w - step, 0.0f);
            }
            else
            {
                d = 1.0f;
                w = 0.0f;
                now = state == State::FadingOut ? State::Bypassed : State::Silenced;
            }
        }
        wet = w;
        dry = d;
        current = now;
        return now;
    }

private:
    State current = State::Bypassed;
    float wet = 0.0f, dry = 1.0f;
};
} // namespace amps
