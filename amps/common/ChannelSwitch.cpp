#include "amps/common/ChannelSwitch.h"

#include <utility>

namespace amps
{
void ChannelSwitch::restOn (int channel) noexcept
{
    currentChannel = soundingChannel = channel;
    crossfade.stop();
    warmingUp = false;
}

ChannelSwitch::Request ChannelSwitch::request (int requested) noexcept
{
    if (requested == currentChannel)
        return Request::unchanged;

    if (crossfade.isActive() && requested == soundingChannel)
    {
        // The crossfade turns round from the gains reached; both channels are warm and in use.
        std::swap (soundingChannel, currentChannel);
        crossfade.turnRound();
        return Request::turnedRound;
    }
    if (! crossfade.isActive() && requested == soundingChannel)
    {
        // The channel that was being warmed up is simply not used.
        currentChannel = requested;
        warmingUp = false;
        return Request::droppedBack;
    }

    currentChannel = requested;
    crossfade.stop();
    soundingChannel = isChannel (soundingChannel) ? soundingChannel : currentChannel;
    warmingUp = isChannel (currentChannel);
    return warmingUp ? Request::rebuild : Request::crossfadeNow;
}

bool ChannelSwitch::jumpTo (int requested) noexcept
{
    if (requested == currentChannel)
        return false;
    currentChannel = requested;
    return true;
}

void ChannelSwitch::settleAfterRebuild() noexcept
{
    warmingUp = false;
    // Never a crossfade from a channel to itself: it would run the same stages twice.
    if (isChannel (soundingChannel) && soundingChannel != currentChannel)
        crossfade.start();
    else
    {
        crossfade.stop();
        soundingChannel = currentChannel;
    }
}

ChannelSwitch::WarmedUp ChannelSwitch::warmUpFinished (int channel, bool quiet) noexcept
{
    warmingUp = false;
    if (channel != currentChannel)
        return WarmedUp::switchedBack;
    if (quiet)
    {
        soundingChannel = currentChannel;
        crossfade.stop();
        return WarmedUp::tookOver;
    }
    return WarmedUp::crossfadeNow;
}

void ChannelSwitch::finishAtOnce() noexcept
{
    if (! crossfade.isActive())
        return;
    crossfade.finishAtOnce();
    soundingChannel = currentChannel;
}
} // namespace amps
