#pragma once

#include "dsp/convolution/RealFft.h"

namespace dsp
{
/** The segment spectra of one impulse response per channel (A and B) for one engine size: P
    spectra per channel in the engine's split layout (`splitLayout` below), each `stride` floats
    apart. Built off the audio thread; the engine only reads them. Storage is sized once for the
    largest FFT size it will hold, so one object serves both rate bands of a module. */
class ConvolverSpectra
{
public:
    /** Split layout of the spectrum of an N-point real signal: the real parts of bins 0..N/2,
        zero padding up to `imagOffset (N)`, then the imaginary parts of bins 0..N/2 and padding
        to `splitStride (N)`. With real and imaginary parts in separate runs every spectrum loop
        is a plain element-wise loop. */
    static int imagOffset (int fftSize) noexcept { return RealFft::alignedStride (fftSize / 2 + 1); }
    static int splitStride (int fftSize) noexcept { return 2 * imagOffset (fftSize); }

    ConvolverSpectra (int numPartitions, int maxFftSize);

    /** [builder thread] Selects the FFT size of the spectra about to be written (at most the size
        given at construction). */
    void setFftSize (int fftSize) noexcept { currentFftSize = fftSize; }
    int getFftSize() const noexcept { return currentFftSize; }
    int getNumPartitions() const noexcept { return numPartitions; }
    int getStride() const noexcept { return stride; }

    float* segment (int channel, int index) noexcept { return storage.get() + offsetOf (channel, index); }
    const float* segment (int channel, int index) const noexcept { return storage.get() + offsetOf (channel, index); }

    void clear() noexcept { storage.clear(); }

private:
    int offsetOf (int channel, int index) const noexcept { return (channel * numPartitions + index) * stride; }

    int numPartitions;
    int currentFftSize;
    int stride;
    AlignedFloats storage;
};
} // namespace dsp
