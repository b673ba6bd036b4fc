#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

namespace test_support
{
/** The discrete-time Fourier transform of a finite sequence at one frequency, in double: the
    reference against which measured impulse responses are compared. */
template <typename T>
std::complex<double> dtft (const std::vector<T>& h, double frequency, double sampleRate)
{
    std::complex<double> sum = 0.0;
    const double w = -2.0 * M_PI * frequency / sampleRate;
    for (size_t n = 0; n < h.size(); ++n)
        sum += (double) h[n] * std::polar (1.0, w * (double) n);
    return sum;
}

template <typename T>
double magnitudeDb (const std::vector<T>& h, double frequency, double sampleRate)
{
    return 20.0 * std::log10 (std::abs (dtft (h, frequency, sampleRate)));
}

/** Direct convolution in double, truncated to the length of x. */
template <typename T, typename U>
std::vector<double> directConvolution (const std::vector<T>& x, const std::vector<U>& h)
{
    std::vector<double> y (x.size(), 0.0);
    for (size_t n = 0; n < x.size(); ++n)
    {
        double acc = 0.0;
        for (size_t k = 0; k < h.size() && k <= n; ++k)
            acc += (double) h[k] * (double) x[n - k];
        y[n] = acc;
    }
    return y;
}

/** Root mean square of a sequence, in double. */
template <typename T>
double rms (const std::vector<T>& x, size_t begin = 0, size_t end = (size_t) -1)
{
    end = std::min (end, x.size());
    double sum = 0.0;
    for (size_t i = begin; i < end; ++i)
        sum += (double) x[i] * (double) x[i];
    return end > begin ? std::sqrt (sum / (double) (end - begin)) : 0.0;
}
} // namespace test_support
