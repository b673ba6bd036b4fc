#include "amps/mzbl/MZBLFilterStages.h"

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
} // namespace mzbl
} // namespace amps
