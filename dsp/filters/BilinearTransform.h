#pragma once

namespace dsp
{
/** n! in double precision, 0! = 1. */
double factorial (int n) noexcept;

/** Coefficient of z^-k after substituting s = K (1 - z^-1) / (1 + z^-1), K = 2 fs, into
    c0 + c1 s + ... + cN s^N and multiplying by (1 + z^-1)^N:

        B(c, N, k, fs) = sum_i c_i K^i sum_j (-1)^j C(i, j) C(N - i, k - j),
                         j = max(0, i + k - N) .. min(i, k)

    No prewarping: the analog frequency w_a maps to the digital frequency 2 atan(w_a / K). */
double bilinearCoefficient (const double* c, int N, int k, double fs) noexcept;
} // namespace dsp
