#pragma once

#include "dsp/ThreadHandover.h"
#include "dsp/filters/OnePoleFilters.h"
#include "dsp/interfaces/ModuleModel.h"
#include "dsp/modules/OnOffCrossfade.h"

namespace dsp
{
/** The last tone shaping of the chain: a first-order high-pass (5 Hz .. 1 kHz) followed by a
    first-order low-pass (1 kHz .. 20 kHz), per sample in double precision, inside the shared
    on/off crossfade.

    Parameters: 0 "Bypass" (1 = the filter works), 1 "HpFrequency", 2 "LpFrequency".

    Threads: `setParameter` and `parameterChanged` may run on any thread. The cut-offs are relaxed
    atomics; `parameterChanged` (or `update`) only marks a filter for redesign, and the audio
    thread sets the filter's cut-off and recomputes its coefficients at the start of the next
    block, so g and G never change under a running block. Without `parameterChanged` a stored
    cut-off stays inert. `setSampleRate`, `reset`, `setMaxBlockSize` and `activate` run while
    processing is suspended. */
class OutputFilter final : public ModuleModel
{
public:
    enum ParameterIndex : int
    {
        bypassIndex = 0,
        highpassIndex = 1,
        lowpassIndex = 2
    };
    static constexpr int numFilterParameters = 3;

    OutputFilter();

    /** [control thread, processing suspended] Passes the rate to both filters; their
        coefficients follow at `activate` or the next redesign. */
    void setSampleRate (float rate) override;
    void clearState() override;

    /** [control thread, processing suspended] Both filters to cut-off 0 (low-pass silent,
        high-pass transparent) until `activate`; drops redesigns not yet applied. */
    void initialise() override;

    /** [any thread] Asks for the on/off transition and for both filters' redesign at the next
        block. */
    void update() override;

    void processBlockStereo (float* left, float* right, int numSamples) override;
    void processBlockMono (float* samples, int numSamples) override;

    void setParameter (int index, float value) override;
    void parameterChanged (int index) override;
    void allocateScratch (int numSamples, bool reallocate) override;

    /** [control thread, processing suspended] On switch without a fade and both cut-offs
        designed now. */
    void activate() override;

    /** [audio thread] High-pass then low-pass, in place, without the crossfade. */
    void runMono (float* samples, int numSamples) noexcept;
    void runStereo (float* left, float* right, int numSamples) noexcept;

    /** (81^v - 1) * 0.0125 * 995 + 5: 5 Hz at 0, 104.5 Hz at 0.5, 1 kHz at 1. */
    static float highpassCutoffForValue (float value) noexcept;

    /** (81^v - 1) * 0.0125 * 19000 + 1000: 1 kHz at 0, 2.9 kHz at 0.5, 20 kHz at 1. */
    static float lowpassCutoffForValue (float value) noexcept;

    const OnOffCrossfade& crossfade() const noexcept { return fade; }
    /** The cut-offs the filters are designed for (audio-thread state). */
    float getHighpassCutoff() const noexcept { return highpass.getCutoff(); }
    float getLowpassCutoff() const noexcept { return lowpass.getCutoff(); }

private:
    /** [audio thread] Applies the redesigns asked for since the last block. */
    void applyPendingCutoffs() noexcept;
    void designHighpass() noexcept;
    void designLowpass() noexcept;

    RelaxedValue<bool> isOn { true };
    RelaxedValue<float> hpFrequency { 5.0f };
    RelaxedValue<float> lpFrequency { 20000.0f };
    PendingFlag highpassPending;
    PendingFlag lowpassPending;
    OnePoleHighpass highpass; // audio thread
    OnePoleLowpass lowpass;   // audio thread
    OnOffCrossfade fade;
};
} // namespace dsp
