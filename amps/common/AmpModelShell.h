#pragma once

#include "amps/common/ActivationGate.h"
#include "amps/common/ChannelSwitch.h"
#include "amps/common/FactorChange.h"
#include "amps/common/KnobFallLimiter.h"
#include "amps/common/StageWorkSlot.h"
#include "amps/common/WetDryFade.h"
#include "dsp/ThreadHandover.h"
#include "dsp/Worker.h"
#include "dsp/interfaces/BypassFadeState.h"
#include "dsp/interfaces/ModuleModel.h"
#include "dsp/interfaces/ScratchBuffer.h"

#include <atomic>
#include <cmath>
#include <cstdint>

namespace amps
{
/** Everything an amplifier model does around the sound of its four channel stages: ten
    parameters, the on/off crossfade with its fades to and from silence, the channel switch (warm
    the new channel up, then crossfade), the oversampling change (fade to silence, apply, warm up,
    fade back in) and the warm-up that keeps freshly cleared stages from sounding.

    The models derive from `AmpModel` (the stages by value) and only route the control values to
    their stages; this class holds no stage of its own and reaches them through the channel hooks
    below, once per block.

    Threads.
    - `setParameter` and `parameterChanged` [any thread] only store values and raise requests.
    - The audio thread owns the fade and channel state. At the start of every block it takes the
      requests, passes the control values to the stages it may touch, recomputes the knobs of the
      current channel, and decides which heavy operation the stages need next.
    - Heavy operations (reinitialise and warm up a channel switched to, apply an oversampling
      factor, warm up after a fade to bypass) run off the audio thread, on the worker when one is
      attached, else when the owner calls `runRequestedStageWork`, one at a time through a
      `StageWorkSlot`. Processing keeps off the stages they touch: a switch goes on sounding the
      old channel; a model that is silenced or bypassed while its stages are rebuilt stays silent
      or passes the block, and a model turned on meanwhile waits for the warm-up before it fades
      in. Offline (`setNonRealtime`) the audio thread runs them itself at the start of the block,
      so a render never depends on timing.
    - The life-cycle operations (`setSampleRate`, `clearState`, `initialise`, `update`,
      `setMaxBlockSize`, `activate`) [control thread] run while processing is suspended; they wait
      for a running heavy operation and drop the one requested. */
class AmpModelShell : public dsp::ModuleModel
{
public:
    static constexpr int numModelParameters = 10;

    enum ParameterIndex : int
    {
        onBypassIndex = 0,
        channelIndex = 1,
        gainIndex = 2,
        lowIndex = 3,
        midIndex = 4,
        highIndex = 5,
        masterIndex = 6,
        biasIndex = 7,
        sagIndex = 8,
        oversamplingIndex = 9
    };

    static constexpr float onOffFadeSeconds = 0.0045f; // 198 samples at 44.1 kHz
    static constexpr float warmUpSeconds = 0.35f;      // 15435 frames at 44.1 kHz
    static constexpr double oversamplingFadeSeconds = 0.25;

    /** The fastest "Gain" and "Master" may fall, in normalised units per second (0.76 to 0.2 in
        0.2 s). A quicker cut drives the tube chain down faster than it recovers, and the level
        drops far below where it settles for tens of milliseconds; so the value the channel heard
        computes its knobs from follows a faster cut down along this line instead. Rises, and
        falls no faster than this, reach the stages as they come; `activate` and `update` (every
        bulk change) set the values at once. */
    static constexpr double knobFallPerSecond = KnobFallLimiter::fallPerSecond;

    ~AmpModelShell() override;

    void setSampleRate (float rate) override;
    void clearState() override;
    /** [audio thread] Called on itself when a fade to `Bypassed` ends: marks the stages cold and
        asks for them to be cleared and the current channel warmed up. Nothing is cleared here,
        because a channel switch may be building the other channel at that moment. */
    void clearOnBypass() override;
    void initialise() override;
    void update() override;

