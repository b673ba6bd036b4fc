#include "dsp/convolution/PartitionedConvolver.h"

#include <algorithm>
#include <cstring>

namespace dsp
{
namespace
{
    // Element-wise helpers over whole groups of four floats (every length passed is a multiple of
    // 4), written so that the compiler turns each group into one vector operation at -O2; with a
    // plain loop of unknown length it keeps them scalar.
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

PartitionedConvolver::Channel::Channel (int n, int ringSlots, int spectrumStride)
    : output ((size_t) n),
      productRing ((size_t) (ringSlots * spectrumStride)),
      input ((size_t) n),
      transformed ((size_t) RealFft::alignedStride (n + 2)),
      inputSpectrum ((size_t) spectrumStride),
      sumSpectrum ((size_t) spectrumStride)
{
}

void PartitionedConvolver::Channel::clear() noexcept
{
    output.clear();
    productRing.clear();
    input.clear();
    transformed.clear();
    inputSpectrum.clear();
    sumSpectrum.clear();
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
      stride (ConvolverSpectra::splitStride (size)),
      imagOffset (ConvolverSpectra::imagOffset (size)),
      inverseScale ((float) (1.0 / (double) size)),
      fft (size),
      staged (partitions, size),
      active (partitions, size),
      channels { { Channel (size, ring, stride), Channel (size, ring, stride) } },
      loadBuffer ((size_t) size),
      loadSpectrum ((size_t) RealFft::alignedStride (size + 2))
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
        channel.clear();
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
    float* spectrum = loadSpectrum.get();
    for (int s = 0; s < numPartitions; ++s)
    {
        // Segment s in the lower half, zeros in the upper half: the linear convolution of an N/2
        // block with an N/2 segment fits in N points without wrapping.
        std::memcpy (segment, ir + offset + s * segmentLength, sizeof (float) * (size_t) segmentLength);
        std::memset (segment + segmentLength, 0, sizeof (float) * (size_t) (fftSize - segmentLength));
        fft.forward (segment, spectrum);
        float* split = target.segment (channel, s);
        std::memset (split, 0, sizeof (float) * (size_t) stride); // the padding too: the products run over it
        toSplit (spectrum, split);
    }
}

void PartitionedConvolver::commitIr() noexcept
{
    for (int channel = 0; channel < 2; ++channel)
        for (int s = 0; s < numPartitions; ++s)
            std::memcpy (active.segment (channel, s), staged.segment (channel, s), sizeof (float) * (size_t) stride);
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

void PartitionedConvolver::toSplit (const float* __restrict interleaved, float* __restrict split) const noexcept
{
    float* __restrict re = split;
    float* __restrict im = split + imagOffset;
    for (int k = 0; k <= hopSize; ++k)
    {
        re[k] = interleaved[2 * k];
        im[k] = interleaved[2 * k + 1];
    }
}

void PartitionedConvolver::toInterleaved (const float* __restrict split, float* __restrict interleaved) const noexcept
{
    const float* __restrict re = split;
    const float* __restrict im = split + imagOffset;
    for (int k = 0; k <= hopSize; ++k)
    {
        interleaved[2 * k] = re[k];
        interleaved[2 * k + 1] = im[k];
    }
}

void PartitionedConvolver::multiplySpectra (const float* __restrict x, const float* __restrict h,
                                            float* __restrict out, int size) noexcept
{
    // Bins 0 and N/2 have zero imaginary parts, so the complex product gives x0 h0 and
    // xN/2 hN/2 there with zero imaginary parts, as a real product would.
    const int offset = ConvolverSpectra::imagOffset (size);
    const float* __restrict xr = x;
    const float* __restrict xi = x + offset;
    const float* __restrict hr = h;
    const float* __restrict hi = h + offset;
    float* __restrict outR = out;
    float* __restrict outI = out + offset;
    for (int k = 0; k < offset; k += 4)
        for (int lane = k; lane < k + 4; ++lane)
        {
            outR[lane] = xr[lane] * hr[lane] - xi[lane] * hi[lane];
            outI[lane] = xr[lane] * hi[lane] + hr[lane] * xi[lane];
        }
}

void PartitionedConvolver::processMono (const float* in, float* out, int numSamples) noexcept
{
    while (numSamples > 0)
    {
        if (outputPos > lastOutputIndex)
            outputPos = 0;
        if (inputCount > lastInputIndex)
            processBlock (1);
        // outputPos is inputCount or inputCount + N/2, so this run stays inside both buffers.
        const int run = std::min (numSamples, hopSize - inputCount);
        std::memcpy (channels[0].input.get() + inputCount, in, sizeof (float) * (size_t) run);
        std::memcpy (out, channels[0].output.get() + outputPos, sizeof (float) * (size_t) run);
        inputCount += run;
        outputPos += run;
        in += run;
        out += run;
        numSamples -= run;
    }
}

void PartitionedConvolver::processStereo (const float* inA, const float* inB, float* outA, float* outB,
                                          int numSamples) noexcept
{
    while (numSamples > 0)
    {
        if (outputPos > lastOutputIndex)
            outputPos = 0;
        if (inputCount > lastInputIndex)
            processBlock (2);
        const int run = std::min (numSamples, hopSize - inputCount);
        std::memcpy (channels[0].input.get() + inputCount, inA, sizeof (float) * (size_t) run);
        std::memcpy (channels[1].input.get() + inputCount, inB, sizeof (float) * (size_t) run);
        std::memcpy (outA, channels[0].output.get() + outputPos, sizeof (float) * (size_t) run);
        std::memcpy (outB, channels[1].output.get() + outputPos, sizeof (float) * (size_t) run);
        inputCount += run;
        outputPos += run;
        inA += run;
        inB += run;
        outA += run;
        outB += run;
        numSamples -= run;
    }
}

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
    float* ring = channel.productRing.get();

    fft.forward (channel.input.get(), channel.transformed.get());
    toSplit (channel.transformed.get(), channel.inputSpectrum.get());

    for (int s = 0; s < numPartitions; ++s)
    {
        float* slot = ring + ((block + writeOffsets[(size_t) s]) & ringMask) * stride;
        if (responseInUse != nullptr)
            multiplySpectra (channel.inputSpectrum.get(), responseInUse->segment (channelIndex, s), slot, fftSize);
        else
            std::memset (slot, 0, sizeof (float) * (size_t) stride);
    }

    // Term k is the product of the block k blocks ago with segment k; summed in order k = 0..P-1.
    // (0 + the first term is the first term exactly, so the sum starts with a copy.)
    float* sum = channel.sumSpectrum.get();
    copyGroups (sum, ring + ((block + readOffsets[0]) & ringMask) * stride, stride);
    for (int k = 1; k < numPartitions; ++k)
        addGroups (sum, ring + ((block + readOffsets[(size_t) k]) & ringMask) * stride, stride);

    float* result = channel.input.get();
    toInterleaved (sum, channel.transformed.get());
    fft.inverseUnscaled (channel.transformed.get(), result);

    // The N/2 samples read since the last block are free again; the new block's N results, each
    // scaled by 1/N, overlap the second half of the previous one. outputPos is 0 or N/2 here, so
    // the output splits into two contiguous halves.
    float* output = channel.output.get();
    addScaledGroups (output + outputPos, result, inverseScale, hopSize);
    storeScaledGroups (output + ((outputPos + hopSize) & lastOutputIndex), result + hopSize, inverseScale, hopSize);

    std::memset (result, 0, sizeof (float) * (size_t) fftSize);
}
} // namespace dsp
