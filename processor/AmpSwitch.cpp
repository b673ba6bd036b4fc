#include "processor/AmpSwitch.h"

#include <utility>

namespace processor
{
void AmpSwitch::setToRest (int index) noexcept
{
    current = target = index;
    fading = false;
    fade.setToRest (0.0f);
    handshake.store (idleWord, std::memory_order_release);
    publishedCurrent.store (index, std::memory_order_relaxed);
}

AmpSwitch::Action AmpSwitch::beginBlock (int wanted) noexcept
{
    if (wanted < 0 || wanted >= numModels)
        return Action::None;

    if (fading)
    {
        if (wanted == current)
        {
            // Back to the model being left: both keep playing and the weights run back from where
            // they stand, at the same rate, so the reversal takes as long as the fade had run.
            const int done = fade.counter;
            std::swap (current, target);
            fade.value = 1.0f - fade.value;
            fade.target = 0.0f;
            fade.step = -fade.invLength;
            fade.counter = fade.length - done;
            if (fade.counter >= fade.length)
                fade.value = 0.0f;
        }
        return Action::None;
    }

    int word = handshake.load (std::memory_order_acquire);
    if (wanted == current)
    {
        // Nothing to switch to: drop a request the worker has not claimed, or a prepared model.
        if (word >= readyBase || (word >= requestedBase && word < runningBase))
            handshake.compare_exchange_strong (word, idleWord, std::memory_order_acq_rel);
        return Action::None;
    }

    if (word == readyBase + wanted)
    {
        handshake.store (idleWord, std::memory_order_relaxed);
        startFade (wanted);
        return Action::StartedFade;
    }

    if (word >= requestedBase && word < runningBase)
    {
        if (word != requestedBase + wanted
            && ! handshake.compare_exchange_strong (word, requestedBase + wanted, std::memory_order_acq_rel))
            return Action::None; // claimed meanwhile: wait for it to finish
        return Action::RequestPreparation;
    }
    if (word >= runningBase && word < readyBase)
        return Action::None;

    // Idle, or a model prepared that is no longer wanted (it is not in use either).
    handshake.store (requestedBase + wanted, std::memory_order_release);
    return Action::RequestPreparation;
}

int AmpSwitch::claimPreparation() noexcept
{
    int word = handshake.load (std::memory_order_acquire);
    while (word >= requestedBase && word < runningBase)
    {
        const int index = word - requestedBase;
        if (handshake.compare_exchange_weak (word, runningBase + index, std::memory_order_acq_rel))
            return index;
    }
    return -1;
}

void AmpSwitch::finishPreparation (int index) noexcept
{
    handshake.store (readyBase + index, std::memory_order_release);
}

void AmpSwitch::startFade (int index) noexcept
{
    target = index;
    fading = true;
    fade.value = 1.0f;
    fade.target = 0.0f;
    fade.counter = 0;
    fade.step = -fade.invLength;
}

void AmpSwitch::endBlock() noexcept
{
    if (fading && ! fade.isRamping())
    {
        current = target;
        fading = false;
    }
    publishedCurrent.store (current, std::memory_order_relaxed);
}
} // namespace processor
