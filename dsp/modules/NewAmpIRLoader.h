#pragma once

#include "dsp/ThreadHandover.h"
#include "dsp/Worker.h"
#include "dsp/convolution/ZeroLatencyConvolver.h"
#include "dsp/interfaces/ModuleModel.h"
#include "dsp/interfaces/TextParameterModel.h"
#include "dsp/io/PathLimit.h"
#include "dsp/modules/OnOffCrossfade.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace dsp
{
/** Convolves the signal with an impulse response that the user loads from a .wav file: read
    with `WavFileReader`, optionally converted to the host rate by `IrResampler`, cut to 4096
    frames below 68 kHz (8192 from 68 kHz), its tail faded by a Hamming half-window centred on
    its peak, and convolved without latency in the split layout of `ZeroLatencyConvolver`
    (output x 0.2). The loader is on while its path is not empty.

    Parameters: number parameter 0 "autoResampleOn" (default 0), text parameter 0 "irPathText"
    (default "").

    Loading never runs on the audio thread. A load asked for by a parameter or path change is a
    job for the processor's `Worker` (given with `setWorker`); the job reads and prepares the
    response and publishes it through the convolver's hand-over, and the audio thread takes it
    at the start of its next block, crossing over from the response it replaces (the
    convolver's response switch); a fade-in from bypass waits until the convolution has settled. Without a worker (offline use, tests) a load runs at once on
    the thread that asks for it. `activate` always loads synchronously, so a synchronisation ends
    with the response in place; `activateWithoutReading` (a synchronisation on a worker) reads no
    file: it keeps the response in use when it was built from the current path and settings, and
    otherwise asks for a load, the output dry until the new response fades in. The processor gives
    the loader a worker of its own, so a slow or stuck file holds up nothing but the next load.

    A path that is empty, too long, missing or not a readable WAV file leaves the module passing
    the signal through (it fades to dry as if no response were loaded); the path stays as given.
    `isResponseLoaded` and `getCompletedLoads` let the processor tell the editor.

    Threads: `setParameter`, `parameterChanged`, `setTextParameter`, `textParameterChanged`,
    `update` on any thread (the audio thread included); `setSampleRate`, `reset`, `clearState`,
    `setMaxBlockSize`, `activate`, `activateWithoutReading`, `setWorker` on the control thread
    while processing is suspended; `processBlock*` on the audio thread. */
class NewAmpIRLoader final : public ModuleModel, public TextParameterModel
{
public:
    enum ParameterIndex : int
    {
        autoResampleIndex = 0
    };

    static constexpr int lowRateIrLength = 4096;
    static constexpr int highRateIrLength = 8192;

    NewAmpIRLoader();
    ~NewAmpIRLoader() override;

    /** [control thread] Loads run as jobs of this worker from now on; nullptr makes them
        synchronous. The worker must outlive the loader, or be replaced first. */
    void setWorker (Worker* newWorker);

    void setSampleRate (float rate) override;
    void reset() override;
    void clearState() override;
    void initialise() override;
    void update() override;

    void processBlockStereo (float* left, float* right, int numSamples) override;
    void processBlockMono (float* samples, int numSamples) override;

    void setParameter (int index, float value) override;
    void parameterChanged (int index) override;
    void allocateScratch (int numSamples, bool reallocate) override;
    void activate() override;
    /** [control thread or worker, processing suspended] The module's signal state cleared and
        its fade at rest, without reading a file: the response in use stays when it was built from
        the current path, length, resampling and rate (the fade at rest on), else the module is
        dry and a load is asked for (the fade goes in when it publishes). Instead of `reset` +
        `activate`. */
    void activateWithoutReading();

    /** Opens an impulse-response file for reading; nullptr when it cannot be opened. */
    using FileOpener = std::function<std::unique_ptr<juce::InputStream> (const juce::File&)>;
    /** [control thread, no load running] How files are opened from now on (tests: a slow or
        stuck file); an empty function restores the default, a `RegularFileInputStream`. */
    void setFileOpener (FileOpener opener);

    void setTextParameter (int index, juce::String text) override;
    void textParameterChanged (int index) override;
    juce::String getTextParameter (int index) const override;
    juce::String getTextParameterName (int index) const override;
    juce::String getDefaultTextParameter (int index) const override;
    int getNumTextParameters() const override { return 1; }

    /** [any thread] Stores a UTF-8 path; one longer than `maxPathBytes` is stored as empty. The
        loader is on while the stored path is not empty. Loads nothing by itself. */
    void setIrPath (const char* utf8Path) noexcept;

    /** [any thread] Channels of the response last loaded: 1 or 2. */
    std::int16_t getNumIrChannels() const noexcept { return numIrChannels.load(); }

    /** [any thread] A response from the current path is in use (false after a failed load). */
    bool isResponseLoaded() const noexcept { return responseLoaded.load(); }

    /** [any thread] Loads finished so far, successful or not. */
    std::uint32_t getCompletedLoads() const noexcept { return completedLoads.load (std::memory_order_acquire); }

    /** [audio thread] The convolution without the crossfade, in place. */
    void runMono (float* samples, int numSamples) noexcept { convolver.processMono (samples, numSamples); }
    void runStereo (float* left, float* right, int numSamples) noexcept { convolver.processStereo (left, right, numSamples); }

    /** [any thread] Frames kept from a file at a host rate: 4096 below 68 kHz, else 8192. */
    static int irLengthForRate (float rate) noexcept { return rate < 68000.0f ? lowRateIrLength : highRateIrLength; }

    /** The tail window for L kept samples with the peak at P: a symmetric Hamming window of
        length 2M + 1, M = L - 1 - P, centred on the peak (w = 1) and ending at 0.08 on the last
        sample; samples further than M before the peak keep the edge value 0.08. Fills w[0..L). */
    static void computeTailWindow (int length, int peakIndex, float* window) noexcept;

    const OnOffCrossfade& crossfade() const noexcept { return fade; }

    /** [audio thread] The module is heard with a response whose two channels differ, or is
        switching away from one: the processor keeps the right channel a path of its own until
        the switch is over. */
    bool soundsTwoChannels() const noexcept
    {
        return fade.getState() != BypassFadeState::Bypassed && convolver.soundsTwoChannels();
    }

private:
    /** A zero-terminated UTF-8 path of at most `maxPathBytes` bytes, written and read from any
        threads without locks: a sequence counter around word-sized atomic stores. A writer
        claims the store by turning the counter from even to odd (compare-exchange), so writers
        take turns whoever calls them; a reader that overlaps a write retries. */
    class PathStore
    {
    public:
        static constexpr std::size_t capacityBytes = maxPathBytes + 1;

        void write (const char* utf8, std::size_t length) noexcept;
        std::string read() const;
        bool isEmpty() const noexcept { return empty.load(); }

    private:
        static constexpr std::size_t numWords = (capacityBytes + 7) / 8;
        std::array<std::atomic<std::uint64_t>, numWords> words {};
        std::atomic<std::uint32_t> sequence { 0 };
        RelaxedValue<bool> empty { true };
    };

    class LoadJob final : public Worker::Job
    {
    public:
        explicit LoadJob (NewAmpIRLoader& loaderToRun) : loader (loaderToRun) {}
        void run() override;

    private:
        NewAmpIRLoader& loader;
    };

    /** Asks for a load: a worker job, or at once without a worker. */
    void requestLoad();

    /** Reads and prepares the response of the current path and hands it to the convolver.
        Returns whether a response is now in use; off the audio thread only. */
    bool loadIrFile();

    /** A load followed by the fade it calls for: in when it succeeded and the path is still
        set, out to dry otherwise. */
    void loadAndFade();

    /** What a load depends on, read together. */
    struct LoadInputs
    {
        std::string path;
        int irLength = 0;
        bool resample = false;
        int hostRate = 0;
        bool operator== (const LoadInputs& o) const
        {
            return path == o.path && irLength == o.irLength && resample == o.resample && hostRate == o.hostRate;
        }
    };
    LoadInputs currentLoadInputs();
    LoadInputs currentLoadInputsLocked() const;

    /** Reads the file and prepares its response into irA / irB (highRateIrLength floats each);
        the number of channels, 0 on failure. Takes no lock. */
    int prepareResponse (const LoadInputs& inputs, std::vector<float>& irA, std::vector<float>& irB) const;

    void beginBlock() noexcept;

    RelaxedValue<bool> isOn { false };
    RelaxedValue<bool> autoResampleOn { false };
    RelaxedValue<float> hostRate { 44100.0f };
    RelaxedValue<std::int16_t> numIrChannels { 1 };
    RelaxedValue<bool> responseLoaded { false };
    std::atomic<std::uint32_t> completedLoads { 0 };
    PathStore irPath;
    FileOpener fileOpener;

    // Builder state (the convolver's responses), guarded by loadMutex (never taken on the audio
    // thread, never held across file I/O).
    std::mutex loadMutex;
    LoadInputs loadedInputs; // what the response in use was built from

    ZeroLatencyConvolver convolver;
    OnOffCrossfade fade;
    LoadJob loadJob { *this };
    Worker* worker = nullptr;
};
} // namespace dsp