    /** [audio thread] Blocks longer than the prepared size are processed in chunks of that size,
        each as a block of its own; so are blocks longer than the rate-band length while "Gain" or
        "Master" falls, so that the knob steps from one chunk to the next are never longer than
        the coefficient glide that smooths them. */
    void processBlockStereo (float* left, float* right, int numSamples) override;
    void processBlockMono (float* samples, int numSamples) override;

    void setParameter (int index, float value) override;
    void parameterChanged (int index) override;
    void allocateScratch (int numSamples, bool reallocate) override;
    void activate() override;

    /** [control thread] For an owner without a worker (tests, tools): runs the requested stage
        work, if any, on the calling thread. Does nothing while a worker is attached. */
    void runRequestedStageWork();

    /** [control thread] Runs the model's heavy operations on this worker from now on (nullptr:
        only through `runRequestedStageWork`). The worker must outlive the model or be detached
        first. */
    void setWorker (dsp::Worker* newWorker);

    /** [control thread] Offline rendering: the audio thread runs heavy operations itself, at the
        start of the block that needs them. */
    void setNonRealtime (bool isNonRealtime) noexcept { nonRealtime.store (isNonRealtime); }

    /** [any thread] The fade state as of the last processed block. */
    dsp::BypassFadeState getBypassFadeState() const noexcept { return publishedState.load(); }

    /** [audio thread, or any thread while processing is suspended] */
    int getCurrentChannel() const noexcept { return channels.current(); }
    int getSoundingChannel() const noexcept { return channels.sounding(); }
    bool isChannelFadeActive() const noexcept { return channels.isCrossfading(); }
    int getFadeLength() const noexcept { return fadeLength; }
    bool isWorkInFlight() const noexcept { return ! slot.inFlight().isNone(); }

    /** Round to nearest, halves to even (the default floating-point rounding mode). */
    static int roundToIndex (float value) noexcept { return (int) std::nearbyint (value); }

protected:
    explicit AmpModelShell (const char* modelName);

    /** Called by the constructor of the class that owns the stages, once they exist: the
        defaults, then `clearState` and `initialise`. */
    void finishConstruction();

    /** Called first by the destructor of the class that owns the stages: detaches the worker and
        waits for a running heavy operation. */
    void shutDownStageWork();

    // Channel hooks. A channel index other than 0 or 1 does nothing.

    /** [audio thread] The channel's preamp, then its power amp, in place. */
    virtual void processChannelMono (int channel, float* samples, int numSamples) noexcept = 0;
    virtual void processChannelStereo (int channel, float* left, float* right, int numSamples) noexcept = 0;

    /** [stage owner] The four stages. */
    virtual void setStagesSampleRate (float rate) = 0;
    virtual void clearStages() = 0;
    virtual void initialiseStages() = 0;

    /** [stage owner] `setFactorIndex` then `reinitialise` of the channel's two stages. */
    virtual void reinitialiseChannel (int channel, int factorIndex) = 0;

    /** [stage owner] `setFactorIndex` then the apply-oversampling routine of the two stages. */
    virtual void applyOversamplingToChannel (int channel, int factorIndex) = 0;

    /** [stage owner] count warm-up frames of silence through the preamp, then the power amp. */
    virtual void warmUpChannelFrames (int channel, int count) = 0;

    /** [stage owner] Passes control value index (2..8) to the stages of the channel that hold it
        (the setter stores the value; nothing is recomputed). */
    virtual void sendToChannel (int channel, int index, float value) = 0;

    /** [stage owner] Recomputes what control index (2..6) drives in the channel's stages. */
    virtual void updateChannel (int channel, int index) = 0;

private:
    class StageJob final : public dsp::Worker::Job
    {
    public:
        explicit StageJob (AmpModelShell& m) : model (m) {}
        void run() override { model.runStageWork(); }

    private:
        AmpModelShell& model;
    };

