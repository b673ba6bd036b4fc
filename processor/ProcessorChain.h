#pragma once

#include "amps/mzbl/MZBL.h"
#include "amps/mzk60/MZK60.h"
#include "amps/mzsq/MZSQ.h"
#include "dsp/ThreadHandover.h"
#include "dsp/Worker.h"
#include "dsp/interfaces/ScratchBuffer.h"
#include "dsp/modules/NewAmpCabinet.h"
#include "dsp/modules/NewAmpIRLoader.h"
#include "dsp/modules/NewAmpLimiter.h"
#include "dsp/modules/NoiseGate.h"
#include "dsp/modules/OutputFilter.h"
#include "processor/AmpSwitch.h"
#include "processor/LinearRamp.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

namespace processor
{
/** The parameters the chain itself reads (no module stores them), taken at block start. */
struct ChainSettings
{
    bool effectOn = false, stereoCab = false, cabA = false, cabB = false, limiterOn = false;
    int routing = 0; // the `inputChannel` choice
    float inputVolume = 0.0f, outputVolume = 0.0f;
};

/** The chain's modules, in the order they are prepared and synchronised. */
enum class ChainModule
{
    NoiseGate,
    AmpModelA,
    AmpModelB,
    AmpModelC,
    Cabinet,
    IrLoader,
    OutputFilter,
    Limiter
};
constexpr int numChainModules = 8;

/** The fixed audio chain: gate -> input gain -> amplifier model -> cabinet -> impulse-response
    loader -> output filter -> bypass mix and output gain -> limiter, with the input routing, the
    input meter and the clip indicator. It owns the modules, the scratch buffers, the three ramps
    and the amplifier-model switch; it knows nothing of host parameters: the processor hands it
    `ChainSettings` at block start, and the parameter hand-over sets the modules' inputs.

    Threads.
    - [audio] `takeSettings`, `process`, `passThrough`, the amplifier switch's block start.
    - [control] `prepare`, `setToRest` and the module set-up of a synchronisation, only while
      processing is suspended, or (a synchronisation on the worker) while the audio thread plays a
      bulk change's silence and touches nothing of the chain.
    - [worker] the cabinet's rebuilds and the preparation (`reset`, `activate`) of a newly chosen
      amplifier model (`ampPreparationJob`), registered on the owner's worker.
    - [file worker] the impulse-response loader's file loads, on a worker of the chain's own: a
      slow or stuck file holds up nothing but the next load.
    The modules' own calls keep their own thread rules. */
class ProcessorChain
{
public:
    /** The chain publishes its meter and clip indicator into the two values (the editor reads
        them); its cabinet rebuild and model preparation jobs go on the worker at once. */
    ProcessorChain (dsp::Worker& worker, dsp::RelaxedValue<float>& inputMeterLevel,
                    dsp::RelaxedValue<float>& outputClipLed);
    ~ProcessorChain();

    ProcessorChain (const ProcessorChain&) = delete;
    ProcessorChain& operator= (const ProcessorChain&) = delete;

    /** [control thread, construction] Hands the worker to the modules that post jobs of their own
        (the loader, the models). The owner calls it after registering its own jobs: the worker
        sweeps its jobs in the order they were registered. */
    void connectModulesToWorker();
    /** [control thread, teardown] Takes the worker from those modules again. */
    void disconnectModulesFromWorker();

    /** The worker that reads impulse-response files. */
    dsp::Worker& getFileWorker() noexcept { return fileWorker; }

    //==============================================================================================
    // [control thread, processing suspended]
    /** Block size, buffers, ramp and fade lengths, meter release, and every module's rate and
        block size. The modules' inputs are then set by a full synchronisation. */
    void prepare (double sampleRate, int samplesPerBlock);
    /** The ramps at rest on the bypass weight and the two gains the settings give; meter and clip
        indicator cleared. The settings heard are taken at the next block. */
    void setToRest (const ChainSettings& settings) noexcept;
    void setNonRealtime (bool isNonRealtime) noexcept;

    /** The limiter's look-ahead: it delays its input whether it is on or off. */
    int getLatencySamples() const noexcept { return limiterModule.getLatencySamples(); }
    /** The longest response the chain rings with, at the prepared rate. */
    double getTailSeconds() const noexcept;
    int getRampLength() const noexcept { return rampLength; }

