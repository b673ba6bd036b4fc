#pragma once

#include <cmath>
#include <complex>

// Analog prototypes evaluated on the imaginary axis, s = j 2 pi f. Every section has its poles and zeros in the
// left half-plane, so a product of them is a causal, minimum-phase response with the ringing of real
// resonances; a pure delay e^{-s tau} places reflections and neighbouring drivers in time.
namespace tools::cabgen::analog
{
using Complex = std::complex<double>;

inline Complex normalisedS (double frequencyHz, double cornerHz) { return { 0.0, frequencyHz / cornerHz }; }

// H(s) = w0 / (s + w0)
inline Complex lowpass1 (double f, double cornerHz)
{
    const auto s = normalisedS (f, cornerHz);
    return 1.0 / (s + 1.0);
}

// H(s) = s / (s + w0)
inline Complex highpass1 (double f, double cornerHz)
{
    const auto s = normalisedS (f, cornerHz);
    return s / (s + 1.0);
}

// H(s) = w0^2 / (s^2 + s w0/Q + w0^2)
inline Complex lowpass2 (double f, double cornerHz, double q)
{
    const auto s = normalisedS (f, cornerHz);
    return 1.0 / (s * s + s / q + 1.0);
}

// H(s) = s^2 / (s^2 + s w0/Q + w0^2): a driver's mass-compliance resonance in its box.
inline Complex highpass2 (double f, double cornerHz, double q)
{
    const auto s = normalisedS (f, cornerHz);
    return s * s / (s * s + s / q + 1.0);
}

// H(s) = (s^2 + s (A/Q) w0 + w0^2) / (s^2 + s w0/(A Q) + w0^2), A = 10^(dB/40): peak (or dip) of dB at w0.
inline Complex peaking (double f, double centreHz, double gainDb, double q)
{
    const double a = std::pow (10.0, gainDb / 40.0);
    const auto s = normalisedS (f, centreHz);
    return (s * s + s * (a / q) + 1.0) / (s * s + s / (a * q) + 1.0);
}

// First-order low shelf, gain G = 10^(dB/20) at DC and 1 at high frequencies, centred (geometric mean of
// pole and zero) on centreHz: H(s) = (s + w0 sqrt G) / (s + w0 / sqrt G).
inline Complex lowShelf1 (double f, double centreHz, double gainDb)
{
    const double root = std::pow (10.0, gainDb / 40.0);
    const auto s = normalisedS (f, centreHz);
    return (s + root) / (s + 1.0 / root);
}

// First-order high shelf, gain 1 at DC and G at high frequencies, centred on centreHz:
// H(s) = (s sqrt G + w0) / (s / sqrt G + w0) ... written with the same geometric centring.
inline Complex highShelf1 (double f, double centreHz, double gainDb)
{
    const double root = std::pow (10.0, gainDb / 40.0);
    const auto s = normalisedS (f, centreHz);
    return (s * root + 1.0) / (s / root + 1.0);
}

// 2n-th order Butterworth low-pass as n biquads with Q_k = 1 / (2 cos((2k + 1) pi / 4n)).
inline Complex butterworthLowpass (double f, double cornerHz, int numBiquads)
{
    const double pi = std::acos (-1.0);
    Complex h { 1.0, 0.0 };
    for (int k = 0; k < numBiquads; ++k)
        h *= lowpass2 (f, cornerHz, 1.0 / (2.0 * std::cos ((2 * k + 1) * pi / (4.0 * numBiquads))));
    return h;
}

// e^{-j 2 pi f tau}
inline Complex delay (double f, double seconds)
{
    return std::polar (1.0, -2.0 * std::acos (-1.0) * f * seconds);
}
} // namespace tools::cabgen::analog