    static constexpr int fallbackChunk = 64;
    static constexpr std::uint32_t stageValueMask = 0x1fcu; // indices 2..8
    static constexpr std::uint32_t knobUpdateMask = 0x07cu; // indices 2..6

    static constexpr int numFallingKnobs = KnobFallLimiter::numKnobs;
    static constexpr int fallingKnobIndex[numFallingKnobs] = { gainIndex, masterIndex };
    static constexpr std::uint32_t fallingKnobMask = KnobFallLimiter::knobMask;
    static_assert (KnobFallLimiter::knobIndex[0] == gainIndex && KnobFallLimiter::knobIndex[1] == masterIndex);

    // [audio thread]
    /** Processes at most maxSamples; returns how many it took. */
    template <bool stereo>
    int processChunk (float* left, float* right, int maxSamples) noexcept;
    template <bool stereo>
    void processChannels (float* left, float* right, int numSamples) noexcept;
    template <bool stereo>
    void runChannel (int channel, float* left, float* right, int numSamples) noexcept;
    int beginBlock (int maxSamples) noexcept;
    void takeRequests() noexcept;
    void settleRequests() noexcept;
    void runOnOffRequest() noexcept;
    void startBypassFade() noexcept;
    void switchChannel() noexcept;
    void startOversamplingChange() noexcept;
    void startFadeToSilence() noexcept;
    void passValuesToStages() noexcept;
    /** The falls of "Gain" and "Master" on the current channel one block on: the values its
        stages are to hold (`limitedValues`) for the knobs whose bit is set in the result. */
    std::uint32_t advanceKnobFalls (float limitedValues[numFallingKnobs]) noexcept;
    void fallingKnobTargets (float targets[numFallingKnobs]) const noexcept;
    /** A channel heard again without being rebuilt: its knobs are brought to the values from
        where its coefficients stand. */
    void refreshFallingKnobs (int channel) noexcept;
    bool issueNextTask() noexcept;
    void completeTask (StageTask task) noexcept;
    void finishChannelSwitchAtOnce() noexcept;
    bool isChannelBusy (int channel) const noexcept { return slot.inFlight().touches (channel); }
    int chunkLength() const noexcept;
    void setFadeLength (int length) noexcept;

    // [builder, stage mutex held]
    void runStageWork();
    void performTask (StageTask task);
    void warmUpChannel (int channel);
    void applyOversampling (int channel);
    void sendAllValues();

    void cancelStageWorkWhileLocked() noexcept;

    // Requests and values written by any thread.
    dsp::RelaxedValue<bool> isOn { true };
    dsp::RelaxedValue<int> requestedChannel { 0 };
    dsp::RelaxedValue<int> requestedFactorIndex { 0 };
    dsp::PendingFlag onOffRequest, channelRequest, oversamplingRequest;
    std::atomic<std::uint32_t> changedValues { 0 };    // control values to pass to the stages
    std::atomic<std::uint32_t> requestedUpdates { 0 }; // knobs to recompute on the current channel
    dsp::RelaxedValue<bool> nonRealtime { false };
    dsp::RelaxedValue<dsp::BypassFadeState> publishedState { dsp::BypassFadeState::Bypassed };

    // Audio-thread state (written by the control thread only while processing is suspended).
    ActivationGate gate;
    bool wasOn = false;
    WetDryFade fade;
    ChannelSwitch channels;
    FactorChange factorChange;
    int fadeLength = 2048; // one length for both fades: a crossfade started meanwhile sets it
    float fadeStep = 1.0f / 2048.0f;
    std::uint32_t unsentValues[2] = { 0, 0 };
    std::uint32_t pendingUpdates = 0;
    KnobFallLimiter knobFalls;

    dsp::ScratchBuffer dryLeft, dryRight, switchLeft, switchRight;
    float fallback[4][fallbackChunk] {};

    StageWorkSlot slot;
    StageJob stageJob { *this };
    std::atomic<dsp::Worker*> worker { nullptr }; // set on the control thread
};
} // namespace amps