    //==============================================================================================
    // [audio thread]
    /** The settings this block plays; kept while the output fades out of a setting. */
    void takeSettings (const ChainSettings& settings) noexcept { heard = settings; }
    /** The effect is off and the bypass fade has ended on the dry signal. */
    bool isPassingThrough() const noexcept;
    /** The bypassed block: the routed input, delayed by the limiter's look-ahead. */
    void passThrough (juce::AudioBuffer<float>& buffer, int ins, int outs) noexcept;
    /** The block through the chain, in place on channels 0 and 1; n > 0. */
    void process (juce::AudioBuffer<float>& buffer, int ins, int outs) noexcept;

    //==============================================================================================
    // The amplifier switch and the models' preparation
    /** [audio thread, or a synchronisation] */
    AmpSwitch& getAmpSwitch() noexcept { return ampSwitch; }
    /** [any thread] The model heard, as of the last block. */
    int getCurrentAmpIndex() const noexcept { return ampSwitch.getPublishedCurrent(); }
    /** [audio thread] Asks the worker to prepare the model the switch has requested. */
    void requestAmpPreparation() noexcept { dsp::Worker::request (ampPreparationJob); }
    /** [control thread, or the offline audio thread] Runs a requested preparation to its end on
        this thread (waiting for one the worker has begun). */
    void runAmpPreparationIfRequested() { dsp::Worker::runIfRequested (ampPreparationJob); }

    //==============================================================================================
    // The modules: the hand-over sets their inputs; tests look at them (each call keeps the
    // module's own thread rules).
    dsp::FxBase& module (ChainModule which) noexcept { return *modules[(std::size_t) which]; }
    const dsp::FxBase& module (ChainModule which) const noexcept { return *modules[(std::size_t) which]; }
    amps::AmpModelShell& ampModel (int index) noexcept { return *ampModels[(std::size_t) index]; }
    const amps::AmpModelShell& ampModel (int index) const noexcept { return *ampModels[(std::size_t) index]; }
    dsp::NewAmpCabinet& cabinet() noexcept { return cabinetModule; }
    const dsp::NewAmpCabinet& cabinet() const noexcept { return cabinetModule; }
    dsp::NewAmpIRLoader& irLoader() noexcept { return irLoaderModule; }
    const dsp::NewAmpIRLoader& irLoader() const noexcept { return irLoaderModule; }

private:
    class AmpPreparationJob final : public dsp::Worker::Job
    {
    public:
        explicit AmpPreparationJob (ProcessorChain& c) : owner (c) {}
        void run() override { owner.runAmpPreparation(); }

    private:
        ProcessorChain& owner;
    };

    // [worker, or the offline audio thread]
    void runAmpPreparation();

    // [audio thread]
    /** silentInput: the chain hears silence, the dry signal is the input. */
    void processChunk (float* left, float* right, int numSamples, int outs, bool stereo, bool silentInput) noexcept;
    void processAmplifier (float* left, float* right, int numSamples, bool stereo) noexcept;

    dsp::Worker& worker;
    dsp::Worker fileWorker { "bv-file-loader" }; // declared before the modules: it outlives them
    dsp::RelaxedValue<float>& publishedMeterLevel;
    dsp::RelaxedValue<float>& publishedClipLed;

    dsp::NoiseGate noiseGate;
    amps::MZK60 ampModelA;
    amps::MZSQ ampModelB;
    amps::MZBL ampModelC;
    dsp::NewAmpCabinet cabinetModule;
    dsp::NewAmpIRLoader irLoaderModule;
    dsp::OutputFilter outputFilter;
    dsp::NewAmpLimiter limiterModule;
    std::array<dsp::FxBase*, numChainModules> modules;
    std::array<amps::AmpModelShell*, AmpSwitch::numModels> ampModels;

    AmpSwitch ampSwitch;
    AmpPreparationJob ampPreparationJob { *this };

    // Written by the audio thread, and by the control thread only while processing is suspended.
    int blockSize = 512;
    int rampLength = 2048;
    double preparedRate = 44100.0;
    float meterDecay = 0.0f;
    float meterLevel = 0.0f;
    float clipHoldTime = 1.0f;
    float blockDuration = 0.0f;
    ChainSettings heard;
    bool lastChunkStereo = false; // the last chunk's output was processed in two channels
    LinearRamp bypassMix, inputGain, outputGain;
    dsp::ScratchBuffer dryBufferLeft, dryBufferRight, ampScratchLeft, ampScratchRight;
};
} // namespace processor
