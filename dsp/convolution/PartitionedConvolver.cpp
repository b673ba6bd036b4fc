#include "dsp/convolution/PartitionedConvolver.h"

#include <cstring>

namespace dsp
{
PartitionedConvolver::Channel::Channel (int n, int ringSlots, int spectrumStride)
    : output ((size_t) n),
      productRing ((size_t) (ringSlots * spectrumStride)),
      input ((size_t) n),
      inputSpectrum ((size_t) spectrumStride),
      sumSpectrum ((size_t) spectrumStride)
{
}

PartitionedConvolver::PartitionedConvolver (int partitions, int size, int ring)
    : numPartitions (partitions),
      fftSize (size),
      ringSize (ring),
      hopSize (size / 2),
      segmentLength (size / 2),
      lastOutputIndex (size - 1),
      ringMask (ring - 1),
      lastInputIndex (size / 2 - 1),
      stride (RealFft::alignedStride (size + 2)),
      inverseScale ((float) (1.0 / (double) size)),
      fft (size),
      staged (partitions, size),
      active (partitions, size),
      channels { { Channel (size, ring, stride), Channel (size, ring, stride) } },
      loadBuffer ((size_t) size)
{
    for (int s = 0; s < numPartitions && s < maxPartitions; ++s)
    {
        writeOffsets[(size_t) s] = s * (s + 3) / 2;
        readOffsets[(size_t) s] = s * (s + 1) / 2;
    }
    reset();
}

void PartitionedConvolver::reset() noexcept
{
    staged.clear();
    active.clear();
    responseInUse = &active;
    clearState();
}

void PartitionedConvolver::clearState() noexcept
{
    for (auto& channel : channels)
    {
        channel.output.clear();
        channel.productRing.clear();
        channel.input.clear();
        channel.inputSpectrum.clear();
        channel.sumSpectrum.clear();
    }
    blockIndex = 0;
    outputPos = 0;
    inputCount = 0;
}

void PartitionedConvolver::loadIrA (const float* ir, int offset) { loadSpectra (staged, 0, ir, offset); }
void PartitionedConvolver::loadIrB (const float* ir, int offset) { loadSpectra (staged, 1, ir, offset); }

void PartitionedConvolver::loadSpectra (ConvolverSpectra& target, int channel, const float* ir, int offset)
{
    target.setFftSize (fftSize);
    float* segment = loadBuffer.get();
    for (int s = 0; s < numPartitions; ++s)
    {
        // Segment s in the lower half, zeros in the upper half: the linear convolution of an N/2
        // block with an N/2 segment fits in N points without wrapping.
        std::memcpy (segment, ir + offset + s * segmentLength, sizeof (float) * (size_t) segmentLength);
        std::memset (segment + segmentLength, 0, sizeof (float) * (size_t) (fftSize - segmentLength));
        fft.forward (segment, target.segment (channel, s));
    }
}

void PartitionedConvolver::commitIr() noexcept
{
    for (int channel = 0; channel < 2; ++channel)
        for (int s = 0; s < numPartitions; ++s)
            std::memcpy (active.segment (channel, s), staged.segment (channel, s), sizeof (float) * (size_t) (fftSize + 2));
    responseInUse = &active;
}

void PartitionedConvolver::copyStateAToB() noexcept
{
    auto& a = channels[0];
    auto& b = channels[1];
    std::memcpy (b.output.get(), a.output.get(), sizeof (float) * a.output.size());
    std::memcpy (b.productRing.get(), a.productRing.get(), sizeof (float) * a.productRing.size());
    std::memcpy (b.input.get(), a.input.get(), sizeof (float) * a.input.size());
}

void PartitionedConvolver::multiplySpectra (const float* __restrict x, const float* __restrict h,
                                            float* __restrict out, int size) noexcept
{
    // Bins 0 and N/2 have zero imaginary parts, so the complex product gives x0 h0 and
    // xN/2 hN/2 there with zero imaginary parts, as a real product would. Bins 0 .. N/2 - 1 two
    // at a time, written out so that the compiler packs each pair into vector operations at -O2;
    // then bin N/2.
    const int half = size / 2;
    for (int k = 0; k < half; k += 2)
    {
        const float* __restrict a = x + 2 * k;
        const float* __restrict b = h + 2 * k;
        float* __restrict o = out + 2 * k;
        o[0] = a[0] * b[0] - a[1] * b[1];
        o[1] = a[0] * b[1] + b[0] * a[1];
        o[2] = a[2] * b[2] - a[3] * b[3];
        o[3] = a[2] * b[3] + b[2] * a[3];
    }
    out[2 * half] = x[2 * half] * h[2 * half] - x[2 * half + 1] * h[2 * half + 1];
    out[2 * half + 1] = x[2 * half] * h[2 * half + 1] + h[2 * half] * x[2 * half + 1];
}

namespace
{
    // Element-wise helpers over whole groups of four floats (every length here is a multiple of
    // 4), written so that the compiler turns each group into one vector operation at -O2.
    void copyGroups (float* __restrict dst, const float* __restrict src, int count) noexcept
    {
        for (int j = 0; j < count; j += 4)
        {
            dst[j] = src[j];
            dst[j + 1] = src[j + 1];
            dst[j + 2] = src[j + 2];
            dst[j + 3] = src[j + 3];
        }
    }

