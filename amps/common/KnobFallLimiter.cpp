#include "amps/common/KnobFallLimiter.h"

namespace amps
{
void KnobFallLimiter::resetTo (const float values[numKnobs]) noexcept
{
    for (int channel = 0; channel < 2; ++channel)
        for (int k = 0; k < numKnobs; ++k)
            sentValues[channel][k] = heldValues[channel][k] = values[k];
    stop();
}

void KnobFallLimiter::stop() noexcept
{
    for (auto& fall : falls)
        fall = Fall {};
}

bool KnobFallLimiter::isFalling() const noexcept
{
    bool falling = false;
    for (const auto& fall : falls)
        falling = falling || fall.active;
    return falling;
}

void KnobFallLimiter::takeHeldFromSent (int channel) noexcept
{
    if (channel == 0 || channel == 1)
        for (int k = 0; k < numKnobs; ++k)
            heldValues[channel][k] = sentValues[channel][k];
}

std::uint32_t KnobFallLimiter::knobsToRefresh (int channel, const float targets[numKnobs]) noexcept
{
    stop();
    std::uint32_t bits = 0;
    if (channel == 0 || channel == 1)
        for (int k = 0; k < numKnobs; ++k)
            if (heldValues[channel][k] != targets[k])
                bits |= bitOf (k);
    return bits;
}

std::uint32_t KnobFallLimiter::advance (int channel, const float targets[numKnobs], float sampleRate,
                                        std::uint32_t& pendingUpdates, float limitedValues[numKnobs]) noexcept
{
    std::uint32_t limited = 0;
    for (int k = 0; k < numKnobs; ++k)
    {
        const std::uint32_t bit = bitOf (k);
        auto& fall = falls[k];
        if (! fall.active && (pendingUpdates & bit) == 0)
            continue; // stored without a recompute asked for: passed on as it is

        const float target = targets[k];
        float& held = heldValues[channel][k];
        float value = target;
        if (target < held || fall.active)
        {
            if (! fall.active)
                fall = Fall { held, 0, 0, true };
            // The line through the end of this block; a second pass in the same block (after a
            // task finished offline) finds it where the first left it.
            if (fall.advancedInBlock != blockCount)
            {
                fall.samples += blockLength;
                fall.advancedInBlock = blockCount;
            }
            const double line = (double) fall.from - fallPerSecond * (double) fall.samples / (double) sampleRate;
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
} // namespace amps
