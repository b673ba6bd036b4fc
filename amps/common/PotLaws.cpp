#include "amps/common/PotLaws.h"

#include <cmath>

namespace amps::pot
{
namespace
{
    // The result is narrowed to float before callers subtract 1; moving the cast would change the
    // low bits of the laws.
    float power (double base, float exponent) noexcept { return (float) std::pow (base, (double) exponent); }
} // namespace

float audioTaper (float v) noexcept { return (power (81.0, v) - 1.0f) * 0.0125f; }

float doubleAudioTaper (float v) noexcept { return audioTaper (audioTaper (v)); }

float law32 (float v) noexcept { return (power (32.0, v) - 1.0f) / 31.0f; }

float law16 (float v) noexcept { return (power (16.0, v) - 1.0f) / 15.0f; }
} // namespace amps::pot
