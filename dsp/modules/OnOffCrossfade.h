#pragma once

#include "dsp/ThreadHandover.h"
#include "dsp/interfaces/BypassFadeState.h"
#include "dsp/interfaces/ScratchBuffer.h"

#include <algorithm>

namespace dsp
{
/** The on/off crossfade shared by the effect modules (gate, cabinet, impulse-response loader,
    limiter, output filter): out = processed * wetGain + dry * dryGain, one step of
    1 / rate-band length per sample.

    The module keeps processing through a fade-out, so its state is warm when it is switched on
    again; nothing is cleared when a fade-out ends. A fade reversed half-way runs back from where
    its gains stand.

    Threads: `requestTransition` may be called on any thread; it only stores the switch and raises
    a flag. The audio
    thread runs the transition in `beginBlock` (so a change acts at the next block and the state is
    only ever written by the audio thread). `activate` and `allocateScratch` run while processing
    is suspended. */
class OnOffCrossfade
{
public:
    /** [control thread] Sizes the dry copies. */
    void allocateScratch (int numSamples, bool reallocate);

    /** [control thread, processing suspended] Takes the on switch over without a fade and sets
        the fade length for the rate. */
    void activate (bool isOn, float sampleRate) noexcept;

    /** [any thread] Asks for the transition to the on switch as it stands now; the audio thread
        runs it at the next block. A later change of the switch without a new request starts
        nothing. */
    void requestTransition (bool isOnNow) noexcept
    {
        requestedOn.store (isOnNow);
        transitionPending.raise();
    }

    /** [control thread, processing suspended] A fade-in that starts from bypass (where the module
        did not run and starts from cleared signal state) first runs the module unheard for this
        many samples, so that what fades in is its settled output; 0 (the default) fades in at
        once. */
    void setWarmUp (int numSamples) noexcept { warmUpLength = numSamples > 0 ? numSamples : 0; }

    /** [audio thread] Runs a requested transition. */
    void beginBlock() noexcept
    {
        if (! transitionPending.take())
            return;
        const bool isOn = requestedOn.load();
        if (isOn == wasOn)
            return;
        warmUpLeft = isOn && bypassFadeState == BypassFadeState::Bypassed ? warmUpLength : 0;
        bypassFadeState = isOn ? BypassFadeState::FadingIn : BypassFadeState::FadingOut;
        wasOn = isOn;
    }

    /** [audio thread] Crossfades `run (samples, n)` with the unprocessed block. Blocks longer than
        the dry copies are faded in chunks, so nothing is allocated here. */
    template <typename RunMono>
    void processMono (float* samples, int numSamples, RunMono&& run) noexcept
    {
        const auto fadeState = bypassFadeState;
        if (fadeState == BypassFadeState::Active)
            run (samples, numSamples);
        else if (fadeState == BypassFadeState::FadingIn || fadeState == BypassFadeState::FadingOut)
            forEachChunk (numSamples, [&] (int offset, int count) {
                float* dry = dryBuffer (0);
                std::copy_n (samples + offset, count, dry);
                run (samples + offset, count);
                for (int i = 0; i < count; ++i)
                {
                    samples[offset + i] = samples[offset + i] * wetGain + dry[i] * dryGain;
                    step (fadeState);
                }
            });
        // Bypassed: the block is left untouched and the signal state does not advance.
    }

    /** [audio thread] The stereo form: both channels mixed with the same gains, one step per
        sample pair. */
    template <typename RunStereo>
    void processStereo (float* left, float* right, int numSamples, RunStereo&& run) noexcept
    {
        const auto fadeState = bypassFadeState;
        if (fadeState == BypassFadeState::Active)
            run (left, right, numSamples);
        else if (fadeState == BypassFadeState::FadingIn || fadeState == BypassFadeState::FadingOut)
            forEachChunk (numSamples, [&] (int offset, int count) {
                float* dryL = dryBuffer (0);
                float* dryR = dryBuffer (1);
                std::copy_n (left + offset, count, dryL);
                std::copy_n (right + offset, count, dryR);
                run (left + offset, right + offset, count);
                for (int i = 0; i < count; ++i)
                {
                    left[offset + i] = left[offset + i] * wetGain + dryL[i] * dryGain;
                    right[offset + i] = right[offset + i] * wetGain + dryR[i] * dryGain;
                    step (fadeState);
                }
            });
    }

    BypassFadeState getState() const noexcept { return bypassFadeState; }
    bool isOn() const noexcept { return wasOn; }
    int getFadeLength() const noexcept { return fadeLength; }
    float getWetGain() const noexcept { return wetGain; }
    float getDryGain() const noexcept { return dryGain; }

private:
    static constexpr int fallbackSize = 64;

    void step (BypassFadeState fadeState) noexcept
    {
        if (fadeState == BypassFadeState::FadingIn)
        {
            if (warmUpLeft > 0)
                --warmUpLeft;
            else if (wetGain < 1.0f)
            {
                wetGain += fadeStep;
                dryGain -= fadeStep;
            }
            else
            {
                wetGain = 1.0f;
                dryGain = 0.0f;
                bypassFadeState = BypassFadeState::Active;
            }
        }
        else if (dryGain < 1.0f)
        {
            dryGain += fadeStep;
            wetGain -= fadeStep;
        }
        else
        {
            dryGain = 1.0f;
            wetGain = 0.0f;
            bypassFadeState = BypassFadeState::Bypassed;
        }
    }

    int chunkSize() const noexcept
    {
        const int prepared = std::min (dryLeft.capacity(), dryRight.capacity());
        return prepared > 0 ? prepared : fallbackSize;
    }

    float* dryBuffer (int channel) noexcept
    {
        if (std::min (dryLeft.capacity(), dryRight.capacity()) > 0)
            return channel == 0 ? dryLeft.data() : dryRight.data();
        return fallback[channel];
    }

    template <typename Fn>
    void forEachChunk (int numSamples, Fn&& fn) noexcept
    {
        const int chunk = chunkSize();
        for (int offset = 0; offset < numSamples; offset += chunk)
            fn (offset, std::min (chunk, numSamples - offset));
    }

    bool wasOn = false;
    BypassFadeState bypassFadeState = BypassFadeState::Bypassed;
    int fadeLength = 2048;
    int warmUpLength = 0;
    int warmUpLeft = 0;
    float fadeStep = 1.0f / 2048.0f;
    float wetGain = 0.0f;
    float dryGain = 1.0f;
    ScratchBuffer dryLeft, dryRight;
    float fallback[2][fallbackSize] {};
    RelaxedValue<bool> requestedOn { false };
    PendingFlag transitionPending;
};
} // namespace dsp
