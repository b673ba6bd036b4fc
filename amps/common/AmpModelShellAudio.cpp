#include "amps/common/AmpModelShell.h"

#include "dsp/interfaces/FiniteInput.h"

#include <algorithm>

// The block processing of `AmpModelShell` [audio thread]: chunks of the prepared size, the
// on/off and silence fades against the dry signal, and the channel crossfade. Every decision
// about what runs is taken at the block start (AmpModelShell.cpp).
namespace amps
{
namespace
{
    bool isChannel (int channel) noexcept { return ChannelSwitch::isChannel (channel); }

    float* bufferOr (dsp::ScratchBuffer& buffer, float* fallback) noexcept
    {
        return buffer.capacity() > 0 ? buffer.data() : fallback;
    }
} // namespace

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
    if (! channels.isCrossfading())
    {
        runChannel<stereo> (channels.sounding(), left, right, numSamples);
        return;
    }

    float* newLeft = bufferOr (switchLeft, fallback[2]);
    float* newRight = bufferOr (switchRight, fallback[3]);
    std::copy_n (left, numSamples, newLeft);
    if constexpr (stereo)
        std::copy_n (right, numSamples, newRight);
    runChannel<stereo> (channels.sounding(), left, right, numSamples);
    runChannel<stereo> (channels.current(), newLeft, newRight, numSamples);
    channels.mix<stereo> (left, right, newLeft, newRight, numSamples, fadeStep);
}

template <bool stereo>
int AmpModelShell::processChunk (float* left, float* right, int maxSamples) noexcept
{
    using State = dsp::BypassFadeState;
    if (maxSamples <= 0 || ! gate.isActivated())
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
    gate.markCold();
    finishChannelSwitchAtOnce(); // bypassed: nobody hears the crossfade end
}
} // namespace amps
