#include "processor/BrumvaleVistrelAudioProcessor.h"

#include "processor/HostState.h"
#include "processor/PatchXmlWriter.h"

#include "dsp/interfaces/FiniteInput.h"

#include <chrono>
#include <cmath>

namespace processor
{
namespace
{
    std::atomic<BrumvaleVistrelAudioProcessor::EditorFactory> editorFactory { nullptr };
} // namespace

void BrumvaleVistrelAudioProcessor::setEditorFactory (EditorFactory factory) noexcept { editorFactory.store (factory); }

bool BrumvaleVistrelAudioProcessor::hasEditor() const { return editorFactory.load() != nullptr; }

juce::AudioProcessorEditor* BrumvaleVistrelAudioProcessor::createEditor()
{
    const auto factory = editorFactory.load();
    return factory != nullptr ? factory (*this) : nullptr;
}

BrumvaleVistrelAudioProcessor::BrumvaleVistrelAudioProcessor()
    // Stereo in and out, active by default: a host that enables no bus itself passes audio. Every
    // layout a host proposes is accepted (the framework's default isBusesLayoutSupported).
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (addProcessorParameters (*this, this)),
      state (parameters.entries)
{
    // The live parameters hold the slots' starting values; setValue notifies nobody.
    for (int k = 0; k < numParameters; ++k)
        parameter (k).setValue (state.getPrograms().slot (0).channel[0].values[(std::size_t) k].load());
    for (int t = 0; t < numTextParameters; ++t)
        textParameterValues[(std::size_t) t] = state.getDefaultTextParameter (t);

    // Hosts read the latency before the first prepareToPlay: the limiter's at the framework's
    // default rate until then.
    setLatencySamples (dsp::NewAmpLimiter::lookAheadForRate (44100.0f) - 1);

    // The chain has registered its cabinet rebuild and model preparation jobs.
    worker.add (programChangeJob);
    worker.add (bulkSyncJob);
    worker.add (deferredSyncJob);
    chain.connectModulesToWorker();
}

BrumvaleVistrelAudioProcessor::~BrumvaleVistrelAudioProcessor()
{
    // Nothing may reach the listener or start work once the members begin to go: a program
    // change still queued is dropped (the host that asked for it is gone), one running ends.
    deferredProgram.store (-1);
    worker.cancel (programChangeJob);
    worker.cancel (deferredSyncJob);
    for (auto* p : parameters.objects)
        p->removeListener (this);
    chain.disconnectModulesFromWorker();
    worker.remove (deferredSyncJob);
    worker.remove (bulkSyncJob);
    worker.remove (programChangeJob);
    // The chain removes its own jobs as it goes, before the worker.
}

void BrumvaleVistrelAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    BulkChange bulk (*this, true);
    std::lock_guard<std::mutex> modules (moduleMutex);

    chain.prepare (sampleRate, samplesPerBlock);
    synchronise (true);
    preparedRate = sampleRate;
    bulkFadeLength = juce::jmax (1, (int) std::lround (bulkFadeSeconds * sampleRate));
    settleBulkFade();
    chain.takeSettings (handOver.chainSettings (hostBypassed.load()));

    // The limiter delays its input by N - 1 samples whether it is on or off (so that switching
    // it never shifts the signal in time); nothing else in the chain has latency.
    setLatencySamples (chain.getLatencySamples());
    tailSeconds = chain.getTailSeconds();

    prepared = true;
}

void BrumvaleVistrelAudioProcessor::releaseResources()
{
    lastBlockNanos.store (0, std::memory_order_relaxed);
    worker.drain();
}

//==================================================================================================
BrumvaleVistrelAudioProcessor::BulkChange::BulkChange (BrumvaleVistrelAudioProcessor& p, bool inPlace)
    : owner (p), lock (p.controlMutex), previousOwner (p.bulkThread.load())
{
    owner.bulkThread.store (std::this_thread::get_id());
    if (owner.bulkDepth++ == 0)
    {
        const bool realtime = ! inPlace && ! owner.offline.load() && owner.prepared.load();
        owner.bulkFaded = realtime && owner.isAudioRunning();
        owner.bulkDeferred = realtime && ! owner.bulkFaded;
        if (owner.bulkFaded)
            owner.bulkRequests.fetch_add (1, std::memory_order_release); // the audio thread keeps what it plays and fades out
    }
    if (owner.bulkFaded && ! inPlace)
        return;
    suspended = true;
    if (owner.suspendCount.fetch_add (1) == 0)
        owner.suspendProcessing (true); // waits for a block in progress under the callback lock
}

