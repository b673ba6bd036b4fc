/*
 * Designs a low-pass coefficient set for every pairing of rate band and cut-off mode, and hands
 * the matching one to a filter. The table is filled on the first lookup and only read afterwards,
 * so all filter instances share it. The setters merely store rate and mode; a change takes effect
 * at the next design, which copies the chosen set into the filter's own arrays and leaves the
 * histories alone.
 */
#include "dsp/resampling/AntiAliasLowpass6.h"

#include <cmath>
#include <complex>

namespace dsp
{
namespace
{
    constexpr int numBands = 9;
    constexpr int numModes = 3;

    // Upper edge of each band (the last is open) and its nominal design rate.
    constexpr std::array<float, numBands - 1> bandUpperEdges { 23025.0f, 34050.0f, 46000.0f, 68000.0f,
                                                               92000.0f, 136000.0f, 184200.0f, 272400.0f };
    constexpr std::array<double, numBands> designRates { 22050.0, 32000.0, 44100.0, 48000.0, 88200.0,
                                                         96000.0, 176400.0, 192000.0, 384000.0 };
    // The two lowest bands cannot hold the higher cut-offs and use one for every mode.
    constexpr std::array<double, numModes> modeCutoffs { 10000.0, 15000.0, 20000.0 };
    constexpr double cutoff22050 = 10000.0;
    constexpr double cutoff32000 = 13333.33;

    AntiAliasCoefficientSet designButterworth6 (double rate, double cutoff)
    {
        // Prewarped analog cut-off, so that the digital -3 dB point falls exactly at `cutoff`.
        const double wc = 2.0 * rate * std::tan (M_PI * cutoff / rate);
        // Denominator prod (1 - z_k z^-1) with z_k = (2F + p_k) / (2F - p_k).
        std::array<std::complex<double>, 7> a {};
        a[0] = 1.0;
        for (int k = 0; k < 6; ++k)
        {
            // The angles run from 105 to 255 degrees, so with a positive wc all poles lie in the
            // left half-plane and every z falls inside the unit circle.
            const auto pole = wc * std::polar (1.0, M_PI * (2.0 * k + 7.0) / 12.0);
            const auto z = (2.0 * rate + pole) / (2.0 * rate - pole);
            // Multiplies the polynomial by one more factor in place. Going downwards keeps a[i -
            // 1] at its old value until it has been used.
            for (int i = k + 1; i > 0; --i)
                a[(size_t) i] -= z * a[(size_t) i - 1];
        }

        AntiAliasCoefficientSet set {};
        set.designRate = rate;
        set.cutoffHz = cutoff;
        // The poles come in conjugate pairs, so the imaginary parts cancel and the real parts
        // carry the whole polynomial. Their sum is the denominator at DC (z = 1).
        double sum = 0.0;
        for (const auto& ak : a)
            sum += ak.real();
        const double gain = sum / 64.0; // numerator (1 + z^-1)^6 is 64 at DC
        constexpr std::array<double, 7> binomial { 1.0, 6.0, 15.0, 20.0, 15.0, 6.0, 1.0 };
        for (size_t i = 0; i < 7; ++i)
            set.b[i] = gain * binomial[i];
        // Stored with the sign flipped so that the filter step can add its feedback terms; a[0] is
        // 1 and is left out.
        for (size_t i = 0; i < 6; ++i)
            set.c[i] = -a[i + 1].real();
        return set;
    }

    struct CoefficientTable
    {
        CoefficientTable()
        {
            for (int band = 0; band < numBands; ++band)
                for (int m = 0; m < numModes; ++m)
                {
                    // A cut-off must stay below half the design rate: 15000 Hz at 22050 would make
                    // the tangent negative and move the poles outside the unit circle.
                    const double cutoff = band == 0 ? cutoff22050 : band == 1 ? cutoff32000
                                                                              : modeCutoffs[(size_t) m];
                    sets[(size_t) band][(size_t) m] = designButterworth6 (designRates[(size_t) band], cutoff);
                }
        }
        std::array<std::array<AntiAliasCoefficientSet, numModes>, numBands> sets {};
    };

    // An edge belongs to the band above it: 44100 gives band 2, 46000 gives band 3. Rates from
    // 272400 up stop at band 8, and a NaN rate fails the comparison and gives band 0.
    int bandOf (float rate)
    {
        int band = 0;
        while (band < numBands - 1 && rate >= bandUpperEdges[(size_t) band])
            ++band;
        return band;
    }
} // namespace

const AntiAliasCoefficientSet& antiAliasCoefficientsFor (float sampleRate, int mode)
{
    static const CoefficientTable table; // designed once per process, on first use
    const int m = mode == 1 ? 0 : mode == 2 ? 1
                                            : 2;
    return table.sets[(size_t) bandOf (sampleRate)][(size_t) m];
}

template <typename Sample>
void BasicAntiAliasLowpass6<Sample>::setMode (float value) noexcept
{
    // Values outside 0 to 1 may give a mode outside 1 to 3, for example -0.5 gives 0; the lookup
    // treats those as 20 kHz.
    const float t = 2.0f * value + 1.0f;
    const float whole = std::floor (t);
    mode = (int) whole + ((t - whole) >= 0.5f ? 1 : 0);
}

template <typename Sample>
void BasicAntiAliasLowpass6<Sample>::design()
{
    const auto& set = antiAliasCoefficientsFor (sampleRate, mode);
    for (size_t i = 0; i < 7; ++i)
        coefficientsB[i] = (Sample) set.b[i];
    for (size_t i = 0; i < 6; ++i)
        coefficientsC[i] = (Sample) set.c[i];
}

// The header declares these two instantiations extern, and the member definitions above are
// visible only here, so another sample type needs its own line.
template class BasicAntiAliasLowpass6<float>;
template class BasicAntiAliasLowpass6<double>;
} // namespace dsp
