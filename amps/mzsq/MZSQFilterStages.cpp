/*
 * Turns knob positions into the coefficients of analogue transfer functions, with num[k] and
 * den[k] belonging to the k-th power of s. Each function splits its pots into a lower and an upper
 * leg and writes out the solved network, so component values and pot legs are its only inputs. The
 * stage classes at the end pick the taper for their knob; the tone stack gets its master taper
 * from its parts.
 */
#include "amps/mzsq/MZSQFilterStages.h"

#include "amps/common/PotLaws.h"

namespace amps
{
namespace mzsq
{
    namespace
    {
        // Both gain pots and the master pot: 1 MΩ.
        constexpr double potOhms = 1e6;
        constexpr double trebleOhms = 250e3;
        constexpr double bassOhms = 500e3;
        constexpr double midOhms = 25e3;
        constexpr double toneC = 22e-9; // C2 = C3
    } // namespace

    const ToneStackParts ch1ToneStack { 470e-12, 22e3, 500e3, &pot::doubleAudioTaper };
    const ToneStackParts ch2ToneStack { 560e-12, 22e3, 500e3, &pot::audioTaper };

    // The knobs come in the order low, high, mid, master; all are floats, so a swapped pair
    // compiles unnoticed.
    AnalogPrototype<3> toneStackPrototype (const ToneStackParts& parts, float low, float high, float mid,
                                           float master) noexcept
    {
        const double c1 = parts.c1, r4 = parts.r4, c = toneC;
        const auto treble = pot::legs (trebleOhms, pot::linear (high));
        const auto midLegs = pot::legs (midOhms, pot::linear (mid));
        const auto masterLegs = pot::legs (parts.masterOhms, parts.masterLaw (master));
        const double t = treble.lower, tp = treble.upper;
        // Only the lower leg enters the equations: the bass pot works as a variable resistor, not
        // as a divider.
        const double b = pot::legs (bassOhms, pot::audioTaper (low)).lower;
        const double m = midLegs.lower, mp = midLegs.upper;
        const double v = masterLegs.lower;
        const double T = trebleOhms, M = midOhms, V = parts.masterOhms;
        const double S = V + M + b + t;
        const double mb = mp + b; // the mid pot's upper leg in series with the bass pot

        AnalogPrototype<3> p;
        // Never below V + M, 525 kΩ with either channel's parts, so the DC denominator stays clear
        // of zero.
        p.den[0] = S;
        p.den[1] = 2.0 * r4 * c * S + c1 * (T * V + tp * (M + b + t)) + c * (t + m) * mb + 2.0 * c * t * m
                   + (c + c1) * mb * V + (2.0 * c + c1) * m * V;
        p.den[2] = mb
                       * (c * (c + c1) * m * V + c * c * t * m + c1 * c * (T * V + t * tp + tp * m)
                          + r4 * (c * c + 2.0 * c1 * c) * V + r4 * c * c * (m + t))
                   + 2.0 * c1 * c * m * (T * V + t * tp) + 2.0 * r4 * c1 * c * ((m + T) * V + tp * (M + b + t));
        // The cubic terms of den and num both carry mb, so at mb = 0 they vanish together and the
        // response drops to second order.
        p.den[3] = c1 * c * c * mb * (m * (T * V + t * tp) + r4 * ((m + T) * V + tp * (m + t)));
        p.num[0] = 0.0;
        // The master's lower leg v scales the whole numerator and is absent from den, so this knob
        // changes the level but moves no pole.
        p.num[1] = v * (c1 * t + (c + c1) * mb + (2.0 * c + c1) * m);
        p.num[2] = v * (c * (c + c1) * m * mb + c1 * c * T * (mb + 2.0 * m) + 2.0 * r4 * c1 * c * (M + b + t));
        p.num[3] = v * c1 * c * c * (T * m * mb + r4 * (m + t) * mb);

        // Scaling both polynomials alike leaves their ratio, and so the response, unchanged.
        if (parts.coefficientScale != 1.0)
            for (int k = 0; k <= 3; ++k)
            {
                p.den[(std::size_t) k] *= parts.coefficientScale;
                p.num[(std::size_t) k] *= parts.coefficientScale;
            }
        return p;
    }

    AnalogPrototype<1> couplingGainPrototype (float lawValue) noexcept
    {
        constexpr double r1 = 470e3, r2 = 220e3, cc = 2.2e-9;
        const auto legs = pot::legs (potOhms, lawValue);
        const double a = legs.lower, ap = legs.upper;
        AnalogPrototype<1> p;
        p.den[0] = r1 + a + ap;
        p.den[1] = r1 * r2 * cc + (r1 + r2) * cc * (a + ap);
        p.num[0] = 0.0;
        // With legs adding up to 1 MΩ the corner stays near 134 Hz at every setting; fully up, the
        // gain far above it is 470e3 * 1e6 / 7.934e11, about 0.59.
        p.num[1] = r1 * cc * a;
        return p;
    }

    AnalogPrototype<2> masterVolumePrototype (float lawValue) noexcept
    {
        constexpr double r = 220e3, c1 = 100e-9, c2 = 100e-9;
        const auto legs = pot::legs (potOhms, lawValue);
        const double a = legs.lower, ap = legs.upper;
        AnalogPrototype<2> p;
        p.den[0] = 1.0;
        p.den[1] = r * c2 + (c1 + c2) * a + c1 * ap;
        p.den[2] = r * c1 * c2 * (a + ap) + c1 * c2 * a * ap;
        p.num[0] = 0.0;
        p.num[1] = 0.0;
        // Only the s² term is present, a second-order high-pass. Far above its corners a full pot
        // gives 1, while equal 500 kΩ legs give 1.1e11 / 4.7e11, about 0.23, because the lower leg
        // also loads r.
        p.num[2] = r * c1 * c2 * a;
        return p;
    }
} // namespace mzsq

//==================================================================================================

AnalogPrototype<2> MZSQGainStage1::prototype (float gain) noexcept
{
    constexpr double r1 = 470e3, r2 = 220e3, c1 = 1e-9, c2 = 100e-12;
    const auto legs = pot::legs (1e6, pot::law32 (gain));
    const double a = legs.lower, ap = legs.upper;
    AnalogPrototype<2> p;
    p.den[0] = r1 + a + ap;
    p.den[1] = r1 * r2 * c1 + (r1 + r2) * c1 * a + ((r1 + r2) * c1 + r1 * c2) * ap + c2 * a * ap;
    p.den[2] = r1 * r2 * c1 * c2 * ap + (r1 + r2) * c1 * c2 * a * ap;
    p.num[0] = 0.0;
    p.num[1] = r1 * c1 * a;
    // At high frequencies c2 bypasses the upper leg: ap cancels from num[2] / den[2], leaving the
    // gain as if ap were 0. With ap = 0 both terms vanish and the stage is first order.
    p.num[2] = r1 * c1 * c2 * a * ap;
    return p;
}

//==================================================================================================

AnalogPrototype<1> MZSQGainStage2::prototype (float gain) noexcept
{
    return mzsq::couplingGainPrototype (pot::law32 (gain));
}

//==================================================================================================

AnalogPrototype<2> MZSQMasterStage::prototype (float master) noexcept
{
    return mzsq::masterVolumePrototype (pot::audioTaper (master));
}
} // namespace amps
