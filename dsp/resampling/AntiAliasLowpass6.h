#pragma once

#include <array>
#include <cstddef>

/*  Sixth-order Butterworth low-pass used around impulse-response rate conversion.

    The coefficient set is chosen by sample-rate band and cut-off mode, not computed for the
    exact rate: each set is designed for the band's nominal rate F, so within a band the actual
    cut-off scales with the true rate (fc * rate / F). Each set is the bilinear transform, with
    the cut-off prewarped, of the analog Butterworth prototype with poles
    wc * e^(j pi (2k + 7) / 12), k = 0..5, scaled to unity gain at DC; all six zeros lie at F/2:

        H(z) = g (1 + z^-1)^6 / (1 - c1 z^-1 - ... - c6 z^-6)

    The sets are designed in double precision once per process; the float filter rounds them to
    float. Bands (rate r, design rate F, cut-off for modes 1 / 2 / other):
        r < 23025            22050   10000 Hz for every mode
        r < 34050            32000   13333.33 Hz for every mode
        r < 46000, 68000, 92000, 136000, 184200, 272400, above
                             44100, 48000, 88200, 96000, 176400, 192000, 384000
                                     10000 / 15000 / 20000 Hz

    Order of use: setSampleRate, setMode, design, then processing. Runs wherever the owner's
    rebuild runs; no locks, no allocation. */

namespace dsp
{
/** One designed coefficient set, in double precision. */
struct AntiAliasCoefficientSet
{
    double designRate;
    double cutoffHz;
    std::array<double, 7> b; // g * (1, 6, 15, 20, 15, 6, 1)
    std::array<double, 6> c; // c_k = -a_k of the denominator 1 + a1 z^-1 + ... + a6 z^-6
};

/** [any thread] The set for a rate and mode (1 = 10 kHz, 2 = 15 kHz, other = 20 kHz). */
const AntiAliasCoefficientSet& antiAliasCoefficientsFor (float sampleRate, int mode);

template <typename Sample>
class BasicAntiAliasLowpass6
{
public:
    BasicAntiAliasLowpass6() { clearState(); }

    void clearState() noexcept
    {
        first = {};
        second = {};
    }

    void setSampleRate (float rate) noexcept { sampleRate = rate; }

    /** t = 2 value + 1 in single precision, rounded half up: 0 -> 1, 0.25 -> 2, 0.5 -> 2, 1 -> 3. */
    void setMode (float value) noexcept;
    int getMode() const noexcept { return mode; }

    /** Takes the coefficient set of the current rate and mode. */
    void design();

    inline void processFirst (Sample& sample) noexcept { sample = step (first, sample); }
    inline Sample filterFirst (Sample x) noexcept { return step (first, x); }
    inline Sample filterSecond (Sample x) noexcept { return step (second, x); }
    inline void processStereo (Sample& left, Sample& right) noexcept
    {
        left = step (first, left);
        right = step (second, right);
    }

private:
    struct History
    {
        std::array<Sample, 6> x {}; // x1..x6
        std::array<Sample, 6> y {}; // y1..y6
    };

    inline Sample step (History& h, Sample x) const noexcept
    {
        const auto& b = coefficientsB;
        const auto& c = coefficientsC;
        // The numerator is symmetric, so only b0..b3 are needed.
        Sample y = b[0] * (x + h.x[5]) + b[1] * (h.x[0] + h.x[4]) + b[2] * (h.x[1] + h.x[3]) + b[3] * h.x[2]
                   + c[0] * h.y[0] + c[1] * h.y[1] + c[2] * h.y[2] + c[3] * h.y[3] + c[4] * h.y[4] + c[5] * h.y[5];
        const Sample guard = (Sample) 1e-20;
        y = (y + guard) - guard;
        for (int k = 5; k > 0; --k)
        {
            h.x[(std::size_t) k] = h.x[(std::size_t) k - 1];
            h.y[(std::size_t) k] = h.y[(std::size_t) k - 1];
        }
        h.x[0] = x;
        h.y[0] = y;
        return y;
    }

    float sampleRate = 44100.0f;
    int mode = 3;
    std::array<Sample, 7> coefficientsB {};
    std::array<Sample, 6> coefficientsC {};
    History first;
    History second;
};

using AntiAliasLowpass6 = BasicAntiAliasLowpass6<float>;
using AntiAliasLowpass6d = BasicAntiAliasLowpass6<double>;

extern template class BasicAntiAliasLowpass6<float>;
extern template class BasicAntiAliasLowpass6<double>;
} // namespace dsp
