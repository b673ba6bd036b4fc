#include "amps/common/AmpModelShell.h"

#include "dsp/interfaces/FiniteInput.h"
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

    bool isChannel (int channel) noexcept { return channel == 0 || channel == 1; }

    float* bufferOr (dsp::ScratchBuffer& buffer, float* fallback) noexcept
    {
        return buffer.capacity() > 0 ? buffer.data() : fallback;
    }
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

void AmpModelShell::shutDownStageWork()
{
    setWorker (nullptr);
    std::lock_guard<std::mutex> lock (slot.builderMutex());
    slot.dropWhileLocked();
}

void AmpModelShell::setWorker (dsp::Worker* newWorker)
{
    auto* previous = worker.load();
    if (previous == newWorker)
        return;
    if (previous != nullptr)
        previous->remove (stageJob);
    worker.store (newWorker);
    if (newWorker != nullptr)
        newWorker->add (stageJob);
}

void AmpModelShell::runRequestedStageWork()
{
    // With a worker attached the work is left to it: taking the job here would make the caller
    // wait for a warm-up the worker is running.
    if (worker.load() == nullptr)
        dsp::Worker::runIfRequested (stageJob);
}

//==================================================================================================
// Life cycle [control thread, processing suspended]

void AmpModelShell::cancelStageWorkWhileLocked() noexcept
{
    StageTask finished;
    if (slot.takeCompleted (finished))
        completeTask (finished);

    // A task dropped before it ran is asked for again; a switch is asked for again by itself
    // (switchWarmingUp stays set).
    const auto dropped = slot.inFlight();
    if (dropped.kind == StageTaskKind::applyOversampling)
        factorChangePending = true;
    else if (dropped.kind == StageTaskKind::warmAfterBypass)
        warmUpPending = true;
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
    currentChannel = -1;
    appliedFactorIndex = -1;
    stopKnobFalls();
    initialiseStages();
    activated = false;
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
    for (int channel = 0; channel < 2; ++channel)
        for (int k = 0; k < numFallingKnobs; ++k)
            sentValues[channel][k] = heldValues[channel][k] = getParameter (fallingKnobIndex[k]);
    stopKnobFalls();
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

    currentChannel = soundingChannel = requestedChannel.load();
    applyOversampling (currentChannel);
    // appliedFactorIndex stays as it is (-1 after a reset), so the next "Oversampling" change
    // always fades out and applies again.

    wasOn = isOn.load();
    fade.rest (wasOn);
    setFadeLength (dsp::rateBandLength (sampleRate));
    crossfade.stop();
    switchWarmingUp = false;
    onOffPending = factorChangePending = warmUpPending = false;
    activated = true;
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
    const int requested = requestedChannel.load();
    if (requested != currentChannel)
    {
        currentChannel = requested;
        reinitialiseChannel (currentChannel, requestedFactorIndex.load());
        warmUpChannel (currentChannel);
        setFadeLength (dsp::rateBandLength (sampleRate));
        switchWarmingUp = false;
        // Never a crossfade from a channel to itself: it would run the same stages twice.
        if (isChannel (soundingChannel) && soundingChannel != currentChannel)
            crossfade.start();
        else
        {
            crossfade.stop();
            soundingChannel = currentChannel;
        }
    }
    updateChannel (currentChannel, gainIndex);
    updateChannel (currentChannel, lowIndex);
    updateChannel (currentChannel, masterIndex);

    applyOversampling (currentChannel);
    setFadeLength ((int) ((double) sampleRate * oversamplingFadeSeconds));
    wasOn = on;
    fade.fadeInFromSilence (on);
    onOffPending = factorChangePending = warmUpPending = false;
    activated = true;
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
    blockLength = maxSamples;
    bool falling = (pendingUpdates & fallingKnobMask) != 0;
    for (const auto& fall : knobFalls)
        falling = falling || fall.active;
    if (falling)
        blockLength = std::min (blockLength, dsp::rateBandLength (sampleRate));
    ++blockCount;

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
        onOffPending = true;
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
    if (factorChangePending && wasOn && fade.state() != dsp::BypassFadeState::FadingOutToSilence
        && fade.state() != dsp::BypassFadeState::Silenced)
        startFadeToSilence();
    passValuesToStages();
    issueNextTask();
}

