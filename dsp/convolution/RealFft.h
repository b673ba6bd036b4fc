#pragma once

#include <cstddef>

/*  A real FFT of a fixed power-of-two size in single precision, on FFTW3.

    Spectrum layout: the N/2 + 1 bins of an N-point real signal as interleaved complex values
    (re0, im0, re1, im1, ..., reN/2, imN/2), N + 2 floats; the imaginary parts of bins 0 and N/2
    are zero. The forward transform uses e^(-j 2 pi k n / N); the inverse is not normalised
    (a forward and an inverse transform return N times the signal). Spectra never leave the
    convolution code, so their layout is its own business.

    Plans are made with FFTW_ESTIMATE (no measuring, deterministic, quick) when an object is
    constructed, under one process-wide mutex (FFTW's planner is not thread-safe), and shared by
    every object of the same size for the life of the process. Executing a plan is thread-safe in
    FFTW, so the audio thread and a builder thread may transform at once with the same plans, each
    on its own arrays. All arrays handed to forward/inverse come from `allocateAligned`: the plans
    were made on arrays of that alignment, which the new-array execute functions require. */

namespace dsp
{
class RealFft
{
public:
    /** [control thread] Looks up or creates the shared plans for `size` points. */
    explicit RealFft (int size);

    int getSize() const noexcept { return size; }
    int getSpectrumFloats() const noexcept { return size + 2; }

    /** [any thread] `input` (size floats) to `spectrum` (size + 2 floats); input is preserved. */
    void forward (const float* input, float* spectrum) const noexcept;

    /** [any thread] `spectrum` to `output` (size floats), N times the signal; the spectrum is
        used as work space and left undefined. */
    void inverseUnscaled (float* spectrum, float* output) const noexcept;

    /** Alignment of every array the transforms touch, in bytes (a cache line; FFTW asks for 16
        or 32 for its SIMD code). */
    static constexpr std::size_t alignmentBytes = 64;

    /** [control thread] `count` floats aligned to `alignmentBytes`, zeroed; free with `freeAligned`. */
    static float* allocateAligned (std::size_t count);
    static void freeAligned (float* p) noexcept;

    /** Number of floats by which consecutive aligned spectra are spaced (size + 2, rounded up to
        whole alignment blocks, so that every spectrum of an array keeps the plans' alignment). */
    static int alignedStride (int floats) noexcept;

private:
    int size;
    void* forwardPlan;
    void* inversePlan;
};

/** Owning aligned float array; sized once off the audio thread. */
class AlignedFloats
{
public:
    AlignedFloats() = default;
    explicit AlignedFloats (std::size_t count) : data (RealFft::allocateAligned (count)), length (count) {}
    ~AlignedFloats() { RealFft::freeAligned (data); }

    AlignedFloats (AlignedFloats&& other) noexcept : data (other.data), length (other.length)
    {
        other.data = nullptr;
        other.length = 0;
    }
    AlignedFloats& operator= (AlignedFloats&& other) noexcept
    {
        if (this != &other)
        {
            RealFft::freeAligned (data);
            data = other.data;
            length = other.length;
            other.data = nullptr;
            other.length = 0;
        }
        return *this;
    }
    AlignedFloats (const AlignedFloats&) = delete;
    AlignedFloats& operator= (const AlignedFloats&) = delete;

    float* get() noexcept { return data; }
    const float* get() const noexcept { return data; }
    std::size_t size() const noexcept { return length; }
    float& operator[] (std::size_t i) noexcept { return data[i]; }
    const float& operator[] (std::size_t i) const noexcept { return data[i]; }

    void clear() noexcept;

private:
    float* data = nullptr;
    std::size_t length = 0;
};
} // namespace dsp
