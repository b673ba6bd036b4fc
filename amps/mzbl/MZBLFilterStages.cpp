#include "amps/mzbl/MZBLFilterStages.h"

#include "amps/common/PotLaws.h"

#include <cmath>

namespace amps
{
namespace mzbl
{
    float masterLaw (float v) noexcept
    {
        // The base is the single-precision 5.445 widened to double, as are its scale's steps.
        const float w = ((float) std::pow ((double) 5.445f, (double) v) - 1.0f) / 4.445f;
        return pot::law32 (w);
    }

    const mzsq::ToneStackParts ch1ToneStack { 235e-12, 47e3, 1e6, &pot::doubleAudioTaper, 940e-12 };
    const mzsq::ToneStackParts ch2ToneStack { 560e-12, 39e3, 500e3, &pot::audioTaper };
} // namespace mzbl

//==================================================================================================

AnalogPrototype<3> MZBLGainStage1::prototype (float gain) noexcept
{
    constexpr double r = 220e3, c1 = 1e-9, c2 = 100e-12, c3 = 470e-12;
    const auto legs = pot::legs (1e6, pot::law16 (gain));
    const double a = legs.lower, ap = legs.upper;
    AnalogPrototype<3> p;
    p.den[0] = r + a + ap;
    p.den[1] = r * r * c1 + (2.0 * r * c1 + r * c3) * a + (2.0 * r * c1 + r * c3 + r * c2) * ap + c2 * a * ap;
    p.den[2] = r * r * c1 * c3 * a + r * r * c1 * (c3 + c2) * ap + (2.0 * r * c1 + r * c3) * c2 * a * ap;
    p.den[3] = r * r * c1 * c2 * c3 * a * ap;
    p.num[0] = 0.0;
    p.num[1] = r * c1 * a;
    p.num[2] = r * c1 * c2 * a * ap;
    p.num[3] = 0.0;
    return p;
}

//==================================================================================================

AnalogPrototype<1> MZBLGainStage2::prototype (float gain) noexcept
{
    return mzsq::couplingGainPrototype (pot::law16 (gain));
}

//==================================================================================================

AnalogPrototype<2> MZBLMasterStage::prototype (float master) noexcept
{
    return mzsq::masterVolumePrototype (mzbl::masterLaw (master));
}
} // namespace amps
