/*
 * Computes Fourier transforms of one fixed length in place. The constructor works out the
 * bit-reversed order and the size / 2 forward twiddles once. Both directions then run through
 * transform, which reorders the data, combines it in ever longer blocks and only reads those
 * tables.
 */
#include "ComplexFft.h"

#include <cmath>
#include <stdexcept>
#include <utility>

namespace tools::cabgen
{
ComplexFft::ComplexFft (int sizeToUse) : size (sizeToUse)
{
    if (size < 2 || (size & (size - 1)) != 0)
        throw std::invalid_argument ("FFT size must be a power of two");

    int bits = 0;
    while ((1 << bits) < size)
        ++bits;

    bitReversed.resize (static_cast<size_t> (size));
    for (int i = 0; i < size; ++i)
    {
        // Mirrors the low bits of i: at size 8, i = 3 (011) gives r = 6 (110).
        int r = 0;
        for (int b = 0; b < bits; ++b)
            if ((i >> b) & 1)
                r |= 1 << (bits - 1 - b);
        bitReversed[static_cast<size_t> (i)] = r;
    }

    const double pi = std::acos (-1.0);
    twiddles.resize (static_cast<size_t> (size / 2));
    for (int k = 0; k < size / 2; ++k)
        twiddles[static_cast<size_t> (k)] = std::polar (1.0, -2.0 * pi * k / size);
}

void ComplexFft::forward (std::vector<std::complex<double>>& data) const { transform (data, false); }

void ComplexFft::inverse (std::vector<std::complex<double>>& data) const
{
    transform (data, true);
    const double scale = 1.0 / size;
    for (auto& x : data)
        x *= scale;
}

void ComplexFft::transform (std::vector<std::complex<double>>& data, bool inverseDirection) const
{
    if (static_cast<int> (data.size()) != size)
        throw std::invalid_argument ("FFT data length does not match the transform size");

    for (int i = 0; i < size; ++i)
    {
        const int j = bitReversed[static_cast<size_t> (i)];
        // Swaps each pair once; without the test the second visit would undo the first.
        if (j > i)
            std::swap (data[static_cast<size_t> (i)], data[static_cast<size_t> (j)]);
    }

    for (int length = 2; length <= size; length <<= 1)
    {
        const int half = length / 2;
        // Shorter stages reuse the full-size table by skipping entries: at size 8 and length 4 the
        // stride is 2, so k = 1 takes twiddles[2], which is -j.
        const int stride = size / length;
        for (int start = 0; start < size; start += length)
        {
            for (int k = 0; k < half; ++k)
            {
                auto w = twiddles[static_cast<size_t> (k * stride)];
                if (inverseDirection)
                    w = std::conj (w);
                auto& a = data[static_cast<size_t> (start + k)];
                auto& b = data[static_cast<size_t> (start + k + half)];
                const auto t = w * b;
                b = a - t;
                a = a + t;
            }
        }
    }
}
} // namespace tools::cabgen
