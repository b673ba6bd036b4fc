#pragma once

#include "dsp/tubes/Tube2TableReaderPCA.h"

namespace dsp
{
/** The two-axis reader for stages tabled against the input voltage and a capacitor voltage
    (Vin, Vc): the next state is the sample's input minus its output B, instead of output B. */
class Tube2TableReaderPCA_VinVc final : public Tube2TableReaderPCA
{
public:
    [[gnu::always_inline]] void processSample (double& x) noexcept override
    {
        const double input = x;
        lookup (x, stateLeft);
        stateLeft = input - stateLeft;
    }

    [[gnu::always_inline]] void processSampleStereo (double& left, double& right) noexcept override
    {
        const double inputLeft = left, inputRight = right;
        lookupStereo (left, stateLeft, right, stateRight);
        stateLeft = inputLeft - stateLeft;
        stateRight = inputRight - stateRight;
    }
};
} // namespace dsp
