#pragma once

#include "dsp/ThreadHandover.h"
#include "dsp/interfaces/ModuleModel.h"
#include "dsp/interfaces/ScratchBuffer.h"
#include "dsp/modules/OnOffCrossfade.h"

#include <array>

namespace dsp
{
/** The last module of the chain: a look-ahead peak limiter in double precision. The signal is
    delayed by N - 1 samples (about 0.5 ms); the peak level over the N-sample look-ahead window
    is followed by a fast-rise, 100 ms-release smoother and an N-sample moving average, and the
    delayed signal is multiplied by 1 / level whenever the level exceeds 1, then by a fixed
    -0.1 dB. Stereo is linked: one gain from the larger channel.

    The delay is constant: while the limiter is off, and through its on/off crossfade, the dry
    signal is delayed by the same N - 1 samples, so the crossfade mixes two aligned signals (no
    comb filter) and switching never makes the signal jump in time. `getLatencySamples` gives
    the delay for the processor to report.

    Parameter 0 "onBypass" (default 0: off). Threads: `setParameter` / `parameterChanged` on any
    thread (relaxed atomics and the crossfade's request flag); `setSampleRate`, `reset`,
    `setMaxBlockSize` and `activate` on the control thread while processing is suspended; the
    rest on the audio thread. */
class NewAmpLimiter final : public ModuleModel
{
public:
    enum ParameterIndex : int
    {
        onBypassIndex = 0
    };

    static constexpr int ringSize = 128; // a power of two above the largest look-ahead (96)
    static constexpr int ringMask = ringSize - 1;

    NewAmpLimiter();

    void setSampleRate (float rate) override;
    void clearState() override;
    void update() override;

    void processBlockStereo (float* left, float* right, int numSamples) override;
    void processBlockMono (float* samples, int numSamples) override;

    void setParameter (int index, float value) override;
    void parameterChanged (int index) override;
    void allocateScratch (int numSamples, bool reallocate) override;
    void activate() override;

    /** [audio thread] The limiter without the crossfade, in place. */
    void runMono (float* samples, int numSamples) noexcept;
    void runStereo (float* left, float* right, int numSamples) noexcept;

    /** The look-ahead N in samples for a rate (about 0.5 ms per rate band). */
    static int lookAheadForRate (float rate) noexcept;

    /** The constant delay of the module, on or off: N - 1 samples. */
    int getLatencySamples() const noexcept { return lookAhead - 1; }
    int getLookAhead() const noexcept { return lookAhead; }
    const OnOffCrossfade& crossfade() const noexcept { return fade; }

private:
    enum class Pass
    {
        Limit,    // samples become the limited signal
        Split,    // samples become the delayed dry signal, the limited one goes to `wet`
        DelayOnly // samples become the delayed dry signal; the detector does not advance
    };

    template <bool isStereo, Pass pass>
    void run (float* left, float* right, float* wetLeft, float* wetRight, int numSamples) noexcept;

    /** The detector and gain for one sample of detector level e at ring position p. */
    double gainFor (double e, int p) noexcept;

    void clearDetector() noexcept;
    void beginBlock() noexcept;
    int wetChunkSize() const noexcept;
    float* wetBuffer (int channel) noexcept;

    // Rings indexed modulo 128. The inputs are kept as they came (floats); the detector and the
    // limited output add the 1e-20 denormal offset when they read them, as float additions, so
    // the dry path stays exact.
    std::array<float, ringSize> inputLeft {};
    std::array<float, ringSize> inputRight {};
    std::array<double, ringSize> smoothedPeaks {};
    std::array<double, ringSize> peaks {};
    int ringPos = 0;
    int peakAge = 255;
    int lookAhead = 22;
    double outputGain = 1.0;
    double riseCoefficient = 0.0;
    double releaseCoefficient = 0.0;
    double level = 0.0;
    double predictionWeight = 0.0;
    bool lastBlockStereo = false;

    RelaxedValue<bool> isOn { false };
    OnOffCrossfade fade;
    ScratchBuffer wetScratchLeft, wetScratchRight;
    static constexpr int fallbackSize = 64;
    float wetFallback[2][fallbackSize] {};
};
} // namespace dsp
