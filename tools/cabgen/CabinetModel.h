#pragma once

#include "ComplexFft.h"
#include "Voicing.h"

#include <complex>
#include <vector>

namespace tools::cabgen
{
// Builds the miked-cabinet impulse responses from the voicing tables: each array is a pure function of
// (cabinet, microphone, array). The response is assembled as a spectrum on a 32768-point grid at 96 kHz from
// analog prototypes and geometric delays (direct sound of every driver, the open back's rear wave, floor, wall
// and ceiling reflections, a diffuse room tail), transformed to time, aligned on its main peak, normalised and
// cut to 8192 samples with a short fade.
class CabinetModel
{
public:
    CabinetModel();

    // Array order: 0..5 straight, 6..11 angled; within each, near axis 0, 0.5, 1, then far axis 0, 0.5, 1.
    std::vector<float> buildArray (int cabinet, int microphone, int array) const;

private:
    using Spectrum = std::vector<std::complex<double>>;

    Spectrum coneResponse (const CabinetVoice& cab, double axis) const;
    Spectrum microphoneResponse (const MicrophoneVoice& mic) const;
    Spectrum roomTail (const CabinetVoice& cab, bool far) const;
    double binFrequency (int bin) const;

    ComplexFft fft;
    int numBins;
    std::vector<Spectrum> cones;       // [cabinet * 3 + axis index]
    std::vector<Spectrum> microphones; // [microphone]
    std::vector<Spectrum> tails;       // [cabinet * 2 + far]
    // What a microphone at each of the six placements hears of the miked driver's rings, as the sum over a
    // pressure capsule and over a pressure-gradient capsule, relative to the pressure at DC: [cabinet * 6 + placement]
    std::vector<Spectrum> ringPressure, ringGradient;
    std::vector<double> ringGradientAtDc;
    Spectrum bandLimit;
};
} // namespace tools::cabgen
