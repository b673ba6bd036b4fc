#pragma once

#include "dsp/ThreadHandover.h"
#include "dsp/convolution/ConvolverSpectra.h"
#include "dsp/convolution/PartitionedConvolver.h"

#include <array>
#include <mutex>

/*  Zero-latency convolution with one impulse response per channel (A, B), as the cabinet and
    the impulse-response loader use it.

    Layout, with h head taps (64 below 68 kHz, 128 from 68 kHz) and an impulse response of 64h
    samples per channel:
        IR samples  0 .. h-1    direct FIR head, no latency
        IR samples  h .. 8h-1   short engine (P = 7, N = 2h,  R = 32), latency h,  loaded from h
        IR samples 8h .. 64h-1  long engine  (P = 7, N = 16h, R = 32), latency 8h, loaded from 8h
    Each engine's latency equals the offset of its part of the response, so the three parts line
    up and the sum has no latency. Per sample:
        y = (long + short + head quarter 1 + quarter 2 + quarter 3 + quarter 4) * 0.2
    where the head is summed as four partial sums over taps 0..h/4-1, h/4..h/2-1, ... in
    increasing tap order. The fixed gain of 0.2 (about -14 dB) belongs to the layout.

    API and threads
    ---------------
    Control thread, processing stopped (prepare, reset):
        ZeroLatencyConvolver()      allocates all four engines and three response slots; silent.
        setSampleRate (rate)        picks the band (h = 64 or 128); a band change clears the
                                    signal state, and responses built for the other band fall
                                    silent until the next `load`.
        reset()                     signal state cleared and silent until the next `load`.
        clearState()                signal state cleared, the response in use stays. Also
                                    allowed on the audio thread (a module resuming after it was
                                    skipped): no lock, no allocation, but it zeroes the current
                                    band's product rings, up to about 0.6 MB at 96 kHz.
    Builder (any thread except the audio thread; the module's rebuild or load job):
        load (irA, irB)             builds the response for the current band into a spare slot
                                    (head copies and the spectra of both engines for both
                                    channels) and publishes it. irA and irB each hold
                                    getIrLength() floats; irB == nullptr means "same as irA".
                                    Calls are serialised by a mutex inside; the audio thread
                                    never takes it. Allocates nothing.
    Audio thread:
        processMono (samples, n)    channel A, in place.
        processStereo (l, r, n)     A on l, B on r, in place.
        Each call first takes the newest published response, if any (a pointer swap in a
        buffer of four slots: no copy, no lock, no torn spectra, and the last load always
        arrives). A load therefore acts from the start of the next run. After mono runs, the
        first stereo run starts channel B from a copy of A's signal state (the second channel was
        a copy of the first), so no stale B history is replayed.

    Response switches. With `setSwitchFade (n)` (n > 0) a response that replaces a sounding one
    is not cut in: the old response keeps running on a path of its own (head history and
    engines), while the new one runs on the second path from cleared engines and the old path's
    head history. The second path is heard only once its engines have seen as much input as the
    new response is long (its last non-zero sample), so that its output is the whole convolution
    of the signal and not one that starts at the switch; then the output crosses linearly from
    the old path to the new one over n samples. A load that arrives during a switch waits for its
    end (the newest one always follows). Both paths run during a switch, doubling the cost for
    its length. Without a switch fade, and for the first response after `reset` or
    `clearState`, a load acts at once as above.

    Usage in a module:
        // prepare:        conv.setSampleRate (rate); conv.reset();
        // rebuild job:    compute irA/irB (getIrLength() floats each); conv.load (irA, irB);
        // processBlock:   conv.processStereo (left, right, n);  or  conv.processMono (x, n); */

namespace dsp
{
class ZeroLatencyConvolver
{
public:
    static constexpr int maxHeadTaps = 128;
    static constexpr int maxIrLength = 64 * maxHeadTaps;
    static constexpr float outputGain = 0.2f;
    /** Rates from here on use the 128-tap head and the larger engines. */
    static constexpr double highBandRateHz = 68000.0;

    static constexpr int numPartitions = 7;
    static constexpr int ringSize = 32;

    /** [any thread] Head taps for a rate: 64 below 68 kHz, else 128. */
    static int headTapsForRate (double sampleRate) noexcept { return sampleRate < highBandRateHz ? 64 : 128; }

    ZeroLatencyConvolver();

    ZeroLatencyConvolver (const ZeroLatencyConvolver&) = delete;
    ZeroLatencyConvolver& operator= (const ZeroLatencyConvolver&) = delete;

    /** [control thread, processing stopped] */
    void setSampleRate (double sampleRate);
    /** [control thread, processing stopped] */
    void reset();
    /** [audio thread, or control thread with processing stopped] */
    void clearState() noexcept;

