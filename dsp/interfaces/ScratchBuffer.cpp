/*
 * Grows the buffer on demand and keeps a larger one when no reallocation is asked for.
 */
#include "dsp/interfaces/ScratchBuffer.h"

#include <algorithm>

namespace dsp
{
void ScratchBuffer::allocate (int numSamples, bool reallocate)
{
    numSamples = std::max (numSamples, 0);
    if (reallocate || numSamples > size)
    {
        samples = numSamples > 0 ? std::make_unique<float[]> ((size_t) numSamples) : nullptr;
        size = numSamples;
    }
    // With capacity 512 and a request for 256, floats 256 to 511 keep their old content.
    std::fill_n (samples.get(), numSamples, 0.0f);
}
} // namespace dsp