void AmpModelShell::runOnOffRequest() noexcept
{
    if (! onOffPending)
        return;
    const bool on = isOn.load();
    if (on == wasOn)
    {
        onOffPending = false;
        return;
    }
    // Stages cleared on bypass (or getting a new factor) are not processed before their warm-up:
    // the block keeps passing unprocessed until then, and the fade in starts after it.
    if (on && fade.state() == dsp::BypassFadeState::Bypassed
        && (warmUpPending || factorChangePending || isChannelBusy (soundingChannel)))
        return;
    onOffPending = false;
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
    const int requested = requestedChannel.load();
    if (requested == currentChannel)
        return;

    if (crossfade.isActive() && requested == soundingChannel)
    {
        // Back to the channel being left while both still sound: the crossfade turns round from
        // the gains reached. Both channels are warm and in use, so nothing is rebuilt.
        std::swap (soundingChannel, currentChannel);
        crossfade.turnRound();
        refreshFallingKnobs (currentChannel);
        return;
    }
    if (! crossfade.isActive() && requested == soundingChannel)
    {
        // Back before the new channel's warm-up has finished: the switch is dropped, and the
        // channel that was being warmed up is simply not used.
        currentChannel = requested;
        switchWarmingUp = false;
        refreshFallingKnobs (currentChannel);
        return;
    }

    currentChannel = requested;
    stopKnobFalls(); // the new channel is rebuilt from the values it stores
    crossfade.stop();
    soundingChannel = isChannel (soundingChannel) ? soundingChannel : currentChannel;
    switchWarmingUp = isChannel (currentChannel);
    if (! switchWarmingUp)
    {
        // A channel index without stages: nothing to warm up, so the crossfade starts at once.
        setFadeLength (dsp::rateBandLength (sampleRate));
        crossfade.start();
    }
}

