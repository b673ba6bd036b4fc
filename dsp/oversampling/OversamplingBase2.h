#pragma once

#include "dsp/oversampling/OversamplingFilterPath.h"

namespace dsp
{
/** Per-stage oversampling at 1x, 2x, 4x or 8x (factor index 0..3): the factor limits by host
    rate, the oversampled rate, and one fixed 14th-order elliptic low-pass per factor that serves
    both as the interpolation filter in front of a stage's nonlinear chain and as the decimation
    filter behind it, with separate histories for the two uses and the two channels.

    The owner oversamples: for each host sample x it feeds factor * x and then factor - 1 zeros
    through `processUpFilter`, its chain and `processDownFilter`, and keeps the first output.

    Three indices are kept apart: the requested one (what `setFactorIndex` asked for, 0..3), the
    effective one (the request limited by the host rate at the last `updateRate`, so a later lower
    host rate gives the requested factor back), and the current one (whose filter is loaded).

    Threads: a factor change (`setFactorIndex`, `updateRate`, `loadCoefficients`) is applied by
    the owner while the stage does not process; the filters run on the audio thread. */
class OversamplingBase2
{
public:
    static constexpr int maxFactorIndex = 3;

    OversamplingBase2();
    virtual ~OversamplingBase2() = default;

    /** `clearState`, then `resetFade`. */
    virtual void reset();

    /** Zeroes the eight histories; coefficients and indices stay. */
    virtual void clearState();

    /** Nothing: this form has no gain fade. */
    virtual void resetFade() {}

    /** Stores the requested factor index, clamped to 0..3. Inert until `updateRate` and
        `loadCoefficients`. */
    virtual void setFactorIndex (int index);

    /** Limits the requested index by the host rate into the effective index and sets the
        oversampled rate: at most 4x from 68100 Hz, 2x from 136200 Hz, 1x from 272400 Hz, so the
        oversampled rate never exceeds 384 kHz for the supported host rates. */
    virtual void updateRate();

    /** Loads the effective index's filter, makes it current, enables the filters above 1x and
        clears the histories. */
    virtual void loadCoefficients();

    /** [control thread] The owner calls it from its `setSampleRate` with the host rate. */
    void setHostRate (float hertz) noexcept { hostRate = hertz; }

    /** The highest factor index the host rate allows. */
    static int maxFactorIndexForHostRate (float hostRate) noexcept;

    /** [audio thread] The filters (`OversamplingFilterPath`), per sample and over n consecutive
        samples in place; nothing when disabled. */
    void processUpFilter (double& x) noexcept { filters.processUpFilter (x); }
    void processDownFilter (double& x) noexcept { filters.processDownFilter (x); }
    void processUpFilterStereo (double& left, double& right) noexcept { filters.processUpFilterStereo (left, right); }
    void processDownFilterStereo (double& left, double& right) noexcept { filters.processDownFilterStereo (left, right); }
    void processUpFilterBlock (double* samples, int n) noexcept { filters.processUpFilterBlock (samples, n); }
    void processDownFilterBlock (double* samples, int n) noexcept { filters.processDownFilterBlock (samples, n); }
    void processUpFilterBlockStereo (double* left, double* right, int n) noexcept { filters.processUpFilterBlockStereo (left, right, n); }
    void processDownFilterBlockStereo (double* left, double* right, int n) noexcept
    {
        filters.processDownFilterBlockStereo (left, right, n);
    }

    int getRequestedIndex() const noexcept { return requestedIndex; }
    int getEffectiveIndex() const noexcept { return effectiveIndex; }
    int getCurrentIndex() const noexcept { return currentIndex; }
    /** 2^currentIndex: the number of frames per host sample. */
    int getCurrentFactor() const noexcept { return 1 << currentIndex; }
    bool isEnabled() const noexcept { return filters.isEnabled(); }
    float getHostRate() const noexcept { return hostRate; }
    float getOversampledRate() const noexcept { return oversampledRate; }
    const OversamplingFilter& getFilter() const noexcept { return filters.getFilter(); }

protected:
    int requestedIndex = 0;
    int effectiveIndex = 0;
    int currentIndex = 0;
    float hostRate = 44100.0f;
    float oversampledRate = 44100.0f;
    // Last, so that the stages' block buffers keep their alignment behind this class: the 1x
    // block loops measured sensitive to it.
    OversamplingFilterPath filters;
};
} // namespace dsp
