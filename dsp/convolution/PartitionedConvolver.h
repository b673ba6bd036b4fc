#pragma once

#include "dsp/convolution/ConvolverSpectra.h"
#include "dsp/convolution/RealFft.h"

#include <array>

/*  Uniformly partitioned FFT convolution, one sample in and one out per call.

    The impulse response is cut into P segments of N/2 samples, each held as an N-point spectrum.
    Every N/2 input samples the gathered block (zero-padded to N) is transformed once and
    multiplied with each segment spectrum; the sum of the products of the last P blocks, inverse
    transformed, is overlap-added into the output. Latency is N/2 samples:

        y[n] = sum over m = 0 .. P*N/2 - 1 of ir[offset + m] * x[n - N/2 - m]

    Triangular product ring: the product of block b with segment s is written to slot
    (b + s(s+3)/2) mod R and read back s blocks later as term s of the sum at read offset
    s(s+1)/2. Every slot read was written exactly s blocks before and not since, so the sum needs
    no clearing or accumulation of slots. R must exceed the largest write offset (27 for P = 7).

    Two impulse-response channels, A and B, share one set of counters: the mono call uses A, the
    stereo call A on the first and B on the second channel. N and R are powers of two, N >= 8.

    FFT and spectrum layout: FFTW's r2c/c2r through `RealFft`; each spectrum is converted once
    per block to split runs of real and imaginary parts (`ConvolverSpectra`), so the P products
    and the P-term sum are plain element-wise loops. One engine block (P = 7), measured in
    bench/ConvolutionBench on a 2.6 GHz x86-64 with the SSE2 build, N = 128 / 1024 / 2048:
    this engine 1.0 / 6.8 / 12.3 us; FFTW r2c with interleaved products 0.9 / 7.2 / 13.7 us;
    FFTW's halfcomplex r2r (the packed N-float real layout) 1.3 / 14.4 / 30.2 us; FFTW's
    split-array transforms 1.1 / 8.8 / 17.7 us; KissFFT 1.7 / 19.7 / 33.7 us.

    Threads: the constructor, `reset` and the load functions run off the audio thread; the
    process calls, `commitIr`, `useSpectra` and `copyStateAToB` on the audio thread. The spectra
    in use are either the engine's own (`commitIr` copies the staged ones over them) or an
    external `ConvolverSpectra` published by the owner (`useSpectra`), which lets a module swap a
    whole response by pointer instead of copying it on the audio thread. */

namespace dsp
{
class PartitionedConvolver
{
public:
    PartitionedConvolver (int numPartitions, int fftSize, int ringSize);
    ~PartitionedConvolver() = default;

    PartitionedConvolver (const PartitionedConvolver&) = delete;
    PartitionedConvolver& operator= (const PartitionedConvolver&) = delete;

    int getNumPartitions() const noexcept { return numPartitions; }
    int getFftSize() const noexcept { return fftSize; }
    /** Samples of impulse response the engine covers: P * N/2. */
    int getResponseLength() const noexcept { return numPartitions * segmentLength; }

    /** [control thread] Zeroes every array, staged and own spectra included, and puts the own
        spectra back in use: silence until a load and a commit. */
    void reset() noexcept;

    /** [audio thread, or control thread with processing stopped] Zeroes the signal state only
        (input, output and product ring of both channels, counters); the response stays. */
    void clearState() noexcept;

    /** [builder thread] Stages the P segments of ir[offset ...] for channel A or B; the caller
        guarantees offset + P * N/2 readable samples. No effect on processing until `commitIr`. */
    void loadIrA (const float* ir, int offset);
    void loadIrB (const float* ir, int offset);

    /** [audio thread] Copies the staged spectra of both channels over the own ones and uses them. */
    void commitIr() noexcept;

    /** [builder thread] Transforms the P segments of ir[offset ...] into `target`'s channel
        (0 = A, 1 = B) for this engine's FFT size. Callers on several threads must be serialised
        (the engine's load buffer is shared). */
    void loadSpectra (ConvolverSpectra& target, int channel, const float* ir, int offset);

