#include "amps/common/AmpModelShell.h"

#include "dsp/interfaces/RateBand.h"

#include <algorithm>

namespace amps
{
namespace
{
    constexpr const char* names[AmpModelShell::numModelParameters] = {
        "OnBypass", "Channel", "Gain", "Low", "Mid", "High", "Master", "Bias", "Sag", "Oversampling"
    };
    constexpr float defaults[AmpModelShell::numModelParameters] = {
        1.0f, 0.0f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.0f, 0.0f
    };

    bool isChannel (int channel) noexcept { return ChannelSwitch::isChannel (channel); }
} // namespace

AmpModelShell::AmpModelShell (const char* modelName)
{
    name = modelName;
    allocateParameters (names, defaults);
}

AmpModelShell::~AmpModelShell() { shutDownStageWork(); }

void AmpModelShell::finishConstruction()
{
    for (int i = 0; i < numModelParameters; ++i)
        setParameter (i, defaults[i]);
    clearState();
    initialise();
}

//==================================================================================================
// Life cycle [control thread, processing suspended]

void AmpModelShell::cancelStageWorkWhileLocked() noexcept
{
    StageTask finished;
    if (slot.takeCompleted (finished))
        completeTask (finished);

    // A task dropped before it ran is asked for again; a switch is asked for again by itself
    // (the channel switch stays warming up).
    const auto dropped = slot.inFlight();
    if (dropped.kind == StageTaskKind::applyOversampling)
        factorChange.markPending();
    else if (dropped.kind == StageTaskKind::warmAfterBypass)
        gate.markCold();
    slot.dropWhileLocked();
}

void AmpModelShell::setSampleRate (float rate)
{
    std::lock_guard<std::mutex> lock (slot.builderMutex());
    cancelStageWorkWhileLocked();
    sampleRate = rate;
    setStagesSampleRate (rate);
}

void AmpModelShell::clearState()
{
    std::lock_guard<std::mutex> lock (slot.builderMutex());
    cancelStageWorkWhileLocked();
    clearStages();
}

void AmpModelShell::initialise()
{
    std::lock_guard<std::mutex> lock (slot.builderMutex());
    cancelStageWorkWhileLocked();
    channels.forget();
    factorChange.forget();
    knobFalls.stop();
    initialiseStages();
    gate.deactivate();
}

void AmpModelShell::allocateScratch (int numSamples, bool reallocate)
{
    dryLeft.allocate (numSamples, reallocate);
    dryRight.allocate (numSamples, reallocate);
    switchLeft.allocate (numSamples, reallocate);
    switchRight.allocate (numSamples, reallocate);
}

void AmpModelShell::sendAllValues()
{
    changedValues.store (0);
    unsentValues[0] = unsentValues[1] = 0;
    for (int channel = 0; channel < 2; ++channel)
        for (int index = gainIndex; index <= sagIndex; ++index)
            sendToChannel (channel, index, getParameter (index));
    float values[numFallingKnobs];
    fallingKnobTargets (values);
    knobFalls.resetTo (values);
}

void AmpModelShell::fallingKnobTargets (float targets[numFallingKnobs]) const noexcept
{
    for (int k = 0; k < numFallingKnobs; ++k)
        targets[k] = getParameter (fallingKnobIndex[k]);
}

void AmpModelShell::activate()
{
    std::lock_guard<std::mutex> lock (slot.builderMutex());
    cancelStageWorkWhileLocked();

    for (int i = 0; i < numModelParameters; ++i)
        setParameter (i, getParameter (i));
    onOffRequest.clear();
    channelRequest.clear();
    oversamplingRequest.clear();
    requestedUpdates.store (0);
    pendingUpdates = 0;
    sendAllValues();

    channels.restOn (requestedChannel.load());
    applyOversampling (channels.current());
    // appliedFactorIndex stays as it is (-1 after a reset), so the next "Oversampling" change
    // always fades out and applies again.

    wasOn = isOn.load();
    fade.rest (wasOn);
    setFadeLength (dsp::rateBandLength (sampleRate));
    factorChange.clear();
    gate.activate();
    publishedState.store (fade.state());
}

void AmpModelShell::update()
{
    std::lock_guard<std::mutex> lock (slot.builderMutex());
    cancelStageWorkWhileLocked();
    onOffRequest.clear();
    channelRequest.clear();
    requestedUpdates.store (0);
    pendingUpdates = 0;
    sendAllValues();

    const bool on = isOn.load();
    if (on != wasOn)
        startBypassFade();
    if (channels.jumpTo (requestedChannel.load()))
    {
        reinitialiseChannel (channels.current(), requestedFactorIndex.load());
        warmUpChannel (channels.current());
        setFadeLength (dsp::rateBandLength (sampleRate));
        channels.settleAfterRebuild();
    }
    const int channel = channels.current();
    updateChannel (channel, gainIndex);
    updateChannel (channel, lowIndex);
    updateChannel (channel, masterIndex);

    applyOversampling (channel);
    setFadeLength ((int) ((double) sampleRate * oversamplingFadeSeconds));
    wasOn = on;
    fade.fadeInFromSilence (on);
    factorChange.clear();
    gate.activate();
    publishedState.store (fade.state());
}

//==================================================================================================
// Parameters [any thread]

void AmpModelShell::setParameter (int index, float value)
{
    if (! storeParameter (index, value))
        return;
    switch (index)
    {
        case onBypassIndex: isOn.store (value > 0.5f); break;
        case channelIndex: requestedChannel.store (roundToIndex (value)); break;
        case oversamplingIndex: requestedFactorIndex.store (roundToIndex (3.0f * value)); break;
        default: changedValues.fetch_or (1u << index, std::memory_order_release); break;
    }
}

void AmpModelShell::parameterChanged (int index)
{
    switch (index)
    {
        case onBypassIndex: onOffRequest.raise(); break;
        case channelIndex: channelRequest.raise(); break;
        case gainIndex:
        case lowIndex:
        case midIndex:
        case highIndex:
        case masterIndex: requestedUpdates.fetch_or (1u << index, std::memory_order_release); break;
        case oversamplingIndex: oversamplingRequest.raise(); break;
        default: break; // bias and sag are read by the power tube on every sample
    }
}

//==================================================================================================
// Block start [audio thread]

void AmpModelShell::setFadeLength (int length) noexcept
{
    fadeLength = std::max (length, 1);
    fadeStep = 1.0f / (float) fadeLength;
}

int AmpModelShell::beginBlock (int maxSamples) noexcept
{
    StageTask finished;
    if (slot.takeCompleted (finished))
        completeTask (finished);
    takeRequests();

    // While a knob falls (or may start to), a block is at most one coefficient glide long.
    int blockLength = maxSamples;
    if ((pendingUpdates & fallingKnobMask) != 0 || knobFalls.isFalling())
        blockLength = std::min (blockLength, dsp::rateBandLength (sampleRate));
    knobFalls.startBlock (blockLength);

    settleRequests();

    // Offline the heavy work runs here and now, so the render does not depend on timing. A task
    // can make the next one due (a switch finished while bypassed, then a pending factor), hence
    // the short loop.
    if (nonRealtime.load())
    {
        for (int guard = 0; guard < 4 && ! slot.inFlight().isNone(); ++guard)
        {
            runStageWork();
            if (slot.takeCompleted (finished))
                completeTask (finished);
            settleRequests();
        }
    }
    return blockLength;
}

void AmpModelShell::takeRequests() noexcept
{
    if (onOffRequest.take())
        gate.requestOnOff();
    if (channelRequest.take())
        switchChannel();
    if (oversamplingRequest.take())
        startOversamplingChange();

    const auto changed = changedValues.exchange (0, std::memory_order_acquire);
    unsentValues[0] |= changed;
    unsentValues[1] |= changed;
    pendingUpdates |= requestedUpdates.exchange (0, std::memory_order_acquire);
}

void AmpModelShell::settleRequests() noexcept
{
    runOnOffRequest();
    // A factor change that turning the model off interrupted, followed by turning it on again
    // before the bypassed point was reached: fade to silence now.
    if (factorChange.isPending() && wasOn && fade.state() != dsp::BypassFadeState::FadingOutToSilence
        && fade.state() != dsp::BypassFadeState::Silenced)
        startFadeToSilence();
    passValuesToStages();
    issueNextTask();
}

void AmpModelShell::runOnOffRequest() noexcept
{
    // Stages cleared on bypass (or getting a new factor) are not processed before their warm-up:
    // the block keeps passing unprocessed until then, and the fade in starts after it.
    const bool stagesBusy = factorChange.isPending() || isChannelBusy (channels.sounding());
    if (gate.takeOnOff (isOn.load(), wasOn, fade.state() == dsp::BypassFadeState::Bypassed, stagesBusy))
        startBypassFade();
}

void AmpModelShell::startBypassFade() noexcept
{
    const bool on = isOn.load();
    // (int) (rate x 0.0045) in single precision, truncated: 198 at 44100 Hz, 215 at 48000 Hz.
    setFadeLength ((int) (sampleRate * onOffFadeSeconds));
    fade.startOnOff (on);
    wasOn = on;
}

void AmpModelShell::switchChannel() noexcept
{
    switch (channels.request (requestedChannel.load()))
    {
        case ChannelSwitch::Request::turnedRound:
        case ChannelSwitch::Request::droppedBack: refreshFallingKnobs (channels.current()); break;
        case ChannelSwitch::Request::rebuild:
            knobFalls.stop(); // the new channel is rebuilt from the values it stores
            break;
        case ChannelSwitch::Request::crossfadeNow:
            // A channel index without stages: nothing to warm up, so the crossfade starts at once.
            knobFalls.stop();
            setFadeLength (dsp::rateBandLength (sampleRate));
            channels.startCrossfade();
            break;
        case ChannelSwitch::Request::unchanged: break;
    }
}

void AmpModelShell::startOversamplingChange() noexcept
{
    if (! factorChange.request (requestedFactorIndex.load()))
        return;
    // Bypassed (or fading to bypass): nothing to fade; the factor is applied once the model has
    // reached the bypassed state.
    if (wasOn)
        startFadeToSilence();
}

void AmpModelShell::startFadeToSilence() noexcept
{
    if (! fade.startFadeToSilence())
        return;                                                            // the pending apply will take the newest factor
    setFadeLength ((int) ((double) sampleRate * oversamplingFadeSeconds)); // 11025 at 44100 Hz
}

void AmpModelShell::refreshFallingKnobs (int channel) noexcept
{
    float targets[numFallingKnobs];
    fallingKnobTargets (targets);
    pendingUpdates |= knobFalls.knobsToRefresh (channel, targets);
}

std::uint32_t AmpModelShell::advanceKnobFalls (float limitedValues[numFallingKnobs]) noexcept
{
    const int channel = channels.current();
    if (! isChannel (channel) || isChannelBusy (channel))
        return 0;
    float targets[numFallingKnobs];
    fallingKnobTargets (targets);
    return knobFalls.advance (channel, targets, sampleRate, pendingUpdates, limitedValues);
}

void AmpModelShell::passValuesToStages() noexcept
{
    // "Gain" and "Master" of the current channel follow a fast cut down at the fall rate; the
    // other channel stores the knob's value (it is rebuilt from it before it is heard).
    float limitedValues[numFallingKnobs] {};
    const std::uint32_t limited = advanceKnobFalls (limitedValues); // 0 unless the current channel is 0 or 1
    const int currentChannel = channels.current();
    for (int k = 0; k < numFallingKnobs && limited != 0; ++k)
        if ((limited & (1u << fallingKnobIndex[k])) != 0 && limitedValues[k] != knobFalls.sent (currentChannel, k))
            unsentValues[currentChannel] |= 1u << fallingKnobIndex[k];

    for (int channel = 0; channel < 2; ++channel)
    {
        auto mask = unsentValues[channel];
        if (mask == 0 || isChannelBusy (channel))
            continue;
        for (int index = gainIndex; index <= sagIndex; ++index)
        {
            const std::uint32_t bit = 1u << index;
            if ((mask & bit) == 0)
                continue;
            float value = getParameter (index);
            if ((bit & fallingKnobMask) != 0)
            {
                const int k = index == gainIndex ? 0 : 1;
                if (channel == currentChannel && (limited & bit) != 0)
                    value = limitedValues[k];
                knobFalls.recordSent (channel, k, value);
            }
            sendToChannel (channel, index, value);
        }
        unsentValues[channel] = 0;
    }

    if (pendingUpdates == 0 || isChannelBusy (currentChannel))
        return;
    if ((pendingUpdates & (1u << gainIndex)) != 0)
        updateChannel (currentChannel, gainIndex);
    if ((pendingUpdates & ((1u << lowIndex) | (1u << midIndex) | (1u << highIndex))) != 0)
        updateChannel (currentChannel, lowIndex);
    if ((pendingUpdates & (1u << masterIndex)) != 0)
        updateChannel (currentChannel, masterIndex);
    pendingUpdates = 0;
}

void AmpModelShell::finishChannelSwitchAtOnce() noexcept { channels.finishAtOnce(); }

bool AmpModelShell::issueNextTask() noexcept
{
    if (! slot.inFlight().isNone())
        return false;

    StageTask task;
    const bool quiet = fade.isQuiet();
    if (channels.isWarmingUp())
        task = { StageTaskKind::switchTo, channels.current() };
    else if (factorChange.isPending() && quiet)
    {
        // Silent or bypassed, so nobody hears a channel crossfade end at once here.
        finishChannelSwitchAtOnce();
        factorChange.clear();
        task = { StageTaskKind::applyOversampling, channels.current() };
    }
    else if (gate.isCold() && fade.state() == dsp::BypassFadeState::Bypassed)
    {
        gate.markWarm();
        task = { StageTaskKind::warmAfterBypass, channels.current() };
    }
    else
        return false;

    if (! isChannel (task.channel))
    {
        completeTask (task); // no stages: nothing to do off this thread
        return true;
    }
    slot.issue (task);
    dsp::Worker::request (stageJob);
    return true;
}

void AmpModelShell::completeTask (StageTask task) noexcept
{
    switch (task.kind)
    {
        case StageTaskKind::switchTo:
            knobFalls.takeHeldFromSent (task.channel);
            switch (channels.warmUpFinished (task.channel, fade.isQuiet()))
            {
                case ChannelSwitch::WarmedUp::switchedBack: break;
                case ChannelSwitch::WarmedUp::tookOver:
                    // Nothing sounds: the new channel was just warmed up and has not been
                    // processed since, so a warm-up asked for on bypass is done too.
                    if (fade.state() == dsp::BypassFadeState::Bypassed)
                        gate.markWarm();
                    break;
                case ChannelSwitch::WarmedUp::crossfadeNow:
                    setFadeLength (dsp::rateBandLength (sampleRate));
                    channels.startCrossfade();
                    break;
            }
            break;

        case StageTaskKind::applyOversampling:
            knobFalls.takeHeldFromSent (task.channel);
            gate.markWarm(); // the apply cleared and warmed the current channel
            if (fade.state() == dsp::BypassFadeState::Silenced && ! factorChange.isPending())
            {
                const bool on = isOn.load();
                setFadeLength ((int) ((double) sampleRate * oversamplingFadeSeconds));
                wasOn = on;
                fade.fadeInFromSilence (on);
            }
            break;

        case StageTaskKind::warmAfterBypass:
        case StageTaskKind::none: break;
    }
}
} // namespace amps
