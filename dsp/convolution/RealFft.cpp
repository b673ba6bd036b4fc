#include "dsp/convolution/RealFft.h"

#include <fftw3.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

namespace dsp
{
namespace
{
    /** The process-wide plan table: one forward and one inverse plan per power-of-two size. Plans
        live until the process ends (a few kilobytes each), so no object ever waits for another
        to release one. */
    struct PlanTable
    {
        static constexpr int maxLog2Size = 24;

        std::mutex plannerMutex;
        std::array<fftwf_plan, maxLog2Size + 1> forward {};
        std::array<fftwf_plan, maxLog2Size + 1> inverse {};
    };

    PlanTable& planTable()
    {
        // Created once and never destroyed: the plans stay reachable and valid for objects
        // destroyed during static destruction.
        static PlanTable* table = new PlanTable();
        return *table;
    }

    int log2Of (int size)
    {
        int n = 0;
        while ((1 << n) < size)
            ++n;
        return n;
    }
} // namespace

RealFft::RealFft (int fftSize) : size (fftSize)
{
    auto& table = planTable();
    const int index = log2Of (size);
    std::lock_guard<std::mutex> lock (table.plannerMutex);

    if (table.forward[(size_t) index] == nullptr)
    {
        // FFTW_ESTIMATE leaves the arrays untouched; they only give the plans their alignment.
        float* time = allocateAligned ((size_t) size);
        float* spectrum = allocateAligned ((size_t) size + 2);
        auto* bins = reinterpret_cast<fftwf_complex*> (spectrum);
        table.forward[(size_t) index] = fftwf_plan_dft_r2c_1d (size, time, bins, FFTW_ESTIMATE);
        // The inverse may overwrite its input spectrum, which the engine recomputes every block.
        table.inverse[(size_t) index] = fftwf_plan_dft_c2r_1d (size, bins, time, FFTW_ESTIMATE | FFTW_DESTROY_INPUT);
        freeAligned (time);
        freeAligned (spectrum);
    }

    forwardPlan = table.forward[(size_t) index];
    inversePlan = table.inverse[(size_t) index];
}

void RealFft::forward (const float* input, float* spectrum) const noexcept
{
    // r2c with new arrays preserves its input; FFTW's signature is not const-correct.
    fftwf_execute_dft_r2c (static_cast<fftwf_plan> (forwardPlan), const_cast<float*> (input),
                           reinterpret_cast<fftwf_complex*> (spectrum));
}

void RealFft::inverseUnscaled (float* spectrum, float* output) const noexcept
{
    fftwf_execute_dft_c2r (static_cast<fftwf_plan> (inversePlan), reinterpret_cast<fftwf_complex*> (spectrum), output);
}

float* RealFft::allocateAligned (std::size_t count)
{
    const std::size_t bytes = ((count * sizeof (float) + alignmentBytes - 1) / alignmentBytes) * alignmentBytes;
    void* p = std::aligned_alloc (alignmentBytes, bytes == 0 ? alignmentBytes : bytes);
    if (p == nullptr)
        throw std::bad_alloc();
    std::memset (p, 0, bytes == 0 ? alignmentBytes : bytes);
    return static_cast<float*> (p);
}

void RealFft::freeAligned (float* p) noexcept { std::free (p); }

int RealFft::alignedStride (int floats) noexcept
{
    constexpr int block = (int) (alignmentBytes / sizeof (float));
    return ((floats + block - 1) / block) * block;
}

void AlignedFloats::clear() noexcept
{
    if (data != nullptr)
        std::memset (data, 0, length * sizeof (float));
}
} // namespace dsp
