#pragma once

#include "dsp/ThreadHandover.h"
#include "dsp/Worker.h"
#include "dsp/convolution/ZeroLatencyConvolver.h"
#include "dsp/interfaces/ModuleModel.h"
#include "dsp/modules/CabinetIrProvider.h"
#include "dsp/modules/OnOffCrossfade.h"

#include <memory>
#include <mutex>

namespace dsp
{
/** A guitar speaker cabinet recorded by two microphones, A and B. For each microphone: one of five
    cabinets and seven microphones, straight or angled, its position across the speaker (axis, 0 =
    centre, 1 = edge) and its distance, its phase and, in stereo, its pan and level; in mono one
    balance mixes the two. From these the module blends one response per output channel out of the
    96 kHz sets, converts it to the host rate and convolves without latency (direct head plus two
    partitioned engines, output x 0.2).

    Parameters 0..21: "OnBypass", "StereoOn", then per microphone "CabOn", "CabType", "MicType",
    "MicPhaseOn", "MicAngledOn", "MicAxis", "MicDistance", "MicPanning", "MicVolume" (A, then B),
    then "MicMixAB", "MicVolumeAB".

    Threads. `setParameter` and `parameterChanged` may run on any thread, the audio thread included
    (VST3 automation): they store relaxed atomics and at most raise the rebuild request, which never
    blocks. The rebuild (set copies, blends, resampling, 28 segment FFTs; measured 0.25 ms at
    44.1/48 kHz, 0.06 ms at 96 kHz where nothing is resampled, 0.32 ms at 192 kHz) runs only as the
    rebuild job: on the processor's worker, or synchronously on a control thread through
    `runPendingRebuild` and `activate`. Builds are serialised by `buildMutex`, which the audio thread
    never takes; the finished response is published to the audio thread by the convolver's pointer
    swap and taken at the start of its next block, where it crosses over from the response it
    replaces (the convolver's response switch: the new one is heard once its convolution has
    settled, then crossfaded over the on/off fade's length), so no choice clicks. */
class NewAmpCabinet final : public ModuleModel
{
public:
    enum ParameterIndex : int
    {
        onBypassIndex = 0,
        stereoIndex = 1,
        cabOnAIndex = 2,
        cabTypeAIndex = 3,
        micTypeAIndex = 4,
        micPhaseOnAIndex = 5,
        micAngledOnAIndex = 6,
        micAxisAIndex = 7,
        micDistanceAIndex = 8,
        micPanningAIndex = 9,
        micVolumeAIndex = 10,
        cabOnBIndex = 11,
        cabTypeBIndex = 12,
        micTypeBIndex = 13,
        micPhaseOnBIndex = 14,
        micAngledOnBIndex = 15,
        micAxisBIndex = 16,
        micDistanceBIndex = 17,
        micPanningBIndex = 18,
        micVolumeBIndex = 19,
        micMixABIndex = 20,
        micVolumeABIndex = 21
    };
    static constexpr int numCabinetParameters = 22;
    static constexpr int irLength = CabinetIrProvider::numSamplesPerArray;

    /** The provider must outlive the module. */
    explicit NewAmpCabinet (const CabinetIrProvider& provider = embeddedCabinetIrs());

    /** [control thread, processing stopped] */
    void setSampleRate (float rate) override;
    /** [control thread, processing stopped] Signal state cleared, sets reloaded at the next build,
        silence until then. */
    void reset() override;
    /** [control thread, processing stopped; or the audio thread inside its own block] */
    void clearState() override;
    /** [control thread, processing stopped] */
    void initialise() override;
    /** [any thread] The on/off transition, then a rebuild request. */
    void update() override;

    /** [audio thread] */
    void processBlockStereo (float* left, float* right, int numSamples) override;
    void processBlockMono (float* samples, int numSamples) override;

    /** [any thread] */
    void setParameter (int index, float value) override;
    void parameterChanged (int index) override;

    /** [control thread] */
    void allocateScratch (int numSamples, bool reallocate) override;
    /** [control thread, processing suspended] Takes the parameters over without a fade and
        rebuilds the responses for the current rate before returning. */
    void activate() override;

    /** floor(x) + 1 when x - floor(x) >= 0.5, else floor(x); NaN gives 0, and values beyond the
        int range are clamped before the conversion. */
    static int roundHalfUp (float x) noexcept;

    /** [any thread] Stores `stereoOn`. */
    void setStereo (bool on) noexcept { stereoOn = on; }

    /** [control thread] The rebuild job, for the processor's worker. */
    Worker::Job& getRebuildJob() noexcept { return rebuildJob; }
    /** [control or offline thread] Runs a requested rebuild on the calling thread, waiting for one
        in progress on the worker; returns whether it ran. */
    bool runPendingRebuild() { return Worker::runIfRequested (rebuildJob); }

