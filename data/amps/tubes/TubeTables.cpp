#include "data/amps/tubes/TubeTables.h"

// Symbols of the .incbin blob (cmake/EmbedBlob.cmake); .balign 64 makes the
// start suitably aligned for float reads.
extern "C" const unsigned char tubeTableBlob_begin[];
extern "C" const unsigned char tubeTableBlob_end[];

namespace amps::tubetables
{

const float* blob() noexcept
{
    return reinterpret_cast<const float*> (tubeTableBlob_begin);
}

std::size_t blobSize() noexcept
{
    return std::size_t (tubeTableBlob_end - tubeTableBlob_begin) / sizeof (float);
}

} // namespace amps::tubetables
