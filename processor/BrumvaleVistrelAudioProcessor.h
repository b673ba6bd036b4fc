#pragma once

#include "dsp/ThreadHandover.h"
#include "dsp/Worker.h"
#include "dsp/interfaces/TextParameterModel.h"
#include "processor/DispatchTable.h"
#include "processor/ParameterHandOver.h"
#include "processor/PatchXmlReader.h"
#include "processor/ProcessorChain.h"
#include "processor/ProcessorState.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace processor
{
/** The plug-in processor: 44 host parameters and the text parameter "irPathText", twelve program
    slots with A/B settings, and the fixed chain gate -> input gain -> amplifier model -> cabinet
    -> impulse-response loader -> output filter -> bypass mix and output gain -> limiter.

    Three parts. The processor (this class) is the face to the host and the editor: the JUCE
    overrides, the parameter listener, bulk changes with their fade, programs, presets and state.
    `ProcessorChain` is the audio: the modules, their buffers and ramps, the amplifier switch.
    `ParameterHandOver` carries parameter values to the chain's modules: the dirty mask, the
    block-start application, the amplifier-switch step, the full synchronisation.

    Threads.
    - [audio] `processBlock`, and under VST3 the host's parameter changes just before it.
    - [control] the message thread and host threads: programs, A/B, presets, state, prepare.
    - [worker] `worker`: cabinet rebuilds, impulse-response loads, the models' channel warm-ups
      and oversampling changes, and the preparation (`reset`, `activate`) of a newly chosen model.

    The parameter listener only records: the snapped value into the current setting, one bit in
    the hand-over's dirty mask, the editor flags. The audio thread drains the bits at the start of
    a block and the hand-over gives the values to the modules (`setParameter`, then the light
    `parameterChanged`); what is heavy the modules send to the worker. Bulk changes (program
    change, A/B, preset load, state restore, prepare) hold `controlMutex` and end with a full
    synchronisation. A bulk change made in real time sets the parameters and returns; the
    synchronisation (the models' activation among it) runs on the worker, outside `controlMutex`
    (under `moduleMutex`, which serialises every synchronisation and prepare), and reads no file:
    the impulse-response loader loads on a worker of its own. While real-time audio runs, the
    audio thread keeps the setting it was playing, fades the output out over `bulkFadeSeconds`,
    then asks the worker for the synchronisation and fades the new setting in once it is done.
    When no audio runs, the change leaves processing suspended (one count of the suspension
    counter handed to the worker) until the worker's synchronisation is done; the next block
    fades in. Offline, and in `prepareToPlay`, the change suspends processing and synchronises on
    the caller, files read there too. The worker's model preparation is waited for before a
    synchronisation touches a model. Offline (`isNonRealtime`) every requested job runs on the
    audio thread at the start of the block that asked for it, so renders do not depend on
    timing. Wherever it ran, a bulk change ends in `bulkChangeCompleted`. */
class BrumvaleVistrelAudioProcessor : public juce::AudioProcessor,
                                      public juce::AudioProcessorParameter::Listener,
                                      public dsp::TextParameterModel,
                                      private PatchActions
{
public:
    BrumvaleVistrelAudioProcessor();
    ~BrumvaleVistrelAudioProcessor() override;

    //==============================================================================================
    // juce::AudioProcessor
    const juce::String getName() const override { return "Brumvale Vistrel"; }
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    /** [control thread] Buffers, module state and the prepared flag stay; audio counts as stopped
        from here on, so bulk changes complete on their caller again. The host deactivates the
        plug-in before it tears it down: what the worker has queued or running (a program change the
        host automated, with its notifications to the host) is finished here, on the calling
        thread, while the host's objects are still there. */
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    using juce::AudioProcessor::processBlockBypassed;
    void setNonRealtime (bool isNonRealtime) noexcept override;

    /** The longest response the chain rings with: the cabinet's and the loader's impulse
        responses and the limiter's delay, at the prepared rate. */
    double getTailLengthSeconds() const override { return tailSeconds.load(); }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    /** Makes the product's editor for a processor. The processor does not know the editor (it lies
        above it, in ui/): the deliverables that show one (the plug-in and the standalone program)
        hand theirs over once, before the first processor is made. */
    using EditorFactory = juce::AudioProcessorEditor* (*) (BrumvaleVistrelAudioProcessor&);
    /** [any thread] */
    static void setEditorFactory (EditorFactory factory) noexcept;

    /** [message thread] The editor from the factory handed over; the caller owns it. Without a
        factory (the renderer, the tests of the processor) there is none. */
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override { return numPrograms; }
    int getCurrentProgram() override { return state.getPrograms().getCurrentProgram(); }
    /** [control thread] The program change: every parameter from the slot's active side, then the
        full synchronisation. The same index reloads the slot. */
    void setCurrentProgram (int index) override;
    /** [message thread] Read under `controlMutex`, like the preset paths it comes from. */
    const juce::String getProgramName (int index) override;
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    /** [control thread] setStateInformation with its verdict: true when the block was a full
        state and has been taken over; false, with nothing changed, for a block that is refused
        (not a state block, text that the strict parser refuses, a document that is no full state). */
    virtual bool restoreState (const void* data, int sizeInBytes);
    void getCurrentProgramStateInformation (juce::MemoryBlock& destData) override;
    void setCurrentProgramStateInformation (const void* data, int sizeInBytes) override;

    //==============================================================================================
    // Parameter listener [any thread]
    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int, bool) override {}

    //==============================================================================================
    // Text parameter [control thread]
    void setTextParameter (int index, juce::String text) override;
    void textParameterChanged (int index) override;
    juce::String getTextParameter (int index) const override;
    juce::String getTextParameterName (int index) const override { return state.getTextParameterName (index); }
    juce::String getDefaultTextParameter (int index) const override { return state.getDefaultTextParameter (index); }
    int getNumTextParameters() const override { return numTextParameters; }

    //==============================================================================================
    // Accessors for the editor, presets and tests
    /** [control thread] setValueNotifyingHost on parameter index; out of range: nothing. */
    void setParameterValueNotifyingHost (int index, float value);
    float getStoredParameterValue (int index) const noexcept { return state.getStoredParameterValue (index); }
    float getDefaultValue (int index) const noexcept { return state.getDefaultValue (index); }
    /** The parameter's name ("onBypass" ... "limiterOn"), its key in patches and the lock list. */
    juce::String getParamId (int index) const { return state.getParamId (index); }
    bool isParameterLocked (const juce::String& paramId) const noexcept { return state.isParameterLocked (paramId); }
    void setParameterLocked (const juce::String& paramId, bool locked) noexcept { state.setParameterLocked (paramId, locked); }
    /** [any thread] widgetsNeedRefresh = not locked (a locked change clears a pending refresh). */
    void markModifiedUnlessLocked (const juce::String& paramId) noexcept;

    /** [control thread] Program-slot accessors of the current program, all under `controlMutex`
        (a host or the editor reads while another thread restores a state or changes programs). */
    void copyChannel (int sourceChannel, int destinationChannel);
    juce::String getPresetPath (int channel) const;
    juce::String getCurrentPresetPath() const;
    void setCurrentPresetPath (const juce::String& path);
    juce::String getCurrentIrPath() const;
    void setCurrentIrPath (const juce::String& path);

    /** [control thread] The A/B switch: side becomes active, every parameter that is not locked
        takes that side's stored value, then the full synchronisation. */
    void switchChannelAB (int side);

    /** [control thread] Applies a preset document to the live parameters (locked ones keep
        their values); returns the `PatchLoadResult`. */
    int loadPreset (const juce::XmlElement& xml);
    /** [control thread] The current setting as a preset document (`createPatchXml`), and
        whether it differs from a preset's (`isPatchModified`): both read under `controlMutex`,
        which every writer of the setting holds. */
    juce::XmlElement createPresetXml() const;
    bool isPresetModified (const juce::XmlElement* xml) const;

    /** [any thread] Tells the host that the whole setting changed (`updateHostDisplay` with
        programChanged; the VST3 wrapper then gives the host every parameter's new value on the
        host's UI thread). Called once a bulk change (program change, A/B switch, preset load,
        state restore) has set every parameter, outside `controlMutex`. */
    void notifyHostOfBulkChange();

    /** [any thread] Asks the cabinet to rebuild its responses once, for changes the editor made
        to several microphone parameters. */
    void updateCabinet() { chain.cabinet().update(); }

    /** [any thread] The parameter objects, in index order. */
    juce::RangedAudioParameter& parameter (int index) const noexcept { return *parameters.objects[(std::size_t) index]; }

    ProcessorState& getState() noexcept { return state; }
    const ProcessorState& getState() const noexcept { return state; }

    /** [tests, control thread] Blocks until the workers (the file loader's too) have nothing
        requested or running. */
    void waitForPendingWork();

    /** [tests, control thread, no bulk change running] Called at the start of every
        synchronisation that ends a bulk change (not prepare's), on the thread that runs it. */
    void setSynchronisationObserver (std::function<void()> observer) { synchronisationObserver = std::move (observer); }

    /** [any thread] Bulk changes completed so far (their synchronisation done, wherever it ran). */
    std::uint32_t getCompletedBulkChanges() const noexcept { return completedBulkChanges.load (std::memory_order_acquire); }

    /** [any thread] As of the last block. */
    int getCurrentAmpIndex() const noexcept { return chain.getCurrentAmpIndex(); }
    bool isPrepared() const noexcept { return prepared.load(); }
    int getRampLength() const noexcept { return chain.getRampLength(); }

    /** [tests] The audio chain and its modules, as the parameter hand-over left them (the
        modules' own thread rules hold). */
    const ProcessorChain& getChain() const noexcept { return chain; }
    /** [tests] The same, for a test that runs one module of the prepared chain by itself. */
    ProcessorChain& getChain() noexcept { return chain; }

    // Editor notification flags [any thread]; the editor reads and clears them with exchange(false).
    dsp::RelaxedValue<bool> widgetsNeedRefresh { false }, presetChanged { false }, channelChanged { false },
        cabinetAChanged { false }, cabinetBChanged { false }, stereoChanged { false }, micAChanged { false },
        micBChanged { false }, irChanged { false };
    dsp::RelaxedValue<bool> cabinetPanelVisible { true };

    // Read by the editor's timer [any thread].
    dsp::RelaxedValue<float> inputMeterLevel { 0.0f };
    dsp::RelaxedValue<float> outputClipLed { 0.0f };

private:
    dsp::Worker worker; // declared first: it outlives every module that has jobs on it
    ProcessorChain chain { worker, inputMeterLevel, outputClipLed };

    /** Holds the control mutex and suspends processing for the scope; marks the calling thread
        as the one running a bulk change. Nests. */
    class BulkChange
    {
    public:
        /** inPlace: always suspend and synchronise on this thread (prepare). */
        explicit BulkChange (BrumvaleVistrelAudioProcessor& p, bool inPlace = false);
        ~BulkChange();

    private:
        BrumvaleVistrelAudioProcessor& owner;
        bool suspended = false;
        std::unique_lock<std::recursive_mutex> lock;
        std::thread::id previousOwner;
    };

    /** A program change that reached the processor on the audio thread (the VST3 wrapper applies
        a host's automated program parameter there): carried out on the worker. */
    class ProgramChangeJob final : public dsp::Worker::Job
    {
    public:
        explicit ProgramChangeJob (BrumvaleVistrelAudioProcessor& p) : owner (p) {}
        void run() override { owner.setCurrentProgram (owner.deferredProgram.exchange (-1)); }

    private:
        BrumvaleVistrelAudioProcessor& owner;
    };

    /** The synchronisation of a bulk change made while audio runs, once the output has faded out. */
    class BulkSyncJob final : public dsp::Worker::Job
    {
    public:
        explicit BulkSyncJob (BrumvaleVistrelAudioProcessor& p) : owner (p) {}
        void run() override { owner.runBulkSync(); }

    private:
        BrumvaleVistrelAudioProcessor& owner;
    };

    /** The synchronisation of a bulk change made in real time while no audio runs. */
    class DeferredSyncJob final : public dsp::Worker::Job
    {
    public:
        explicit DeferredSyncJob (BrumvaleVistrelAudioProcessor& p) : owner (p) {}
        void run() override { owner.runDeferredSync(); }

    private:
        BrumvaleVistrelAudioProcessor& owner;
    };

    // PatchActions, called by the patch readers inside the control mutex.
    void beginPresetLoad() override;
    void applyParameterValue (int parameterIndex, float value) override;
    void applyTextParameter (int textIndex, const juce::String& text) override;
    void endPresetLoad() override;
    /** A restored state selects its program at once, whichever thread restores it (a host may
        restore on the thread it last processed on): the restore is complete when it returns. */
    void selectProgram (int programIndex) override
    {
        if (ProgramBank::isValidProgram (programIndex))
            changeProgram (programIndex);
    }
    /** [control thread] The program change itself, inside the bulk-change bracket. */
    void changeProgram (int index);

    // [audio thread]
    /** The block, with the effect off while the host bypasses it. */
    void render (juce::AudioBuffer<float>& buffer) noexcept;

    // [worker, or the offline audio thread]
    void runBulkSync();
    // [worker, or a control thread that drains it]
    void runDeferredSync();

    /** [audio thread] The bulk-change fade around a block: false when the block is silent. */
    bool beginBulkFade() noexcept;
    void endBulkFade (juce::AudioBuffer<float>& buffer) noexcept;
    bool isAudioRunning() const noexcept;

    // [control thread, inside a bulk change; the worker with moduleMutex held]
    /** The full synchronisation, with the editor flags raised (not at prepare). readFiles: the
        impulse-response file is read here (prepare, offline), else on the loader's worker. */
    void synchronise (bool allModels, bool readFiles = true);
    /** Ends a bulk change's parameter writes: the synchronisation here, or on the worker (after
        the fade while audio runs). */
    void finishBulkChange();
    /** [any thread: the bulk change's caller, or the worker] The one place where a bulk change is
        complete: the modules synchronised, processing resumed or about to be (in place). Called
        once per synchronisation, with no lock held when it ran on the worker, inside the bulk
        change's bracket when it ran in place. */
    void bulkChangeCompleted();
    /** No fade in progress, nothing requested: after a synchronisation in place. */
    void settleBulkFade() noexcept;
    bool isBulkChangeOnThisThread() const noexcept;
    void raiseSyncFlags() noexcept;

    ProcessorParameters parameters;
    ProcessorState state;
    ParameterHandOver handOver { chain, state, parameters };
    std::array<juce::String, numTextParameters> textParameterValues;
    std::unique_ptr<juce::XmlElement> lastStateXml;
    std::unique_ptr<BulkChange> presetBulk;

    mutable std::recursive_mutex controlMutex;
    /** The chain's modules during a synchronisation or prepare, whoever runs it; taken after
        controlMutex when both are held, never by the audio thread of a real-time host. */
    std::mutex moduleMutex;
    std::atomic<int> suspendCount { 0 };
    int bulkDepth = 0;         // nesting of BulkChange, under controlMutex
    bool bulkFaded = false;    // the outermost bulk change leaves the synchronisation to the fade
    bool bulkDeferred = false; // ... or to the worker, processing suspended meanwhile
    // The worker's synchronisation of bulk changes made while no audio runs, under deferredMutex.
    std::mutex deferredMutex;
    std::uint32_t deferredRequests = 0; // bulk changes handed to the worker
    bool workerHoldsSuspension = false; // one count of suspendCount is the worker's
    std::function<void()> synchronisationObserver;
    std::atomic<std::uint32_t> completedBulkChanges { 0 };
    std::atomic<std::uint32_t> bulkRequests { 0 };  // bulk changes begun while audio ran
    std::atomic<std::uint32_t> bulkSynced { 0 };    // requests covered by the last faded synchronisation
    std::atomic<int> bulkSyncWord { 0 };            // 0 idle, 1 requested, 2 running, 3 done
    std::atomic<std::int64_t> lastBlockNanos { 0 }; // steady clock at the last real-time block
    std::atomic<std::int64_t> lastBlockLengthNanos { 0 };
    std::atomic<std::thread::id> bulkThread {};
    dsp::RelaxedValue<bool> prepared { false };
    dsp::RelaxedValue<bool> offline { false };
    dsp::RelaxedValue<double> tailSeconds { 0.0 };

    std::atomic<std::thread::id> audioThread {}; // the thread of the last real-time block
    std::atomic<int> deferredProgram { -1 };
    ProgramChangeJob programChangeJob { *this };
    BulkSyncJob bulkSyncJob { *this };
    DeferredSyncJob deferredSyncJob { *this };

    // The bulk-change fade: written by the audio thread, and by the control thread only while
    // processing is suspended.
    enum class BulkPhase
    {
        Playing,
        FadingOut, // the old setting, frozen, fading to silence
        Silent,    // waiting for the worker's synchronisation
        FadingIn
    };
    BulkPhase bulkPhase = BulkPhase::Playing;
    std::uint32_t bulkSeen = 0;                      // requests taken into account by the audio thread
    static constexpr double bulkFadeSeconds = 0.005; // each way
    int bulkFadeLength = 240;
    int bulkFadePosition = 240; // gain = (1 - cos (pi * position / length)) / 2
    double preparedRate = 44100.0;
    /** Whether the last block came through processBlockBypassed: written by the audio thread, read
        by a synchronisation (while processing is suspended) so that it leaves the fade at rest on
        the side the host chose. */
    dsp::RelaxedValue<bool> hostBypassed { false };
};
} // namespace processor