void AmpModelShell::startOversamplingChange() noexcept
{
    const int requested = requestedFactorIndex.load();
    if (appliedFactorIndex == requested)
        return;
    appliedFactorIndex = requested;
    factorChangePending = true;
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

void AmpModelShell::stopKnobFalls() noexcept
{
    for (auto& fall : knobFalls)
        fall = KnobFall {};
}

void AmpModelShell::takeHeldValuesFromStages (int channel) noexcept
{
    // The channel was rebuilt: its coefficients come from the values it stores.
    if (isChannel (channel))
        for (int k = 0; k < numFallingKnobs; ++k)
            heldValues[channel][k] = sentValues[channel][k];
}

void AmpModelShell::refreshFallingKnobs (int channel) noexcept
{
    stopKnobFalls();
    if (! isChannel (channel))
        return;
    for (int k = 0; k < numFallingKnobs; ++k)
        if (heldValues[channel][k] != getParameter (fallingKnobIndex[k]))
            pendingUpdates |= 1u << fallingKnobIndex[k];
}

std::uint32_t AmpModelShell::advanceKnobFalls (float limitedValues[numFallingKnobs]) noexcept
{
    const int channel = currentChannel;
    if (! isChannel (channel) || isChannelBusy (channel))
        return 0;

    std::uint32_t limited = 0;
    for (int k = 0; k < numFallingKnobs; ++k)
    {
        const std::uint32_t bit = 1u << fallingKnobIndex[k];
        auto& fall = knobFalls[k];
        if (! fall.active && (pendingUpdates & bit) == 0)
            continue; // stored without a recompute asked for: passed on as it is

        const float target = getParameter (fallingKnobIndex[k]);
        float& held = heldValues[channel][k];
        float value = target;
        if (target < held || fall.active)
        {
            if (! fall.active)
                fall = KnobFall { held, 0, 0, true };
            // The line through the end of this block; a second pass in the same block (after a
            // task finished offline) finds it where the first left it.
            if (fall.advancedInBlock != blockCount)
            {
                fall.samples += blockLength;
                fall.advancedInBlock = blockCount;
            }
            const double line = (double) fall.from - knobFallPerSecond * (double) fall.samples / (double) sampleRate;
            value = line > (double) target ? (float) line : target;
            fall.active = value != target; // arrived: exactly the value the knob was set to
        }
        if (value != held)
            pendingUpdates |= bit;
        held = value;
        limitedValues[k] = value;
        limited |= bit;
    }
    return limited;
}

void AmpModelShell::passValuesToStages() noexcept
{
    // "Gain" and "Master" of the current channel follow a fast cut down at the fall rate; the
    // other channel stores the knob's value (it is rebuilt from it before it is heard).
    float limitedValues[numFallingKnobs] {};
    const std::uint32_t limited = advanceKnobFalls (limitedValues); // 0 unless currentChannel is 0 or 1
    for (int k = 0; k < numFallingKnobs && limited != 0; ++k)
        if ((limited & (1u << fallingKnobIndex[k])) != 0 && limitedValues[k] != sentValues[currentChannel][k])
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
                sentValues[channel][k] = value;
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

void AmpModelShell::finishChannelSwitchAtOnce() noexcept
{
    if (! crossfade.isActive())
        return;
    crossfade.finishAtOnce();
    soundingChannel = currentChannel;
}

bool AmpModelShell::issueNextTask() noexcept
{
    if (! slot.inFlight().isNone())
        return false;

    StageTask task;
    const bool quiet = fade.isQuiet();
    if (switchWarmingUp)
        task = { StageTaskKind::switchTo, currentChannel };
    else if (factorChangePending && quiet)
    {
        // Silent or bypassed, so nobody hears a channel crossfade end at once here.
        finishChannelSwitchAtOnce();
        factorChangePending = false;
        task = { StageTaskKind::applyOversampling, currentChannel };
    }
    else if (warmUpPending && fade.state() == dsp::BypassFadeState::Bypassed)
    {
        warmUpPending = false;
        task = { StageTaskKind::warmAfterBypass, currentChannel };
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
            takeHeldValuesFromStages (task.channel);
            switchWarmingUp = false;
            if (task.channel != currentChannel)
                break; // switched back meanwhile
            if (fade.isQuiet())
            {
                // Nothing sounds: the new channel takes over at once. It was just warmed up and
                // has not been processed since, so a warm-up asked for on bypass is done too.
                soundingChannel = currentChannel;
                crossfade.stop();
                if (fade.state() == dsp::BypassFadeState::Bypassed)
                    warmUpPending = false;
                break;
            }
            setFadeLength (dsp::rateBandLength (sampleRate));
            crossfade.start();
            break;

        case StageTaskKind::applyOversampling:
            takeHeldValuesFromStages (task.channel);
            warmUpPending = false; // the apply cleared and warmed the current channel
            if (fade.state() == dsp::BypassFadeState::Silenced && ! factorChangePending)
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

//==================================================================================================
// Heavy work [builder thread: worker, an owner without one, or the offline audio thread]

void AmpModelShell::runStageWork()
{
    slot.runIssued ([this] (StageTask task) { performTask (task); });
}

void AmpModelShell::performTask (StageTask task)
{
    switch (task.kind)
    {
        case StageTaskKind::switchTo:
            reinitialiseChannel (task.channel, requestedFactorIndex.load());
            warmUpChannel (task.channel);
            break;
        case StageTaskKind::applyOversampling: applyOversampling (task.channel); break;
        case StageTaskKind::warmAfterBypass:
            clearStages();
            warmUpChannel (task.channel);
            break;
        case StageTaskKind::none: break;
    }
}

void AmpModelShell::warmUpChannel (int channel)
{
    // (int) (rate x 0.35) in single precision, truncated: 15435 frames at 44100 Hz.
    if (isChannel (channel))
        warmUpChannelFrames (channel, (int) (sampleRate * warmUpSeconds));
}

void AmpModelShell::applyOversampling (int channel)
{
    if (! isChannel (channel))
        return;
    applyOversamplingToChannel (channel, requestedFactorIndex.load());
    warmUpChannel (channel);
}

//==================================================================================================
// Processing [audio thread]

int AmpModelShell::chunkLength() const noexcept
{
    const int prepared = std::min ({ dryLeft.capacity(), dryRight.capacity(), switchLeft.capacity(), switchRight.capacity() });
    return prepared > 0 ? prepared : fallbackChunk;
}

void AmpModelShell::processBlockMono (float* samples, int numSamples)
{
    dsp::zeroNonFinite (samples, numSamples);
    const int chunk = chunkLength();
    for (int offset = 0; offset < numSamples;)
        offset += processChunk<false> (samples + offset, nullptr, std::min (chunk, numSamples - offset));
}

void AmpModelShell::processBlockStereo (float* left, float* right, int numSamples)
{
    dsp::zeroNonFinite (left, right, numSamples);
    const int chunk = chunkLength();
    for (int offset = 0; offset < numSamples;)
        offset += processChunk<true> (left + offset, right + offset, std::min (chunk, numSamples - offset));
}

template <bool stereo>
void AmpModelShell::runChannel (int channel, float* left, float* right, int numSamples) noexcept
{
    if (isChannel (channel) && isChannelBusy (channel))
    {
        // Its stages are being rebuilt: the processed signal is silence meanwhile. Only a fade
        // out of a silenced model gets here, where the processed signal has zero weight.
        std::fill_n (left, numSamples, 0.0f);
        if constexpr (stereo)
            std::fill_n (right, numSamples, 0.0f);
        return;
    }
    if constexpr (stereo)
        processChannelStereo (channel, left, right, numSamples);
    else
        processChannelMono (channel, left, numSamples);
}

template <bool stereo>
void AmpModelShell::processChannels (float* left, float* right, int numSamples) noexcept
{
    if (! crossfade.isActive())
    {
        runChannel<stereo> (soundingChannel, left, right, numSamples);
        return;
    }

    float* newLeft = bufferOr (switchLeft, fallback[2]);
    float* newRight = bufferOr (switchRight, fallback[3]);
    std::copy_n (left, numSamples, newLeft);
    if constexpr (stereo)
        std::copy_n (right, numSamples, newRight);
    runChannel<stereo> (soundingChannel, left, right, numSamples);
    runChannel<stereo> (currentChannel, newLeft, newRight, numSamples);
    if (crossfade.mix<stereo> (left, right, newLeft, newRight, numSamples, fadeStep))
        soundingChannel = currentChannel;
}

template <bool stereo>
int AmpModelShell::processChunk (float* left, float* right, int maxSamples) noexcept
{
    using State = dsp::BypassFadeState;
    if (maxSamples <= 0 || ! activated)
        return std::max (maxSamples, 1); // a model never activated passes every block untouched

    const int numSamples = beginBlock (maxSamples);
    const State state = fade.state();

    if (state == State::Silenced)
    {
        std::fill_n (left, numSamples, 0.0f);
        if constexpr (stereo)
            std::fill_n (right, numSamples, 0.0f);
    }
    else if (state == State::Active)
        processChannels<stereo> (left, right, numSamples);
    else if (fade.isFading())
    {
        float* dryL = bufferOr (dryLeft, fallback[0]);
        float* dryR = bufferOr (dryRight, fallback[1]);
        if (fade.mixesInput())
        {
            std::copy_n (left, numSamples, dryL);
            if constexpr (stereo)
                std::copy_n (right, numSamples, dryR);
        }
        else
        {
            std::fill_n (dryL, numSamples, 0.0f);
            if constexpr (stereo)
                std::fill_n (dryR, numSamples, 0.0f);
        }

        processChannels<stereo> (left, right, numSamples);
        if (fade.mix<stereo> (left, right, dryL, dryR, numSamples, fadeStep) == State::Bypassed)
            clearOnBypass();
    }
    // Bypassed: the block is left untouched.

    publishedState.store (fade.state());
    return numSamples;
}

void AmpModelShell::clearOnBypass()
{
    warmUpPending = true;
    finishChannelSwitchAtOnce(); // bypassed: nobody hears the crossfade end
}
} // namespace amps
