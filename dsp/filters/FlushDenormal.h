#pragma once

namespace dsp
{
/** Offset of the denormal guard. Adding and removing it quantises any value far below it to a
    multiple of its last bit (about 1.5e-36), so a decaying recursive state lands on exact zero
    instead of crawling through subnormal numbers, which cost tens of cycles each on x86.
    Needs -ffp-contract=off and no -ffast-math, or the two operations fold away. */
constexpr double denormalGuardOffset = 1e-20;

/** y = (y - 1e-20) + 1e-20: the guard after every recursive output sample. */
inline double flushDenormal (double y) noexcept
{
    return (y - denormalGuardOffset) + denormalGuardOffset;
}
} // namespace dsp