    /** [any thread] h of the current band, and the response length 64h that `load` reads. */
    int getHeadTaps() const noexcept { return headTaps.load(); }
    int getIrLength() const noexcept { return 64 * headTaps.load(); }

    /** [builder thread] See the header comment. */
    void load (const float* irA, const float* irB);

    /** [control thread, processing stopped] Length of the crossfade of a response switch; 0 (the
        default) lets a new response act at once. */
    void setSwitchFade (int numSamples) noexcept { switchFade.store (numSamples > 0 ? numSamples : 0); }

    /** [audio thread] A response switch is running (warm-up of the new path or crossfade). */
    bool isSwitching() const noexcept { return switchPhase != SwitchPhase::Steady; }

    /** [audio thread] A response that is heard, or one that a switch is leaving, has two
        different channels. */
    bool soundsTwoChannels() const noexcept;

    /** [audio thread] */
    void processMono (float* samples, int numSamples) noexcept;
    /** [audio thread] */
    void processStereo (float* left, float* right, int numSamples) noexcept;

private:
    /** One published response: head copies and both engines' spectra for both channels. */
    struct Response
    {
        Response();
        int headTaps = 0;         // band it was built for; 0 = silence
        int extent = 0;           // samples up to the last non-zero one of either channel
        bool twoChannels = false; // the channels differ
        alignas (64) std::array<float, maxHeadTaps> headA {};
        alignas (64) std::array<float, maxHeadTaps> headB {};
        // Each head tap repeated four times, ready as a vector operand of the head loop.
        alignas (64) std::array<float, 4 * maxHeadTaps> splatA {};
        alignas (64) std::array<float, 4 * maxHeadTaps> splatB {};
        ConvolverSpectra shortSpectra;
        ConvolverSpectra longSpectra;
    };

    /** Input history of the head: the last h samples before the chunk, then the chunk itself,
        contiguous, so that the tap loop needs no wrapping. */
    static constexpr int chunkSize = 64;
    static constexpr int headLanes = 8;
    struct HeadHistory
    {
        alignas (64) std::array<float, maxHeadTaps + chunkSize> samples {};
    };

    struct Band
    {
        PartitionedConvolver& shortEngine;
        PartitionedConvolver& longEngine;
    };

    /** The signal state of one response: both bands' engines and the head histories. */
    struct Path
    {
        PartitionedConvolver shortLow { numPartitions, 128, ringSize };
        PartitionedConvolver longLow { numPartitions, 1024, ringSize };
        PartitionedConvolver shortHigh { numPartitions, 256, ringSize };
        PartitionedConvolver longHigh { numPartitions, 2048, ringSize };
        std::array<HeadHistory, 2> histories {};
    };

    enum class SwitchPhase
    {
        Steady,
        WarmUp,
        Crossfade
    };

    Band band (Path& path, int taps) noexcept;
    Band currentBand (Path& path) noexcept { return band (path, headTaps.load()); }
    void clearPath (Path& path) noexcept;
    const Response* usableOrNull (const Response& response) const noexcept;
    /** [audio thread] Takes a new response at the start of a run, starting a switch when one is
        due; renews the engines' spectra pointers. */
    void beginRun() noexcept;
    void endSwitchIfDone() noexcept;

    template <int H>
    void runMono (Path& path, const Response* response, float* samples, int numSamples) noexcept;
    template <int H>
    void runStereo (Path& path, const Response* response, float* left, float* right, int numSamples) noexcept;
    template <int H>
    void runPathsMono (float* samples, int numSamples) noexcept;
    template <int H>
    void runPathsStereo (float* left, float* right, int numSamples) noexcept;
    template <int H>
    static void addHead (const float* splat, const float* history, const float* engines, float* out, int count) noexcept;
    /** [audio thread] out = old during the warm-up, then the crossfade; advances the switch. */
    void mixSwitch (const float* old, float* out, int count, bool advance) noexcept;

    // Path 0 carries the first response; the paths swap roles at every switch. The builder
    // transforms with path 0's engines (its load buffers), which never touches their signal state.
    std::array<Path, 2> paths;
    int activePath = 0; // audio thread

    LatestObject<Response, 4> responses;
    std::mutex builderMutex;

    RelaxedValue<int> headTaps { 64 };
    RelaxedValue<int> switchFade { 0 };
    bool lastRunStereo = true; // audio thread; true so that a first stereo run copies nothing stale

    // Switch state, audio thread only.
    SwitchPhase switchPhase = SwitchPhase::Steady;
    bool takeAtOnce = true; // the next run takes a new response without a switch (state was cleared)
    int warmUpLeft = 0;
    int fadeLength = 0;
    int fadePosition = 0;
    alignas (64) std::array<float, chunkSize> oldLeft {};
    alignas (64) std::array<float, chunkSize> oldRight {};
};
} // namespace dsp