    /** [audio thread] Processes with `spectra` from the next block on, or with silence for
        nullptr; `spectra` must have been built for this engine's size and stay unchanged while in
        use. */
    void useSpectra (const ConvolverSpectra* spectra) noexcept { responseInUse = spectra; }

    /** [audio thread] Channel B takes over a copy of channel A's signal state, for a switch from
        mono to stereo where the second channel was a copy of the first. */
    void copyStateAToB() noexcept;

    /** [audio thread] Channel A, in place. */
    inline void processSample (float& sample) noexcept
    {
        if (outputPos > lastOutputIndex)
            outputPos = 0;
        if (inputCount > lastInputIndex)
            processBlock (1);
        channels[0].input[(size_t) inputCount] = sample;
        ++inputCount;
        sample = channels[0].output[(size_t) outputPos];
        ++outputPos;
    }

    /** [audio thread] Channel A over n samples: the same as n calls of `processSample`, with the
        gathering and the output copied per run up to the next block. `input` may equal `output`. */
    void processMono (const float* input, float* output, int numSamples) noexcept;

    /** [audio thread] Channels A and B over n samples: n calls of `processSampleStereo`. */
    void processStereo (const float* inputA, const float* inputB, float* outputA, float* outputB, int numSamples) noexcept;

    /** [audio thread] Channel A on `first`, B on `second`, in place, with one shared block. */
    inline void processSampleStereo (float& first, float& second) noexcept
    {
        if (outputPos > lastOutputIndex)
            outputPos = 0;
        if (inputCount > lastInputIndex)
            processBlock (2);
        channels[0].input[(size_t) inputCount] = first;
        channels[1].input[(size_t) inputCount] = second;
        ++inputCount;
        first = channels[0].output[(size_t) outputPos];
        second = channels[1].output[(size_t) outputPos];
        ++outputPos;
    }

    /** The product of two spectra in the split layout of `ConvolverSpectra` of an fftSize-point
        signal, stored in out: per bin (xr hr - xi hi, xr hi + hr xi), over the padded length
        (padding gives padding). x and h may not alias out. */
    static void multiplySpectra (const float* __restrict x, const float* __restrict h, float* __restrict out,
                                 int fftSize) noexcept;

private:
    struct Channel
    {
        Channel (int fftSize, int ringSize, int stride);
        void clear() noexcept;
        AlignedFloats output;        // circular overlap-add buffer, N floats
        AlignedFloats productRing;   // R slots of `stride` floats
        AlignedFloats input;         // block being gathered (first N/2), zero padded to N
        AlignedFloats transformed;   // FFT output / inverse FFT input, `RealFft` layout
        AlignedFloats inputSpectrum; // spectrum of the last complete block, split layout
        AlignedFloats sumSpectrum;   // sum of the products for the current block, split layout
    };

    static constexpr int maxPartitions = 16;

    void processBlock (int numChannels) noexcept;
    void processChannel (Channel& channel, int channelIndex, int block) noexcept;
    void toSplit (const float* interleaved, float* split) const noexcept;
    void toInterleaved (const float* split, float* interleaved) const noexcept;

    const int numPartitions;
    const int fftSize;
    const int ringSize;
    const int hopSize;
    const int segmentLength;
    const int lastOutputIndex;
    const int ringMask;
    const int lastInputIndex;
    const int stride;     // split spectrum, see ConvolverSpectra
    const int imagOffset; // start of the imaginary parts in a split spectrum
    const float inverseScale;

    std::array<int, maxPartitions> writeOffsets {};
    std::array<int, maxPartitions> readOffsets {};

    RealFft fft;
    ConvolverSpectra staged;
    ConvolverSpectra active;
    const ConvolverSpectra* responseInUse = nullptr;
    std::array<Channel, 2> channels;
    AlignedFloats loadBuffer;   // builder only
    AlignedFloats loadSpectrum; // builder only

    int blockIndex = 0;
    int outputPos = 0;
    int inputCount = 0;
};
} // namespace dsp
