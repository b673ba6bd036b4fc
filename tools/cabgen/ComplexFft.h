#pragma once

#include <complex>
#include <vector>

namespace tools::cabgen
{
// Iterative radix-2 complex FFT in double precision. The generator needs nothing faster: it runs once per build
// over a few hundred 32768-point transforms.
class ComplexFft
{
public:
    explicit ComplexFft (int size);

    int getSize() const noexcept { return size; }

    // X[k] = sum_n x[n] e^{-j 2 pi k n / N}, in place.
    void forward (std::vector<std::complex<double>>& data) const;
    // x[n] = (1/N) sum_k X[k] e^{+j 2 pi k n / N}, in place (normalised).
    void inverse (std::vector<std::complex<double>>& data) const;

private:
    void transform (std::vector<std::complex<double>>& data, bool inverseDirection) const;

    int size;
    std::vector<int> bitReversed;
    std::vector<std::complex<double>> twiddles;
};
} // namespace tools::cabgen
