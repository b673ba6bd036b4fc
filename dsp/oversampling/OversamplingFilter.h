#pragma once

#include "dsp/filters/FlushDenormal.h"
#include "dsp/oversampling/OversamplingCoefficients.h"

#include <array>
#include <cstddef>

namespace dsp
{
/** Two doubles in one SSE2 register: left and right (or one channel in the first lane). */
typedef double DoublePair __attribute__ ((vector_size (16)));

/** Signal memory of one use of an oversampling filter (one direction, both channels): the two
    transposed-direct-form states of each second-order section, left and right side by side so a
    stereo step works on both at once. Mono uses the first lane. */
struct OversamplingHistory
{
    static constexpr int numSections = 7;

    DoublePair s1[numSections] {};
    DoublePair s2[numSections] {};

    void clear() noexcept
    {
        for (int k = 0; k < numSections; ++k)
            s1[k] = s2[k] = DoublePair {};
    }
};

/** The 14th-order low-pass of one oversampling factor, run as a gain and seven second-order
    sections in transposed direct form II, in double precision:

        H(z) = b0 prod_k (1 + c1k z^-1 + c2k z^-2) / (1 + d1k z^-1 + d2k z^-2)

    The stored coefficients are the expanded polynomials. Run as one direct form they are badly
    conditioned: the 8x denominator sums to 1.6e-8 while its terms reach 1716, so the recursion
    amplifies its own rounding by up to 6e7 near DC and in double it settles 1e-4 off its DC gain
    and reaches only 79.3 dB at the host Nyquist frequency. `load` therefore finds the poles and
    zeros of the stored polynomials once (in binary128, see the .cpp) and factors them into
    sections, whose coefficients are well conditioned in double. Each pole pair takes the nearest
    remaining zero pair, sections run from the pole pair farthest from the unit circle to the
    nearest one.

    Per section, with states s1, s2 (the numerator's leading 1 needs no multiplication):

        y = x + s1,   s1 = c1 x + s2 - d1 y,   s2 = c2 x - d2 y */
class OversamplingFilter
{
public:
    static constexpr int numSections = OversamplingHistory::numSections;

    /** Loads the stored filter of factor index 1, 2 or 3 (2x, 4x, 8x) and its sections; any
        other index loads zeros (a filter that outputs silence). */
    void load (int factorIndex) noexcept;

    /** [audio thread] One sample through the first lane of h. */
    double process (double in, OversamplingHistory& h) const noexcept
    {
        const DoublePair out = run (DoublePair { in, 0.0 }, h);
        return out[0];
    }

    /** [audio thread] One sample of each channel, both lanes of h. */
    void processStereo (double& left, double& right, OversamplingHistory& h) const noexcept
    {
        const DoublePair out = run (DoublePair { left, right }, h);
        left = out[0];
        right = out[1];
    }

    /** [audio thread] n samples of each channel in place through both lanes of h, the states
        held in registers over the block: the same operations per sample as `processStereo`. */
    void processBlockStereo (double* __restrict left, double* __restrict right, int n, OversamplingHistory& h) const noexcept
    {
        OversamplingHistory local = h;
        for (int j = 0; j < n; ++j)
        {
            const DoublePair out = run (DoublePair { left[j], right[j] }, local);
            left[j] = out[0];
            right[j] = out[1];
        }
        h = local;
    }

    /** [audio thread] n samples in place through the first lane of h. */
    void processBlock (double* __restrict samples, int n, OversamplingHistory& h) const noexcept
    {
        OversamplingHistory local = h;
        for (int j = 0; j < n; ++j)
            samples[j] = run (DoublePair { samples[j], 0.0 }, local)[0];
        h = local;
    }

    /** b0 .. b14 of the stored filter, ascending powers of z^-1. */
    const std::array<double, oversamplingTaps>& getNumerator() const noexcept { return numerator; }
    /** a0 .. a14 of the stored filter (a0 = 1 once loaded). */
    const std::array<double, oversamplingTaps>& getDenominator() const noexcept { return denominator; }

    /** One section's normalised coefficients. */
    struct Section
    {
        double c1 = 0.0, c2 = 0.0, d1 = 0.0, d2 = 0.0;
    };
    const std::array<Section, numSections>& getSections() const noexcept { return sections; }
    double getGain() const noexcept { return gain; }

private:
    DoublePair run (DoublePair x, OversamplingHistory& h) const noexcept
    {
        const DoublePair guard = { denormalGuardOffset, denormalGuardOffset };
        x = x * gainPair;
        for (int k = 0; k < numSections; ++k)
        {
            const SpreadSection& c = spread[(std::size_t) k];
            const DoublePair s1 = h.s1[k], s2 = h.s2[k];
            // The guard as in flushDenormal, on the states, so a decaying section lands on exact
            // zero; on the states rather than on y, because the input-to-output path of the
            // cascade lies on the stage's critical path and a guard there adds two additions
            // per section to it.
            const DoublePair y = x + s1;
            h.s1[k] = (((c.c1 * x + s2) - c.d1 * y) - guard) + guard;
            h.s2[k] = ((c.c2 * x - c.d2 * y) - guard) + guard;
            x = y;
        }
        return x;
    }

    /** `gain` and `sections` with each coefficient in both lanes, set with them: the block
        loops multiply by them straight from memory, where a scalar coefficient was loaded and
        copied to the second lane again for every sample (the loops hold more coefficients than
        there are registers). The same products, so the same results. */
    struct SpreadSection
    {
        DoublePair c1, c2, d1, d2;
    };
    void spreadCoefficients() noexcept;

    std::array<double, oversamplingTaps> numerator {};
    std::array<double, oversamplingTaps> denominator {};
    double gain = 0.0;
    std::array<Section, numSections> sections {};
    DoublePair gainPair {};
    std::array<SpreadSection, numSections> spread {};
};
} // namespace dsp