    /** [control thread, no rebuild running] The last build's blended 96 kHz response of
        microphone 0 (A) or 1 (B), and its host-rate response of channel 0 (left or mono) or 1. */
    const float* getMicResponse (int microphone) const noexcept { return microphone == 0 ? micIrA.get() : micIrB.get(); }
    const float* getHostRateResponse (int channel) const noexcept { return channel == 0 ? irA.get() : irB.get(); }

    /** [audio thread] The convolution without the crossfade, in place. */
    void runMono (float* samples, int numSamples) noexcept { convolver.processMono (samples, numSamples); }
    void runStereo (float* left, float* right, int numSamples) noexcept
    {
        convolver.processStereo (left, right, numSamples);
    }

    const OnOffCrossfade& crossfade() const noexcept { return fade; }

    /** [audio thread, or any thread while processing is stopped] A switch of the response is
        running: the old one still sounds while the new one warms up or fades in. */
    bool isSwitchingResponse() const noexcept { return convolver.isSwitching(); }

    /** [audio thread] The module is heard with a response whose two channels differ, or is
        switching away from one: the processor keeps the right channel a path of its own until
        the switch is over. */
    bool soundsTwoChannels() const noexcept
    {
        return fade.getState() != BypassFadeState::Bypassed && convolver.soundsTwoChannels();
    }

private:
    class RebuildJob final : public Worker::Job
    {
    public:
        explicit RebuildJob (NewAmpCabinet& cabinet) : owner (cabinet) {}
        void run() override { owner.rebuildIr(); }

    private:
        NewAmpCabinet& owner;
    };

    /** One microphone's choices as the builder reads them. */
    struct Microphone
    {
        RelaxedValue<bool> cabOn { true };
        RelaxedValue<int> cabType { 0 };
        RelaxedValue<int> micType { 0 };
        RelaxedValue<bool> phaseOn { false };
        RelaxedValue<bool> angledOn { false };
        RelaxedValue<float> axis { 0.0f };
        RelaxedValue<float> distance { 0.0f };
        RelaxedValue<float> panning { 0.5f };
        RelaxedValue<float> volume { 0.5f };
        RelaxedValue<bool> forceReload { true };
    };

    /** What a microphone's set copy holds; builder only. */
    struct LoadedSet
    {
        int cabType = 0;
        int micType = -1;
    };

    /** [builder] The whole rebuild, under `buildMutex`. */
    void rebuildIr();
    /** [builder] Copies the 12 arrays of the chosen set when forced or changed. */
    void reloadSet (Microphone& mic, LoadedSet& loaded, float* set);
    /** [builder] Bilinear blend over the three axis positions and two distances of six arrays. */
    static void blendMicPosition (const float* arrays, float axis, float distance, bool invert, float* out) noexcept;
    /** [builder] The 96 kHz mixes, then the conversion to the host rate, into irA and irB. */
    void mixAndResampleIr();
    /** [builder] 96 kHz mix to the host rate r: 20 kHz low-pass at the rate of the data it filters
        (96 kHz before a conversion down, r after a conversion up) and 4-point Lagrange
        interpolation scaled by q = 96000 / r; exactly 96 kHz copies. The mix is filtered in place. */
    static void convertToHostRate (float* mix, float* out, float rate);

    /** [audio thread] Block start: the crossfade's transition, and cleared signal state when the
        module resumes after being skipped or bypassed. */
    void beginBlock() noexcept;

    const CabinetIrProvider& irProvider;

    RelaxedValue<bool> isOn { true };
    RelaxedValue<bool> stereoOn { false };
    Microphone micA, micB;
    RelaxedValue<float> micMixAB { 0.5f };
    RelaxedValue<float> micVolumeAB { 0.5f };

    // Raised when both microphones are switched off: the processor then skips the module, and its
    // next block must not replay the convolution history from before the gap.
    PendingFlag resumeFromSkip;

    // Builder data, guarded by buildMutex.
    std::mutex buildMutex;
    LoadedSet loadedA, loadedB;
    std::unique_ptr<float[]> micSetA, micSetB;  // 12 x 8192 each
    std::unique_ptr<float[]> micIrA, micIrB;    // blended, 96 kHz
    std::unique_ptr<float[]> mixLeft, mixRight; // 96 kHz mixes
    std::unique_ptr<float[]> irA, irB;          // host rate

    ZeroLatencyConvolver convolver;
    OnOffCrossfade fade;
    RebuildJob rebuildJob { *this };
};
} // namespace dsp