BrumvaleVistrelAudioProcessor::BulkChange::~BulkChange()
{
    if (suspended && owner.suspendCount.fetch_sub (1) == 1)
        owner.suspendProcessing (false);
    --owner.bulkDepth;
    owner.bulkThread.store (previousOwner);
}

void BrumvaleVistrelAudioProcessor::setNonRealtime (bool isNonRealtime) noexcept
{
    juce::AudioProcessor::setNonRealtime (isNonRealtime);
    offline = isNonRealtime;
    chain.setNonRealtime (isNonRealtime);
    // A change made in real time is finished before offline rendering starts.
    if (isNonRealtime)
        dsp::Worker::runIfRequested (deferredSyncJob);
}

void BrumvaleVistrelAudioProcessor::waitForPendingWork()
{
    // The main worker's jobs may ask for file loads, never the other way round.
    worker.waitForPendingWork();
    chain.getFileWorker().waitForPendingWork();
}

bool BrumvaleVistrelAudioProcessor::isAudioRunning() const noexcept
{
    const auto last = lastBlockNanos.load (std::memory_order_relaxed);
    if (last == 0)
        return false;
    const auto now = std::chrono::duration_cast<std::chrono::nanoseconds> (
                         std::chrono::steady_clock::now().time_since_epoch())
                         .count();
    // A block is due within the host's block period; a host that stopped calling without
    // releasing the processor is taken as stopped after a tenth of a second.
    return now - last < 100'000'000 + 3 * lastBlockLengthNanos.load (std::memory_order_relaxed);
}

void BrumvaleVistrelAudioProcessor::synchronise (bool allModels, bool readFiles)
{
    if (! allModels && ! prepared.load())
        return;
    if (! allModels)
    {
        if (synchronisationObserver)
            synchronisationObserver();
        raiseSyncFlags();
    }
    // The loader's path is set with the text parameter, under controlMutex: a synchronisation on
    // the worker (without that lock) leaves it as it is.
    handOver.synchronise (allModels, hostBypassed.load(), readFiles ? textParameterValues[0] : juce::String(), readFiles);
}

void BrumvaleVistrelAudioProcessor::raiseSyncFlags() noexcept
{
    cabinetAChanged = true;
    cabinetBChanged = true;
    stereoChanged = true;
    micAChanged = true;
    micBChanged = true;
    irChanged = true;
    widgetsNeedRefresh = true;
}

void BrumvaleVistrelAudioProcessor::finishBulkChange()
{
    if (bulkFaded)
        return; // the audio thread fades out, then the worker synchronises
    if (bulkDeferred)
    {
        // Processing stays suspended until the worker's synchronisation is done: the count this
        // adds is the worker's (one for every change handed over before it finishes).
        {
            std::lock_guard<std::mutex> lock (deferredMutex);
            ++deferredRequests;
            if (! workerHoldsSuspension)
            {
                workerHoldsSuspension = true;
                suspendCount.fetch_add (1); // inside this change's suspension: already in effect
            }
        }
        dsp::Worker::request (deferredSyncJob);
        return;
    }
    {
        std::lock_guard<std::mutex> modules (moduleMutex);
        synchronise (false);
        settleBulkFade();
    }
    bulkChangeCompleted();
}

void BrumvaleVistrelAudioProcessor::bulkChangeCompleted()
{
    completedBulkChanges.fetch_add (1, std::memory_order_acq_rel);
}

void BrumvaleVistrelAudioProcessor::runBulkSync()
{
    {
        std::lock_guard<std::recursive_mutex> lock (controlMutex);
        int expected = 1;
        if (! bulkSyncWord.compare_exchange_strong (expected, 2, std::memory_order_acq_rel))
            return; // settled meanwhile by a synchronisation in place
        // Every request counted here has finished its writes: each is made under the mutex. A
        // change made after it is counted anew, and the output fades out again for it.
        bulkSynced.store (bulkRequests.load (std::memory_order_acquire), std::memory_order_relaxed);
    }
    {
        std::lock_guard<std::mutex> modules (moduleMutex);
        // An offline block may have finished the change in place meanwhile (it settles under
        // moduleMutex) and be playing again: then the modules are not this thread's.
        if (bulkSyncWord.load (std::memory_order_acquire) != 2)
            return;
        synchronise (false, false);
        bulkSyncWord.store (3, std::memory_order_release);
    }
    bulkChangeCompleted();
}

