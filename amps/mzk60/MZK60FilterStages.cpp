#include "amps/mzk60/MZK60FilterStages.h"

#include "amps/common/PotLaws.h"

#include <cmath>

namespace amps
{
AnalogPrototype<2> MZK60Ch1GainStage::prototype (float gain) noexcept
{
    // The 250 kΩ audio-taper pot; R1 = 470 kΩ as in channel 2.
    constexpr double r1 = 470e3, c1 = 4.7e-9, c2 = 100e-12;
    const auto legs = pot::legs (250e3, pot::audioTaper (gain));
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

AnalogPrototype<2> MZK60Ch1GainStage::prototypeForRate (float gain, double rate) noexcept
{
    auto p = prototype (gain);
    const double d0 = p.den[0], d1 = p.den[1], d2 = p.den[2];
    const double discriminant = d1 * d1 - 4.0 * d0 * d2;
    if (d2 <= 0.0 || discriminant < 0.0 || ! (rate > 0.0))
        return p; // first order at the ends of the pot: no upper pole
    // den = d2 (s + p1) (s + p2), both poles real (an RC network), p2 the upper one.
    const double upper = (d1 + std::sqrt (discriminant)) / (2.0 * d2);
    const double lower = d0 / (d2 * upper);
    const double nyquist = M_PI * rate; // rad/s
    if (upper <= nyquist)
        return p;
    // d2 (s + p1) (s + p2) becomes d2 (p2 / nyquist) (s + p1) (s + nyquist): the same value at
    // s = 0 and nearly the same below the new pole.
    const double scale = upper / nyquist;
    p.den[1] = d2 * scale * (lower + nyquist);
    p.den[2] = d2 * scale;
    // Near the top of the pot the shelf's zero lies beyond the Nyquist frequency too; it comes
    // down with the pole (they then cancel: the network is flat up to there), in the same way:
    // num = n2 s (s + z) becomes n2 (z / nyquist) s (s + nyquist), whose s coefficient n2 z = n1
    // stays.
    const double zero = p.num[1] / p.num[2];
    if (zero > nyquist)
        p.num[2] = p.num[1] / nyquist;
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
