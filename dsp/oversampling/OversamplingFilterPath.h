#pragma once

#include "dsp/oversampling/OversamplingFilter.h"

namespace dsp
{
/** The loaded oversampling filter in its two uses: interpolation in front of a stage's nonlinear
    chain (`up`) and decimation behind it (`down`), each with its own history of both channels.
    While disabled (at 1x, or before the first `load`) every call leaves the samples as they are.
    The factor handling (requested, effective and current index, the host-rate limit) belongs to
    the class that holds it.

    Threads: `load`, `disable` and `clearHistories` while the owner does not process; the filters
    on the audio thread. */
class OversamplingFilterPath
{
public:
    /** Loads the filter of factor index 1, 2 or 3 and enables the filters; index 0 loads zeros and
        disables them. The histories stay. */
    void load (int factorIndex) noexcept
    {
        filter.load (factorIndex);
        enabled = factorIndex != 0;
    }

    /** The filters off; the loaded coefficients stay. */
    void disable() noexcept { enabled = false; }

    /** Zeroes both histories (both channels). */
    void clearHistories() noexcept
    {
        up.clear();
        down.clear();
    }

    /** [audio thread] Interpolation filter, first channel. */
    void processUpFilter (double& x) noexcept
    {
        if (enabled)
            x = filter.process (x, up);
    }

    /** [audio thread] Decimation filter, first channel. */
    void processDownFilter (double& x) noexcept
    {
        if (enabled)
            x = filter.process (x, down);
    }

    void processUpFilterStereo (double& left, double& right) noexcept
    {
        if (enabled)
            filter.processStereo (left, right, up);
    }

    void processDownFilterStereo (double& left, double& right) noexcept
    {
        if (enabled)
            filter.processStereo (left, right, down);
    }

    /** [audio thread] The filters over n consecutive samples in place. */
    void processUpFilterBlock (double* samples, int n) noexcept
    {
        if (enabled)
            filter.processBlock (samples, n, up);
    }

    void processDownFilterBlock (double* samples, int n) noexcept
    {
        if (enabled)
            filter.processBlock (samples, n, down);
    }

    void processUpFilterBlockStereo (double* left, double* right, int n) noexcept
    {
        if (enabled)
            filter.processBlockStereo (left, right, n, up);
    }

    void processDownFilterBlockStereo (double* left, double* right, int n) noexcept
    {
        if (enabled)
            filter.processBlockStereo (left, right, n, down);
    }

    bool isEnabled() const noexcept { return enabled; }
    const OversamplingFilter& getFilter() const noexcept { return filter; }

private:
    bool enabled = false;
    OversamplingFilter filter;
    OversamplingHistory up, down;
};
} // namespace dsp