void BrumvaleVistrelAudioProcessor::runDeferredSync()
{
    for (;;)
    {
        std::uint32_t covered = 0;
        {
            // Every change counted here has finished its writes: each is made under controlMutex.
            std::lock_guard<std::recursive_mutex> control (controlMutex);
            std::lock_guard<std::mutex> lock (deferredMutex);
            if (! workerHoldsSuspension)
                return;
            covered = deferredRequests;
        }

        bool done = false;
        {
            std::lock_guard<std::mutex> modules (moduleMutex);
            synchronise (false, false);
            std::lock_guard<std::mutex> lock (deferredMutex);
            if (deferredRequests == covered)
            {
                // Processing has stayed suspended since the first of these changes: the fade
                // state is this thread's. The next block fades the new setting in.
                bulkPhase = BulkPhase::FadingIn;
                bulkFadePosition = 0;
                bulkSyncWord.store (0, std::memory_order_release);
                bulkSeen = bulkRequests.load (std::memory_order_acquire);
                workerHoldsSuspension = false;
                done = true;
            }
        }
        if (done)
        {
            if (suspendCount.fetch_sub (1) == 1)
                suspendProcessing (false);
            bulkChangeCompleted();
            return;
        }
        // A change was handed over while this ran: synchronise again for it.
    }
}

bool BrumvaleVistrelAudioProcessor::isBulkChangeOnThisThread() const noexcept
{
    return bulkThread.load() == std::this_thread::get_id();
}

//==================================================================================================
void BrumvaleVistrelAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    hostBypassed = false;
    render (buffer);
}

// The host's bypass switches the effect off the way `onBypass` does: the same fade over the ramp
// length (a hard switch between the processed and the dry signal would click), then the same
// pass-through delayed by the limiter's look-ahead (the latency the host compensates, so bypassed
// and processed tracks stay aligned).
void BrumvaleVistrelAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    hostBypassed = true;
    render (buffer);
}

void BrumvaleVistrelAudioProcessor::render (juce::AudioBuffer<float>& buffer) noexcept
{
    juce::ScopedNoDenormals noDenormals;

    const int channels = buffer.getNumChannels();
    if (channels == 0)
        return;
    const int n = buffer.getNumSamples();
    const int ins = juce::jmin (getTotalNumInputChannels(), channels);
    const int outs = juce::jmin (getTotalNumOutputChannels(), channels);

    for (int ch = ins; ch < outs; ++ch)
        buffer.clear (ch, 0, n);

    if (! prepared.load())
        return;

    // Non-finite samples from the host enter the chain (and the dry and pass-through paths) as 0.
    for (int ch = 0; ch < juce::jmin (ins, 2); ++ch)
        dsp::zeroNonFinite (buffer.getWritePointer (ch), n);

    if (suspendCount.load() > 0)
    {
        for (int ch = 0; ch < outs; ++ch)
            buffer.clear (ch, 0, n);
        return;
    }

    if (! offline.load())
    {
        if (audioThread.load (std::memory_order_relaxed) != std::this_thread::get_id())
            audioThread.store (std::this_thread::get_id(), std::memory_order_relaxed);
        lastBlockNanos.store (std::chrono::duration_cast<std::chrono::nanoseconds> (
                                  std::chrono::steady_clock::now().time_since_epoch())
                                  .count(),
                              std::memory_order_relaxed);
        lastBlockLengthNanos.store ((std::int64_t) (1.0e9 * (double) n / preparedRate), std::memory_order_relaxed);
    }
    if (! beginBulkFade())
    {
        buffer.clear(); // every channel the chain may have written, whatever the layout
        return;
    }
    // While the output fades out of a setting, the chain keeps playing that setting: recorded
    // changes wait for the synchronisation that follows.
    if (bulkPhase != BulkPhase::FadingOut)
    {
        handOver.beginBlock (offline.load());
        // Offline, the heavy work these changes asked for is finished before the block is processed.
        if (offline.load())
        {
            worker.runPendingNow();
            chain.getFileWorker().runPendingNow();
        }
        chain.takeSettings (handOver.chainSettings (hostBypassed.load()));
    }

    if (chain.isPassingThrough())
    {
        chain.passThrough (buffer, ins, outs);
        endBulkFade (buffer);
        return;
    }
    if (n <= 0)
        return;
    chain.process (buffer, ins, outs);
    endBulkFade (buffer);
}