    void addGroups (float* __restrict dst, const float* __restrict src, int count) noexcept
    {
        for (int j = 0; j < count; j += 4)
        {
            dst[j] += src[j];
            dst[j + 1] += src[j + 1];
            dst[j + 2] += src[j + 2];
            dst[j + 3] += src[j + 3];
        }
    }

    void addScaledGroups (float* __restrict dst, const float* __restrict src, float scale, int count) noexcept
    {
        for (int j = 0; j < count; j += 4)
        {
            dst[j] += src[j] * scale;
            dst[j + 1] += src[j + 1] * scale;
            dst[j + 2] += src[j + 2] * scale;
            dst[j + 3] += src[j + 3] * scale;
        }
    }

    void storeScaledGroups (float* __restrict dst, const float* __restrict src, float scale, int count) noexcept
    {
        for (int j = 0; j < count; j += 4)
        {
            dst[j] = src[j] * scale;
            dst[j + 1] = src[j + 1] * scale;
            dst[j + 2] = src[j + 2] * scale;
            dst[j + 3] = src[j + 3] * scale;
        }
    }
} // namespace

void PartitionedConvolver::processBlock (int numChannels) noexcept
{
    const int block = blockIndex & ringMask;
    for (int c = 0; c < numChannels; ++c)
        processChannel (channels[(size_t) c], c, block);
    inputCount = 0;
    blockIndex = block + 1;
}

void PartitionedConvolver::processChannel (Channel& channel, int channelIndex, int block) noexcept
{
    const int spectrumFloats = fftSize + 2;
    float* ring = channel.productRing.get();

    fft.forward (channel.input.get(), channel.inputSpectrum.get());

    for (int s = 0; s < numPartitions; ++s)
    {
        float* slot = ring + ((block + writeOffsets[(size_t) s]) & ringMask) * stride;
        if (responseInUse != nullptr)
            multiplySpectra (channel.inputSpectrum.get(), responseInUse->segment (channelIndex, s), slot, fftSize);
        else
            std::memset (slot, 0, sizeof (float) * (size_t) spectrumFloats);
    }

    // Term k is the product of the block k blocks ago with segment k; summed in order k = 0..P-1
    // over the whole stride (the padding is zero).
    float* sum = channel.sumSpectrum.get();
    copyGroups (sum, ring + ((block + readOffsets[0]) & ringMask) * stride, stride);
    for (int k = 1; k < numPartitions; ++k)
        addGroups (sum, ring + ((block + readOffsets[(size_t) k]) & ringMask) * stride, stride);

    float* result = channel.input.get();
    fft.inverseUnscaled (sum, result);

    // The N/2 samples read since the last block are free again; the new block's N results, each
    // scaled by 1/N, overlap the second half of the previous one. outputPos is 0 or N/2 here, so
    // the output splits into two contiguous halves.
    float* output = channel.output.get();
    addScaledGroups (output + outputPos, result, inverseScale, hopSize);
    storeScaledGroups (output + ((outputPos + hopSize) & lastOutputIndex), result + hopSize, inverseScale, hopSize);

    std::memset (result, 0, sizeof (float) * (size_t) fftSize);
}
} // namespace dsp
