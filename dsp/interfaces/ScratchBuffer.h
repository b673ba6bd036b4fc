#pragma once

#include <cstddef>
#include <memory>

namespace dsp
{
/** A float buffer that knows its own capacity, so a caller's wrong "reallocate" flag can never
    make it overflow. Allocation happens only in `allocate`, which runs at prepare time. */
class ScratchBuffer
{
public:
    /** [control thread] Reallocates when asked to or when numSamples exceeds the capacity, then
        zeroes the first numSamples floats. */
    void allocate (int numSamples, bool reallocate);

    float* data() noexcept { return samples.get(); }
    const float* data() const noexcept { return samples.get(); }
    int capacity() const noexcept { return size; }

private:
    std::unique_ptr<float[]> samples;
    int size = 0;
};
} // namespace dsp