bool BrumvaleVistrelAudioProcessor::beginBulkFade() noexcept
{
    if (offline.load() && bulkPhase != BulkPhase::Playing)
    {
        // Rendering went offline while a change made in real time was pending: finish it here,
        // without a fade, when no control thread holds the mutex (else this block is silent).
        std::unique_lock<std::recursive_mutex> lock (controlMutex, std::try_to_lock);
        if (! lock.owns_lock())
            return false;
        std::unique_lock<std::mutex> modules (moduleMutex, std::try_to_lock);
        if (! modules.owns_lock())
            return false;
        synchronise (false);
        settleBulkFade();
        modules.unlock();
        lock.unlock();
        bulkChangeCompleted();
        return true;
    }

    switch (bulkPhase)
    {
        case BulkPhase::Playing:
        case BulkPhase::FadingIn:
        {
            const auto requests = bulkRequests.load (std::memory_order_acquire);
            if (requests != bulkSeen)
            {
                bulkSeen = requests;
                bulkPhase = BulkPhase::FadingOut; // from the gain reached so far
            }
            return true;
        }
        case BulkPhase::FadingOut: return true;
        case BulkPhase::Silent:
            if (bulkSyncWord.load (std::memory_order_acquire) != 3)
                return false;
            bulkSyncWord.store (0, std::memory_order_relaxed);
            // A request made after the synchronisation took the mutex fades out again next block.
            bulkSeen = bulkSynced.load (std::memory_order_relaxed);
            bulkPhase = BulkPhase::FadingIn;
            bulkFadePosition = 0;
            return true;
    }
    return true;
}

void BrumvaleVistrelAudioProcessor::endBulkFade (juce::AudioBuffer<float>& buffer) noexcept
{
    if (bulkPhase != BulkPhase::FadingOut && bulkPhase != BulkPhase::FadingIn)
        return;
    const bool fadingOut = bulkPhase == BulkPhase::FadingOut;
    const int n = buffer.getNumSamples();
    const float phaseStep = juce::MathConstants<float>::pi / (float) bulkFadeLength;
    for (int i = 0; i < n; ++i)
    {
        if (fadingOut)
            bulkFadePosition = juce::jmax (0, bulkFadePosition - 1);
        else
            bulkFadePosition = juce::jmin (bulkFadeLength, bulkFadePosition + 1);
        // A raised cosine: no corner where it starts or ends.
        const float gain = 0.5f - 0.5f * std::cos (phaseStep * (float) bulkFadePosition);
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            buffer.getWritePointer (ch)[i] *= gain;
    }
    if (fadingOut && bulkFadePosition == 0)
    {
        // The audio thread touches no module until the synchronisation is done.
        bulkPhase = BulkPhase::Silent;
        bulkSyncWord.store (1, std::memory_order_release);
        dsp::Worker::request (bulkSyncJob);
    }
    else if (! fadingOut && bulkFadePosition == bulkFadeLength)
        bulkPhase = BulkPhase::Playing;
}

void BrumvaleVistrelAudioProcessor::settleBulkFade() noexcept
{
    bulkPhase = BulkPhase::Playing;
    bulkFadePosition = bulkFadeLength;
    bulkSyncWord.store (0, std::memory_order_release);
    bulkSeen = bulkRequests.load (std::memory_order_acquire);
}

//==================================================================================================
void BrumvaleVistrelAudioProcessor::parameterValueChanged (int parameterIndex, float)
{
    if (! state.isValidParameter (parameterIndex))
        return;

    const auto& entry = state.getParameterEntries()[(std::size_t) parameterIndex];
    state.storeParameterValue (parameterIndex, snappedValue (entry, parameter (parameterIndex)));
    markModifiedUnlessLocked (entry.paramID);
    handOver.markChanged (parameterIndex);

    if (! prepared.load() || isBulkChangeOnThisThread())
        return; // the synchronisation that ends a bulk change raises every flag
    switch (dispatchTable()[(std::size_t) parameterIndex].flag)
    {
        case EditorFlag::StereoChanged: stereoChanged = true; break;
        case EditorFlag::CabinetAChanged: cabinetAChanged = true; break;
        case EditorFlag::CabinetBChanged: cabinetBChanged = true; break;
        case EditorFlag::MicAChanged: micAChanged = true; break;
        case EditorFlag::MicBChanged: micBChanged = true; break;
        case EditorFlag::None: break;
    }
}

