/*
 * Turns knob positions and component values into the s-domain transfer functions of four passive
 * networks, `num` over `den`, index k holding the coefficient of s^k. Each function first splits
 * its pots into leg resistances in ohms, then writes the coefficients out in closed form. No state
 * is kept between calls. `num[0]` is zero in all four, because capacitors block DC on the way to
 * the output.
 */
#include "amps/common/PassiveNetworks.h"

namespace amps
{
AnalogPrototype<3> brightGainPrototype (const BrightGainParts& parts, float lawValue) noexcept
{
    const double r1 = parts.r1, r2 = parts.r2, c1 = parts.c1, c2 = parts.c2, c3 = parts.c3;
    const auto [a, ap] = pot::legs (parts.potOhms, lawValue);
    const double rc = (r1 + r2) * c1 + r1 * c3; // the a term of D1
    AnalogPrototype<3> p;
    p.den[0] = r1 + a + ap;
    p.den[1] = r1 * r2 * c1 + rc * a + (rc + r1 * c2) * ap + c2 * a * ap;
    p.den[2] = r1 * r2 * c1 * c3 * a + r1 * r2 * c1 * (c3 + c2) * ap + rc * c2 * a * ap;
    // Each product here contains c3, so C3 = 0 gives exactly zero, and with num[3] also zero the
    // section can drop to second order without loss.
    p.den[3] = r1 * r2 * c1 * c2 * c3 * a * ap;
    p.num[0] = 0.0;
    p.num[1] = r1 * c1 * a;
    // The bright cap's share vanishes at both ends of the pot: ap = 0 shorts the cap, a = 0
    // grounds the output.
    p.num[2] = r1 * c1 * c2 * a * ap;
    p.num[3] = 0.0;
    return p;
}

AnalogPrototype<1> couplingGainPrototype (const CouplingGainParts& parts, float lawValue) noexcept
{
    const double r1 = parts.r1, r2 = parts.r2, c = parts.c;
    const auto [a, ap] = pot::legs (parts.potOhms, lawValue);
    AnalogPrototype<1> p;
    p.den[0] = r1 + a + ap;
    // a + ap is the whole pot, so the knob moves the level but not the corner frequency. With R2 =
    // 0 the high-frequency gain is a / potOhms.
    p.den[1] = r1 * r2 * c + (r1 + r2) * c * (a + ap);
    p.num[0] = 0.0;
    p.num[1] = r1 * c * a;
    return p;
}

AnalogPrototype<2> masterVolumePrototype (const MasterVolumeParts& parts, float lawValue) noexcept
{
    const double r = parts.r, c1 = parts.inputC, c2 = parts.outputC;
    const auto [a, ap] = pot::legs (parts.potOhms, lawValue);
    AnalogPrototype<2> p;
    p.den[0] = 1.0;
    p.den[1] = r * c2 + (c1 + c2) * a + c1 * ap;
    // Fully up, ap = 0 makes this equal num[2], so the high-frequency gain is 1.
    p.den[2] = r * c1 * c2 * (a + ap) + c1 * c2 * a * ap;
    p.num[0] = 0.0;
    p.num[1] = 0.0;
    p.num[2] = r * c1 * c2 * a;
    return p;
}

AnalogPrototype<3> fourKnobToneStackPrototype (const FourKnobToneStackParts& parts, float low, float high, float mid,
                                               float master) noexcept
{
    constexpr double trebleOhms = 250e3, bassOhms = 500e3, midOhms = 25e3;
    constexpr double c = 22e-9; // C2 = C3
    const double c1 = parts.c1, r4 = parts.r4;
    const auto treble = pot::legs (trebleOhms, pot::linear (high));
    const auto midLegs = pot::legs (midOhms, pot::linear (mid));
    const auto masterLegs = pot::legs (parts.masterOhms, parts.masterLaw (master));
    const double t = treble.lower, tp = treble.upper;
    // Only the lower leg counts, as the bass pot is a variable resistance: low = 0.5 gives 0.1 of
    // 500k, so 50k.
    const double b = pot::legs (bassOhms, pot::audioTaper (low)).lower;
    const double m = midLegs.lower, mp = midLegs.upper;
    const double v = masterLegs.lower;
    const double T = trebleOhms, M = midOhms, V = parts.masterOhms;
    const double S = V + M + b + t;
    const double mb = mp + b; // the mid pot's upper leg in series with the bass pot

    AnalogPrototype<3> p;
    p.den[0] = S;
    p.den[1] = 2.0 * r4 * c * S + c1 * (T * V + tp * (M + b + t)) + c * (t + m) * mb + 2.0 * c * t * m
               + (c + c1) * mb * V + (2.0 * c + c1) * m * V;
    p.den[2] = mb
                   * (c * (c + c1) * m * V + c * c * t * m + c1 * c * (T * V + t * tp + tp * m)
                      + r4 * (c * c + 2.0 * c1 * c) * V + r4 * c * c * (m + t))
               + 2.0 * c1 * c * m * (T * V + t * tp) + 2.0 * r4 * c1 * c * ((m + T) * V + tp * (M + b + t));
    p.den[3] = c1 * c * c * mb * (m * (T * V + t * tp) + r4 * ((m + T) * V + tp * (m + t)));
    p.num[0] = 0.0;
    // v multiplies each nonzero numerator coefficient but no denominator one; there the master pot
    // appears only as its total V.
    p.num[1] = v * (c1 * t + (c + c1) * mb + (2.0 * c + c1) * m);
    p.num[2] = v * (c * (c + c1) * m * mb + c1 * c * T * (mb + 2.0 * m) + 2.0 * r4 * c1 * c * (M + b + t));
    p.num[3] = v * c1 * c * c * (T * m * mb + r4 * (m + t) * mb);

    if (parts.coefficientScale != 1.0)
        for (std::size_t k = 0; k <= 3; ++k)
        {
            p.den[k] *= parts.coefficientScale;
            p.num[k] *= parts.coefficientScale;
        }
    return p;
}
} // namespace amps
