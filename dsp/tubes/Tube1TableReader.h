#pragma once

#include "dsp/interfaces/ModuleBase.h"

namespace dsp
{
/** Reads a one-axis tube transfer table: output = T(input), linear interpolation between
    `numPoints` equally spaced inputs from `inputMin` to `inputMax`, clamped to the end values
    outside that range (no extrapolation).

    The table is not owned: it must hold `numPoints` floats and outlive the reader. Range and
    table are set once while the amplifier model is built, before the first sample. The reader has
    no signal state. Stages hold it as a member object, so `processSample` binds statically and
    inlines although `TubePP1SagBias` derives from this class.

    Threads: range and table are set while the amplifier model is built (control thread);
    `setFactorIndex`, `update` and processing run on the audio thread, serialised by the owner. */
class Tube1TableReader : public ModuleBase
{
public:
    Tube1TableReader() = default;

    void setRange (float inputMin, float inputMax, int numPoints) noexcept;
    void setTable (const float* newTable) noexcept { table = newTable; }

    /** The owner's clamped oversampling index; takes effect at the next `update`. */
    void setFactorIndex (int index) noexcept { factorIndex = index; }

    /** Stores the effective rate (host rate times factor); the one-axis table does not depend
        on it. */
    void update() override;

    /** x = T(x). */
    inline void lookup (double& x) const noexcept;

    void processSample (double& x) noexcept override { lookup (x); }
    void processSampleStereo (double& left, double& right) noexcept override
    {
        lookup (left);
        lookup (right);
    }

protected:
    int numPoints = 0;
    int lastPoint = 0;
    float inputMin = 0.0f;
    float inputMax = 0.0f;
    float inputOffset = 0.0f;
    float inputScale = 0.0f;
    int factorIndex = 0;
    float effectiveRate = -1.0f;
    const float* table = nullptr;
};

inline void Tube1TableReader::lookup (double& x) const noexcept
{
    double p = ((double) inputOffset + x) * (double) inputScale;

    // Clamped in double before the conversion to int, which is undefined for NaN, infinities
    // and huge values. Below the table (and NaN, which fails the comparison) reads the first
    // point; finite inputs read exactly what floor-then-clamp would.
    p = p > 0.0 ? p : 0.0;
    if (p >= (double) lastPoint)
    {
        x = (double) table[lastPoint];
        return;
    }

    const int i = (int) p; // p lies in [0, lastPoint): truncation is floor
    const double t = p - (double) i;
    x = (1.0 - t) * (double) table[i] + t * (double) table[i + 1];
}
} // namespace dsp