void BrumvaleVistrelAudioProcessor::markModifiedUnlessLocked (const juce::String& paramId) noexcept
{
    widgetsNeedRefresh = ! (state.isLockable (paramId) && state.isParameterLocked (paramId));
}

void BrumvaleVistrelAudioProcessor::setParameterValueNotifyingHost (int index, float value)
{
    if (state.isValidParameter (index))
        parameter (index).setValueNotifyingHost (value);
}

//==================================================================================================
void BrumvaleVistrelAudioProcessor::setTextParameter (int index, juce::String text)
{
    if (! ProcessorState::isValidTextParameter (index))
        return;
    {
        std::lock_guard<std::recursive_mutex> lock (controlMutex);
        state.storeText (index, text);
        textParameterValues[(std::size_t) index] = text;
        // Under the same lock, so that the loader's path and the stored text agree whichever
        // of two callers comes last.
        if (index == 0)
            chain.irLoader().setTextParameter (0, text);
    }
    widgetsNeedRefresh = true;
    textParameterChanged (index);
}

void BrumvaleVistrelAudioProcessor::textParameterChanged (int index)
{
    // Inside a bulk change the synchronisation's `activate` loads the path.
    if (index != 0 || ! prepared.load() || isBulkChangeOnThisThread())
        return;
    chain.irLoader().textParameterChanged (0); // a load on the worker
    widgetsNeedRefresh = true;
    irChanged = true;
}

juce::String BrumvaleVistrelAudioProcessor::getTextParameter (int index) const
{
    // The stored texts are reassigned under the lock by program changes, A/B switches, preset
    // loads, state restores and the path setter, on the control threads and the worker.
    std::lock_guard<std::recursive_mutex> lock (controlMutex);
    return state.getStoredText (index);
}

//==================================================================================================
void BrumvaleVistrelAudioProcessor::copyChannel (int sourceChannel, int destinationChannel)
{
    std::lock_guard<std::recursive_mutex> lock (controlMutex);
    state.getPrograms().copyChannel (sourceChannel, destinationChannel);
}

juce::String BrumvaleVistrelAudioProcessor::getPresetPath (int channel) const
{
    if (! ProgramBank::isValidChannel (channel))
        return {};
    std::lock_guard<std::recursive_mutex> lock (controlMutex); // the paths change under it
    return state.getPrograms().currentSlot().presetPath[(std::size_t) channel];
}

juce::String BrumvaleVistrelAudioProcessor::getCurrentPresetPath() const
{
    std::lock_guard<std::recursive_mutex> lock (controlMutex);
    const auto& slot = state.getPrograms().currentSlot();
    return slot.presetPath[(std::size_t) ProgramSlot::activeSideOf (slot.activeChannel.load())];
}

void BrumvaleVistrelAudioProcessor::setCurrentPresetPath (const juce::String& path)
{
    std::lock_guard<std::recursive_mutex> lock (controlMutex);
    auto& slot = state.getPrograms().currentSlot();
    slot.presetPath[(std::size_t) ProgramSlot::activeSideOf (slot.activeChannel.load())] = path;
}

juce::String BrumvaleVistrelAudioProcessor::getCurrentIrPath() const { return getTextParameter (0); }

void BrumvaleVistrelAudioProcessor::setCurrentIrPath (const juce::String& path) { setTextParameter (0, path); }

//==================================================================================================
const juce::String BrumvaleVistrelAudioProcessor::getProgramName (int index)
{
    std::lock_guard<std::recursive_mutex> lock (controlMutex); // the name is the preset path's
    return state.getPrograms().getProgramName (index);
}

void BrumvaleVistrelAudioProcessor::setCurrentProgram (int index)
{
    if (! ProgramBank::isValidProgram (index))
        return;
    if (! offline.load() && audioThread.load() == std::this_thread::get_id())
    {
        // The audio thread never waits for a bulk change: the worker carries it out.
        deferredProgram.store (index);
        dsp::Worker::request (programChangeJob);
        return;
    }
    changeProgram (index);
}

