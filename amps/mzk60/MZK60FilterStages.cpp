#include "amps/mzk60/MZK60FilterStages.h"

#include "amps/common/PotLaws.h"

namespace amps
{
namespace
{
    // Gain pots of both channels: 250 kΩ, audio taper; plate-side coupling R1 = 470 kΩ.
    constexpr double gainPotOhms = 250e3;
    constexpr double gainR1 = 470e3;
} // namespace

//==================================================================================================

AnalogPrototype<2> MZK60Ch1GainStage::prototype (float gain) noexcept
{
    constexpr double r1 = gainR1, c1 = 4.7e-9, c2 = 100e-12;
    const auto legs = pot::legs (gainPotOhms, pot::audioTaper (gain));
    const double a = legs.lower, ap = legs.upper;

    AnalogPrototype<2> p;
    p.den[0] = r1 + a + ap;
    p.den[1] = r1 * c1 * (a + ap) + r1 * c2 * ap + c2 * a * ap;
    p.den[2] = r1 * c1 * c2 * a * ap;
    p.num[0] = 0.0;
    p.num[1] = r1 * c1 * a;
    p.num[2] = r1 * c1 * c2 * a * ap;
    return p;
}

//==================================================================================================

AnalogPrototype<1> MZK60Ch2GainStage::prototype (float gain) noexcept
{
    constexpr double r1 = gainR1, c = 2.2e-9;
    const auto legs = pot::legs (gainPotOhms, pot::audioTaper (gain));
    const double a = legs.lower, ap = legs.upper;

    AnalogPrototype<1> p;
    p.den[0] = r1 + a + ap;
    p.den[1] = r1 * c * (a + ap);
    p.num[0] = 0.0;
    p.num[1] = r1 * c * a;
    return p;
}

//==================================================================================================

AnalogPrototype<2> MZK60MasterStage::prototype (float master) noexcept
{
    constexpr double potOhms = 1e6, r = 100e3, c1 = 100e-9, c2 = 100e-9;
    const auto legs = pot::legs (potOhms, pot::audioTaper (master));
    const double a = legs.lower, ap = legs.upper;

    AnalogPrototype<2> p;
    p.den[0] = 1.0;
    p.den[1] = r * c1 + (c1 + c2) * a + c2 * ap;
    p.den[2] = r * c1 * c2 * (a + ap) + c1 * c2 * a * ap;
    p.num[0] = 0.0;
    p.num[1] = 0.0;
    p.num[2] = r * c1 * c2 * a;
    return p;
}

//==================================================================================================

AnalogPrototype<3> mzk60ToneStackPrototype (double c1, double r4, float low, float mid, float high) noexcept
{
    constexpr double trebleOhms = 250e3, bassOhms = 250e3, midOhms = 25e3, c = 22e-9;
    const double T = trebleOhms;
    const double t = trebleOhms * (double) pot::linear (high); // wiper to node B
    const double b = bassOhms * (double) pot::audioTaper (low);
    const double m = midOhms * (double) pot::linear (mid);

    const double r = c1 * c * b * m + c * c * b * m + c1 * c * T * (b + 2.0 * m) + 2.0 * r4 * c1 * c * (b + m);

    AnalogPrototype<3> p;
    p.den[0] = 1.0;
    p.den[1] = c1 * (T + b + m) + c * (b + 2.0 * m) + 2.0 * r4 * c;
    p.den[2] = r4 * c * c * b + r + 2.0 * r4 * c1 * c * T;
    p.den[3] = c1 * c * c * T * b * m + r4 * c1 * c * c * b * (T + m);
    p.num[0] = 0.0;
    p.num[1] = c1 * (t + b + m) + c * (b + 2.0 * m);
    p.num[2] = 2.0 * r4 * c1 * c * t + r;
    p.num[3] = c1 * c * c * T * b * m + r4 * c1 * c * c * b * (t + m);
    return p;
}
} // namespace amps
