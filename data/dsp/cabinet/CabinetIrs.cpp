#include "data/dsp/cabinet/CabinetIrs.h"

#include <cstddef>

extern "C" const unsigned char cabinetIrs_begin[];
extern "C" const unsigned char cabinetIrs_end[];

namespace dsp::cabinet_irs
{
namespace
{
    constexpr std::size_t expectedBytes = sizeof (float) * (std::size_t) numSets * (std::size_t) numSamplesPerSet;
} // namespace

const float* setData (int setIndex) noexcept
{
    // The blob is 64-byte aligned by the embedding and holds little-endian float32, the host's own format.
    if (setIndex < 0 || setIndex >= numSets || (std::size_t) (cabinetIrs_end - cabinetIrs_begin) != expectedBytes)
        return nullptr;
    return reinterpret_cast<const float*> (cabinetIrs_begin) + (std::size_t) setIndex * numSamplesPerSet;
}
} // namespace dsp::cabinet_irs