void BrumvaleVistrelAudioProcessor::changeProgram (int index)
{
    {
        BulkChange bulk (*this);
        auto& programs = state.getPrograms();
        programs.setCurrentProgram (index);
        // Locked parameters too: a program change restores the whole setting.
        for (int k = 0; k < numParameters; ++k)
            parameter (k).setValueNotifyingHost (programs.currentSetting().values[(std::size_t) k].load());
        for (int t = 0; t < numTextParameters; ++t)
            setTextParameter (t, programs.currentSetting().texts[(std::size_t) t]);
        finishBulkChange();
    }
    widgetsNeedRefresh = true;
    channelChanged = true;
    presetChanged = true;
    notifyHostOfBulkChange();
}

void BrumvaleVistrelAudioProcessor::notifyHostOfBulkChange()
{
    updateHostDisplay (ChangeDetails().withProgramChanged (true));
}

void BrumvaleVistrelAudioProcessor::switchChannelAB (int side)
{
    if (! ProgramBank::isValidChannel (side))
        return;
    {
        BulkChange bulk (*this);
        state.getPrograms().currentSlot().activeChannel = side;
        for (int k = 0; k < numParameters; ++k)
            if (! state.isParameterIndexLocked (k))
                parameter (k).setValueNotifyingHost (state.getStoredParameterValue (k));
        for (int t = 0; t < numTextParameters; ++t)
            setTextParameter (t, state.getStoredText (t));
        finishBulkChange();
    }
    channelChanged = true;
    notifyHostOfBulkChange();
}

juce::XmlElement BrumvaleVistrelAudioProcessor::createPresetXml() const
{
    std::lock_guard<std::recursive_mutex> lock (controlMutex);
    return createPatchXml (state, true);
}

bool BrumvaleVistrelAudioProcessor::isPresetModified (const juce::XmlElement* xml) const
{
    std::lock_guard<std::recursive_mutex> lock (controlMutex);
    return isPatchModified (xml, state);
}

int BrumvaleVistrelAudioProcessor::loadPreset (const juce::XmlElement& xml)
{
    int result = 0;
    {
        std::lock_guard<std::recursive_mutex> lock (controlMutex);
        result = loadPatchXml (&xml, true, state, *this);
    }
    notifyHostOfBulkChange();
    return result;
}

void BrumvaleVistrelAudioProcessor::beginPresetLoad()
{
    // Ended by endPresetLoad; the readers pair the two calls, inside the control mutex.
    presetBulk = std::make_unique<BulkChange> (*this);
}

void BrumvaleVistrelAudioProcessor::applyParameterValue (int parameterIndex, float value)
{
    setParameterValueNotifyingHost (parameterIndex, value);
}

void BrumvaleVistrelAudioProcessor::applyTextParameter (int textIndex, const juce::String& text)
{
    setTextParameter (textIndex, text);
}

void BrumvaleVistrelAudioProcessor::endPresetLoad()
{
    finishBulkChange();
    presetBulk.reset();
}

//==================================================================================================
void BrumvaleVistrelAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    std::lock_guard<std::recursive_mutex> lock (controlMutex);
    writeFullState (state, destData);
}

void BrumvaleVistrelAudioProcessor::getCurrentProgramStateInformation (juce::MemoryBlock& destData)
{
    std::lock_guard<std::recursive_mutex> lock (controlMutex);
    writeCurrentProgramState (state, destData);
}

void BrumvaleVistrelAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    restoreState (data, sizeInBytes);
}

bool BrumvaleVistrelAudioProcessor::restoreState (const void* data, int sizeInBytes)
{
    bool taken = false;
    {
        std::lock_guard<std::recursive_mutex> lock (controlMutex);
        lastStateXml = parseStateBlock (data, sizeInBytes);
        taken = loadPatchXml (lastStateXml.get(), false, state, *this) == stateLoaded;
    }
    notifyHostOfBulkChange();
    return taken;
}

void BrumvaleVistrelAudioProcessor::setCurrentProgramStateInformation (const void* data, int sizeInBytes)
{
    {
        std::lock_guard<std::recursive_mutex> lock (controlMutex);
        lastStateXml = parseStateBlock (data, sizeInBytes);
        if (lastStateXml != nullptr)
            loadCurrentProgramXml (*lastStateXml, state, *this);
    }
    notifyHostOfBulkChange();
}
} // namespace processor
