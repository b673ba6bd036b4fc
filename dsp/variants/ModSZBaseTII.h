#pragma once

#include "dsp/filters/ModSZBaseY.h"

namespace dsp
{
/** The section of order N in transposed direct form II: the same coefficients, ramp and
    interface as `ModSZBaseY<N>`, but N states per channel (held in the first N places of the
    channel's history) and the double output handed on as it is, with no denormal guard and no
    rounding to single precision:

        y = b0 x + s1;   s_m = b_m x + s_(m+1) - a_m y  (m = 1 .. N-1);   s_N = b_N x - a_N y

    Nothing in the amplifier models uses it. */
template <int order>
class ModSZBaseTII : public ModSZBaseY<order>
{
public:
    ModSZBaseTII()
    {
        ModSZBaseTII::initialise();
        ModSZBaseTII::clearState();
    }

    void processSample (double& sample) noexcept override
    {
        this->advanceRamp();
        sample = step (sample, this->historyLeft);
    }

    void processSampleStereo (double& left, double& right) noexcept override
    {
        this->advanceRamp();
        left = step (left, this->historyLeft);
        right = step (right, this->historyRight);
    }

private:
    double step (double x, typename ModSZBaseY<order>::History& s) const noexcept
    {
        const auto& b = this->currentB;
        const auto& a = this->currentA;
        const double y = b[0] * x + s[0];
        for (int m = 1; m < order; ++m)
            s[m - 1] = b[m] * x + s[m] - a[m - 1] * y;
        s[order - 1] = b[order] * x - a[order - 1] * y;
        return y;
    }
};

using ModSZBase1yTII = ModSZBaseTII<1>;
using ModSZBase2yTII = ModSZBaseTII<2>;
using ModSZBase3yTII = ModSZBaseTII<3>;
} // namespace dsp
