#pragma once

#include "amps/common/ChannelCrossfade.h"

namespace amps
{
/** Which of a model's two channels sounds, and the switch between them: the channel switched to
    ("current") is rebuilt and warmed up while the channel being left ("sounding") goes on, then
    the two crossfade; a switch back while both sound turns the crossfade round, and one before
    the warm-up has finished is dropped. A channel index other than 0 or 1 has no stages.

    The owner runs the rebuilds and sets the crossfade's length; this class only decides.

    Threads: the owner's audio thread, or the control thread while processing is suspended. */
class ChannelSwitch
{
public:
    static bool isChannel (int channel) noexcept { return channel == 0 || channel == 1; }

    /** What a switch request asks of the owner. */
    enum class Request
    {
        unchanged,   // already the current channel
        turnedRound, // back to the channel being left while both sound: both stay warm
        droppedBack, // back before the new channel's warm-up ended: nothing is rebuilt
        rebuild,     // the current channel is to be rebuilt and warmed up, then crossfaded to
        crossfadeNow // no stages to warm up: the crossfade is to start at once
    };

    /** What the end of the current channel's warm-up asks of the owner. */
    enum class WarmedUp
    {
        switchedBack, // another channel is current by now
        tookOver,     // nothing sounds, so the new channel took over at once
        crossfadeNow  // the crossfade is to start
    };

    int current() const noexcept { return currentChannel; }
    int sounding() const noexcept { return soundingChannel; }
    bool isWarmingUp() const noexcept { return warmingUp; }
    bool isCrossfading() const noexcept { return crossfade.isActive(); }

    /** No channel current (after a reset): the next request or jump rebuilds. */
    void forget() noexcept { currentChannel = -1; }

    /** `channel` current and sounding, no switch under way. */
    void restOn (int channel) noexcept;

    Request request (int requested) noexcept;

    /** A bulk change: `requested` becomes current at once; true when it was not already, and
        then the owner rebuilds it and calls `settleAfterRebuild`. */
    bool jumpTo (int requested) noexcept;
    void settleAfterRebuild() noexcept;

    WarmedUp warmUpFinished (int channel, bool quiet) noexcept;

    void startCrossfade() noexcept { crossfade.start(); }

    /** Ends a running crossfade on the current channel at once (where nobody hears it). */
    void finishAtOnce() noexcept;

    /** [audio thread] The crossfade over a block: the sounding channel's output in place in
        `left`/`right`, the current channel's in `newLeft`/`newRight`. */
    template <bool stereo>
    void mix (float* left, float* right, const float* newLeft, const float* newRight, int numSamples, float step) noexcept
    {
        if (crossfade.mix<stereo> (left, right, newLeft, newRight, numSamples, step))
            soundingChannel = currentChannel;
    }

private:
    ChannelCrossfade crossfade;
    int currentChannel = -1;
    int soundingChannel = 0;
    bool warmingUp = false;
};
} // namespace amps
