#pragma once

namespace amps
{
/** The resistance laws of the amplifiers' pots. A pot of total resistance R at control value v
    (0..1) has a lower leg a = R law(v) (wiper to ground) and an upper leg R - a.

    Precision follows the stages' analog prototypes: each power is evaluated in double and rounded
    to single precision, the subtraction of 1 and the scaling are single precision, and only the
    product with R is double. All laws give 0 at 0 and 1 at 1. */
namespace pot
{
    /** A law: control value to the fraction of the pot in its lower leg. */
    using Law = float (*) (float) noexcept;

    /** (81^v - 1) / 80, the scaling done as a multiplication by 0.0125: 0.1 at 0.5. */
    float audioTaper (float v) noexcept;

    /** audioTaper (audioTaper (v)), the inner value a single-precision exponent: 0.0068981 at 0.5. */
    float doubleAudioTaper (float v) noexcept;

    /** (32^v - 1) / 31: 0.150221 at 0.5. */
    float law32 (float v) noexcept;

    /** (16^v - 1) / 15: 0.2 at 0.5. */
    float law16 (float v) noexcept;

    inline float linear (float v) noexcept { return v; }

    struct Legs
    {
        double lower; // a, ohms
        double upper; // R - a, ohms
    };

    /** The legs of a pot of resistance ohms whose law gave lawValue. */
    inline Legs legs (double ohms, float lawValue) noexcept
    {
        const double a = ohms * (double) lawValue;
        return { a, ohms - a };
    }
} // namespace pot
} // namespace amps
