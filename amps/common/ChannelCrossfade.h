#pragma once

#include <algorithm>

namespace amps
{
/** An amplifier model's crossfade from the channel being left ("old") to the channel switched to
    ("new"):

        out = old x oldGain + new x newGain, the gains stepped after each sample

    from old 1, new 0 until old reaches 0; the sample after that ends the crossfade. The step
    (1 / fade length) is the owner's, shared with its wet/dry fade.

    Threads: the owner's audio thread, or the control thread while processing is suspended. */
class ChannelCrossfade
{
public:
    bool isActive() const noexcept { return active; }
    float oldGain() const noexcept { return oldChannelGain; }
    float newGain() const noexcept { return newChannelGain; }

    /** From the old channel at full level. */
    void start() noexcept
    {
        oldChannelGain = 1.0f;
        newChannelGain = 0.0f;
        active = true;
    }

    /** No crossfade; the gains no longer count. */
    void stop() noexcept { active = false; }

    /** Back to the channel being left: the two swap roles at the gains reached. */
    void turnRound() noexcept { std::swap (oldChannelGain, newChannelGain); }

    /** Ends a running crossfade on the new channel at once. */
    void finishAtOnce() noexcept
    {
        active = false;
        oldChannelGain = 0.0f;
        newChannelGain = 1.0f;
    }

    /** [audio thread] Mixes the old channel's block (in place in `left`/`right`) with the new
        channel's, stepping the gains by `step`; returns true when the crossfade has ended. */
    template <bool stereo>
    bool mix (float* left, float* right, const float* newLeft, const float* newRight, int numSamples, float step) noexcept
    {
        float o = oldChannelGain, n = newChannelGain;
        bool fading = true;
        for (int i = 0; i < numSamples; ++i)
        {
            left[i] = o * left[i] + n * newLeft[i];
            if constexpr (stereo)
                right[i] = o * right[i] + n * newRight[i];
            if (! fading)
                continue;
            if (o > 0.0f)
            {
                o = std::max (o - step, 0.0f);
                n = std::min (n + step, 1.0f);
            }
            else
            {
                o = 0.0f;
                n = 1.0f;
                fading = false;
            }
        }
        oldChannelGain = o;
        newChannelGain = n;
        if (! fading)
            active = false;
        return ! fading;
    }

private:
    bool active = false;
    float oldChannelGain = 1.0f, newChannelGain = 0.0f;
};
} // namespace amps
