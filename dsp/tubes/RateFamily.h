#pragma once

#include <array>

namespace dsp
{
/** The sample-rate families of the tube and transformer tables.

    A stage runs at the host rate times its oversampling factor; each table exists once per family
    of that effective rate, in the order 44.1, 48, 88.2, 96, 176.4, 192, 352.8 and 384 kHz. */
struct RateFamily
{
    static constexpr int numFamilies = 8;
    static constexpr std::array<float, numFamilies> nominalRates { 44100.0f, 48000.0f, 88200.0f, 96000.0f,
                                                                   176400.0f, 192000.0f, 352800.0f, 384000.0f };

    /** Host rate times the factor 2^index, with the factor capped at 4 above 68100 Hz and at 2
        above 136200 Hz, in single precision. The owner's index is already clamped by the
        oversampling rules (inclusive bounds there, strict here; both agree on the clamped index);
        an index outside 0..3 is taken as the nearest valid one. */
    static float effectiveRate (float sampleRate, int factorIndex) noexcept;

    /** The family of an effective rate: the one whose kilohertz figure equals the rate / 1000
        truncated (44, 48, 88, 96, 176, 192, 352, 384). Any other rate takes the nearest family by
        ratio, so the choice depends on the rate alone, never on the rate used before. A rate that
        is not a positive number takes the 44.1 kHz family. */
    static int familyIndex (float rate) noexcept;
};
} // namespace dsp
