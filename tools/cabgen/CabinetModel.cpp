#include "CabinetModel.h"

#include "AnalogSections.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace tools::cabgen
{
namespace
{
    using Complex = std::complex<double>;

    constexpr int fftSize = 32768; // 0.34 s: every resonance and the room tail have died out long before it wraps
    constexpr double speedOfSoundMps = 343.0;

    // Microphone placement. Near: 2.5 cm in front of the grille cloth, capsule aimed straight at the baffle. Far: 1 m
    // out on a stand 0.3 m above the driver's centre, aimed at that centre.
    constexpr double nearDistanceM = 0.025;
    constexpr double farDistanceM = 1.0;
    constexpr double farMicRiseM = 0.30;
    // Axis 1 puts the near capsule 40 % of the cone radius out, over the paper halfway between the dust cap and the
    // surround: past it a close capsule hears little but the surround's ring. The far stand moves the same way, and
    // its capsule turns to aim at a point 1.2 m beside the driver, about 50 degrees off it: from a metre away the
    // whole cone is in view, so aiming off is what changes the sound there.
    constexpr double axisTravelShare = 0.4;
    constexpr double farAimSwingM = 1.2;

    // A small live room: wooden floor, plastered walls, an absorbing ceiling.
    constexpr double sideWallM = 1.10;    // from the miked driver's centre to the side wall
    constexpr double frontWallM = 2.20;   // from the baffle to the wall behind the far microphone
    constexpr double backWallGapM = 0.40; // from the back of the box to the wall behind the cabinet
    constexpr double ceilingHeightM = 2.60;

    // Moving from the centre line to the edge the microphone loses the dust cap and the stiff inner cone: the
    // break-up peaks drop by 10 % in frequency, the roll-off by 25 %, the cap presence fades out. The rest of the change (darker, the dips
    // moving) comes from the ring radiator below.
    constexpr double breakUpDropAtEdge = 0.10;
    constexpr double rollOffDropAtEdge = 0.25;
    // Voice-coil mass and inductance: two second-order sections, 24 dB per octave, with the slight lift of the cone's
    // last resonances before them. From a metre the capsule hears the whole cone, whose local resonances average
    // out: there the sections are damped.
    constexpr double rollOffQ = 0.9;
    constexpr double farRollOffQ = 0.6;

    // The paper stiffens towards its first break-up and radiates more efficiently there: a broad lift of the
    // presence range.
    constexpr Resonance coneRise { 2300.0, 6.7, 0.8 };
    // The baffle step: below about c / (pi W), 150..250 Hz for these baffles, the cone radiates into the whole room
    // rather than the half space in front of the baffle. Together with the low resonance below it the loss forms a
    // broad dip of the low mids.
    constexpr Resonance baffleStep { 280.0, -6.0, 0.7 };
    // Close to the grille the capsule sits in the near field of the cone and hears its last break-up resonance at
    // full strength wherever it stands over the paper; from a metre the whole cone averages it out.
    constexpr Resonance nearFieldPresence { 4800.0, 6.8, 0.8 };

    // The cone as rings: the dust cap moves with the voice coil, the cone between coil and surround carries the
    // bending wave. Enough rings and angles that the sums converge to 0.1 dB below 20 kHz.
    constexpr int capRings = 3;
    constexpr int coneRings = 28;
    constexpr int ringAngles = 36;
    constexpr double rimBehindGrilleM = 0.01;  // the cone's rim sits a centimetre behind the grille cloth
    constexpr double radiationTopHz = 24000.0; // above this the band limit has removed everything

    // Beaming of a piston of diameter D: off its axis by phi the response falls like a first-order low-pass with
    // corner c / (pi D sin phi) x 1.1, i.e. 1.2 kHz for a 12-inch cone seen side-on (ka = 1.1).
    constexpr double beamingScale = 1.1 / 3.14159265358979323846;

    // A pressure-gradient capsule's bass lift falls with 1/r: at 1 m only a fifth of the near lift in dB remains
    // above the driver's own resonance.
    constexpr double farProximityShare = 0.0;

    // At 45 degrees the capsule sees the cone obliquely: a high shelf centred on 3 kHz and a weak comb from the
    // path difference across the diaphragm and grille (0.09 ms, first notch near 5.6 kHz).
    constexpr double angledShelfHz = 3000.0;
    constexpr double angledCombSeconds = 0.09e-3;
    constexpr double angledCombGain = 0.12;

    // Diffuse room tail: a small live room with T60 falling from 0.30 s in the bass to 0.16 s in the treble.
    // The far microphone stands in the reverberant field; close to the cone the direct sound is far louder, so the
    // near tail sits 12 dB lower and starts later.
    constexpr double tailLowT60Seconds = 0.11;
    constexpr double tailMidT60Seconds = 0.09;
    constexpr double tailHighT60Seconds = 0.06;
    constexpr double tailLowCrossoverHz = 350.0;
    constexpr double tailHighCrossoverHz = 2800.0;
    constexpr double tailBuildUpSeconds = 0.006;
    // Close to the cone the capsule hears the room's dense answer above its bass far weaker than the cone, which
    // beams its mids and highs straight at it: near, the tail keeps the room's bass (its low band three times as
    // steep above the crossover) and only 0.12 % of the bands above. What still reaches a close capsule of the
    // room's upper range are its strongest late reflections, one by one: the second- and third-order paths between
    // floor, ceiling and walls, from about 25 ms on, some 4 ms apart (2..6 ms), with random signs, dying with a
    // T60 of 0.15 s.
    constexpr double tailNearLevel = 0.004;
    constexpr double tailFarLevel = 0.0078;
    constexpr double tailNearUpperShare = 0.0012;
    constexpr double tailNearLowOrder = 3.0;
    constexpr double lateReflectionsLevel = 0.003;
    constexpr double lateReflectionsStartSeconds = 0.022; // after the near tail's onset
    constexpr double lateReflectionsGapSeconds = 0.004;
    constexpr double lateReflectionsT60Seconds = 0.15;
    constexpr double tailNearOnsetSeconds = 0.004;
    constexpr double tailFarOnsetSeconds = 0.009;
    constexpr int tailLengthSamples = 16384;

    // Nothing of a miked guitar speaker survives above 20 kHz; a 12th-order Butterworth at 15 kHz makes sure of it
    // (about -33 dB at 20.5 kHz on top of the cone's own roll-off, -49 dB at 24 kHz).
    constexpr double bandLimitHz = 15000.0;
    constexpr int bandLimitBiquads = 6;

    // Shape of the stored responses.
    constexpr int peakSample = 40;
    constexpr int latestPeakSample = 59;
    constexpr int wrapCheckSamples = 2048; // the last samples of the transform hold what would come before 0
    constexpr double maxWrappedShare = 1.0e-6;
    constexpr double peakValue = 0.966;
    constexpr int fadeSamples = 512;

    struct Vec3
    {
        double x, y, z;
    };

    Vec3 operator- (Vec3 a, Vec3 b) { return { a.x - b.x, a.y - b.y, a.z - b.z }; }
    double length (Vec3 v) { return std::sqrt (v.x * v.x + v.y * v.y + v.z * v.z); }
    double dot (Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

    // Reflections as image sources of the miked driver's centre S = (0, h, 0); the baffle is the plane z = 0.
    struct Surface
    {
        double reflectivity;
        double absorptionHz; // first-order low-pass of the surface's absorption
        bool facesFront;     // the wall in front of the cabinet: the sound leaves the cone forwards to it
    };

    // splitmix64: a fixed, portable sequence, so the tails are the same on every machine.
    class NoiseSource
    {
    public:
        explicit NoiseSource (std::uint64_t seed) : state (seed) {}

        double uniform()
        {
            state += 0x9e3779b97f4a7c15ull;
            std::uint64_t z = state;
            z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
            z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
            z ^= z >> 31;
            return (static_cast<double> (z >> 11) + 0.5) * (1.0 / 9007199254740992.0);
        }

        // Box-Muller, one value per call.
        double gaussian()
        {
            const double u1 = uniform();
            const double u2 = uniform();
            return std::sqrt (-2.0 * std::log (u1)) * std::cos (2.0 * 3.14159265358979323846 * u2);
        }

    private:
        std::uint64_t state;
    };

    double polarResponse (const MicrophoneVoice& mic, double cosTheta)
    {
        return (1.0 - mic.gradientShare) + mic.gradientShare * cosTheta;
    }

    // Near field of a cone: within about a third of its diameter the pressure no longer rises like 1/r.
    double effectiveDistance (double r, double coneDiameterM)
    {
        const double a = 0.35 * coneDiameterM;
        return std::sqrt (r * r + a * a);
    }

    Complex beaming (double f, double coneDiameterM, double cosPhi)
    {
        const double sinPhi = std::sqrt (std::max (0.0, 1.0 - cosPhi * cosPhi));
        if (sinPhi < 1.0e-3)
            return { 1.0, 0.0 };
        const double cornerHz = beamingScale * speedOfSoundMps / (coneDiameterM * sinPhi);
        return analog::lowpass1 (f, cornerHz);
    }

    std::vector<Vec3> driverPositions (const CabinetVoice& cab)
    {
        const double h = cab.driverHeightM;
        const double s = cab.driverSpacingM;
        if (cab.numDrivers == 2)
            return { { 0.0, h, 0.0 }, { s, h, 0.0 } };
        if (cab.numDrivers == 4)
            return { { 0.0, h, 0.0 }, { s, h, 0.0 }, { 0.0, h - s, 0.0 }, { s, h - s, 0.0 } };
        return { { 0.0, h, 0.0 } };
    }

    struct Placement
    {
        Vec3 source; // centre of the miked driver's rim
        Vec3 mic;
        Vec3 aim; // unit vector the capsule points along
    };

    // Near: 2.5 cm in front of the grille cloth, capsule aimed straight at the baffle. Far: 1 m out on a stand
    // 0.3 m above the driver's centre, aimed at that centre. The axis moves the capsule sideways towards the edge
    // and, far, turns it off the driver.
    Placement placeMicrophone (const CabinetVoice& cab, bool far, double axis)
    {
        const Vec3 source { 0.0, cab.driverHeightM, 0.0 };
        const double lateral = -axis * axisTravelShare * 0.5 * cab.coneDiameterM;
        const Vec3 mic = far ? Vec3 { lateral, source.y + farMicRiseM, farDistanceM } : Vec3 { lateral, source.y, nearDistanceM };
        Vec3 aim { 0.0, 0.0, -1.0 };
        if (far)
        {
            const Vec3 target { source.x - axis * farAimSwingM, source.y, source.z };
            const Vec3 toTarget = target - mic;
            const double r = length (toTarget);
            aim = { toTarget.x / r, toTarget.y / r, toTarget.z / r };
        }
        return { source, mic, aim };
    }

    // The miked driver as a ring radiator. Dust cap and voice coil move as one; on the cone a bending wave leaves the
    // coil, is damped on its way out, and is partly reflected by the surround:
    //   v(s) = (e^{-jks} + R e^{-jk(2L - s)}) / (1 - R e^{-j2kL}) x (1 - R) / (1 + R) x 1 / (1 + j f / f_d(s)),  k = 2 pi f / c
    // The wave runs at the shell's in-plane speed; bending would make c grow with f, but a dispersive phase without
    // its matching loss is not causal, and the break-up table below carries what bending adds.
    // (v = 1 at DC). Each ring point radiates into half space as a small piston, p ~ v dA e^{-j 2 pi f r / c} / r; the
    // capsule weighs it by its polar pattern, (1 - g) + g cos(theta), so the pressure and the gradient part are summed
    // apart and mixed per microphone.
    void ringRadiation (const CabinetVoice& cab, const Placement& place, double binHz, int numBins,
                        std::vector<Complex>& pressure, std::vector<Complex>& gradient, double& gradientAtDc)
    {
        const double pi = 3.14159265358979323846;
        const double rimRadius = 0.5 * cab.coneDiameterM * 0.88; // the surround takes the outer 12 %
        const double capRadius = 0.5 * cab.dustCapDiameterM;
        const double slant = std::sqrt ((rimRadius - capRadius) * (rimRadius - capRadius) + cab.coneDepthM * cab.coneDepthM);
        const double R = cab.surroundReflection;
        const int topBin = std::min (numBins - 1, static_cast<int> (radiationTopHz / binHz));

        struct Ring
        {
            double radius, z, area;
            std::vector<Complex> velocity;
        };
        // The dust cap rides on the coil, with its own resonance on top; it radiates from the middle only, so the
        // microphone hears it fully on the centre line and less the further out it stands.
        std::vector<Complex> capVelocity (static_cast<size_t> (topBin + 1));
        for (int k = 0; k <= topBin; ++k)
            capVelocity[static_cast<size_t> (k)] = analog::peaking (k * binHz, cab.capPresence.frequencyHz, cab.capPresence.gainDb,
                                                                    cab.capPresence.q);
        std::vector<Ring> rings;
        for (int i = 0; i < capRings; ++i)
        {
            const double r0 = capRadius * i / capRings, r1 = capRadius * (i + 1) / capRings;
            rings.push_back ({ 0.5 * (r0 + r1), -cab.coneDepthM - rimBehindGrilleM, 0.5 * (r1 * r1 - r0 * r0), capVelocity });
        }
        for (int i = 0; i < coneRings; ++i)
        {
            const double u0 = static_cast<double> (i) / coneRings, u1 = static_cast<double> (i + 1) / coneRings;
            const double u = 0.5 * (u0 + u1);
            const double r0 = capRadius + (rimRadius - capRadius) * u0, r1 = capRadius + (rimRadius - capRadius) * u1;
            Ring ring { capRadius + (rimRadius - capRadius) * u, -cab.coneDepthM * (1.0 - u) - rimBehindGrilleM,
                        0.5 * (r1 * r1 - r0 * r0), std::vector<Complex> (static_cast<size_t> (topBin + 1)) };
            const double s = u * slant;
            // The paper's damping: the further out a ring, the lower the frequency above which it no longer follows the
            // coil, f_d = 2 c / (pi eta s). A one-pole low-pass per ring keeps the response causal.
            const double decoupleHz = 2.0 * cab.coneWaveSpeedMps / (pi * cab.coneLossFactor * s);
            for (int k = 0; k <= topBin; ++k)
            {
                const double f = std::max (k * binHz, 1.0e-3);
                const double wave = 2.0 * pi * f / cab.coneWaveSpeedMps;
                const Complex j { 0.0, 1.0 };
                ring.velocity[static_cast<size_t> (k)] = (std::exp (-j * wave * s) + R * std::exp (-j * wave * (2.0 * slant - s)))
                                                         / (1.0 - R * std::exp (-j * wave * (2.0 * slant)))
                                                         * ((1.0 - R) / (1.0 + R)) * analog::lowpass1 (f, decoupleHz);
            }
            rings.push_back (std::move (ring));
        }

        pressure.assign (static_cast<size_t> (numBins), Complex { 0.0, 0.0 });
        gradient.assign (static_cast<size_t> (numBins), Complex { 0.0, 0.0 });
        double pressureDc = 0.0, gradientDc = 0.0;
        const Vec3 mic = place.mic - place.source;
        for (const auto& ring : rings)
            for (int a = 0; a < ringAngles; ++a)
            {
                const double phi = 2.0 * pi * (a + 0.5) / ringAngles;
                const Vec3 point { ring.radius * std::cos (phi), ring.radius * std::sin (phi), ring.z };
                const Vec3 ray = point - mic;
                const double r = length (ray);
                const double cosTheta = dot (ray, place.aim) / r;
                const double weight = ring.area / ringAngles / r;
                pressureDc += weight;
                gradientDc += weight * cosTheta;
                // e^{-j 2 pi k binHz r / c}, advanced bin by bin
                const Complex step = std::polar (1.0, -2.0 * pi * binHz * r / speedOfSoundMps);
                Complex phase { 1.0, 0.0 };
                for (int k = 0; k <= topBin; ++k)
                {
                    const Complex v = phase * ring.velocity[static_cast<size_t> (k)];
                    pressure[static_cast<size_t> (k)] += weight * v;
                    gradient[static_cast<size_t> (k)] += (weight * cosTheta) * v;
                    phase *= step;
                }
            }
        for (int k = 0; k < numBins; ++k)
        {
            const auto bin = static_cast<size_t> (std::min (k, topBin));
            const Complex p = pressure[bin] / pressureDc, g = gradient[bin] / pressureDc;
            if (k > topBin)
            {
                // Hold the top bin's magnitude with the phase of the direct path, far below the band limit's cut-off.
                pressure[static_cast<size_t> (k)] = std::abs (p) * analog::delay (k * binHz, length (mic) / speedOfSoundMps);
                gradient[static_cast<size_t> (k)] = std::abs (g) * analog::delay (k * binHz, length (mic) / speedOfSoundMps);
            }
        }
        for (int k = 0; k <= topBin; ++k)
        {
            pressure[static_cast<size_t> (k)] /= pressureDc;
            gradient[static_cast<size_t> (k)] /= pressureDc;
        }
        gradientAtDc = gradientDc / pressureDc;
    }
} // namespace

CabinetModel::CabinetModel() : fft (fftSize), numBins (fftSize / 2 + 1)
{
    const double axes[3] = { 0.0, 0.5, 1.0 };
    for (const auto& cab : cabinetVoices)
        for (double axis : axes)
            cones.push_back (coneResponse (cab, axis));

    for (const auto& mic : microphoneVoices)
        microphones.push_back (microphoneResponse (mic));

    for (const auto& cab : cabinetVoices)
    {
        tails.push_back (roomTail (cab, false));
        tails.push_back (roomTail (cab, true));
    }

    for (const auto& cab : cabinetVoices)
        for (int placement = 0; placement < 6; ++placement)
        {
            Spectrum p, g;
            double gradientAtDc = 0.0;
            ringRadiation (cab, placeMicrophone (cab, placement >= 3, 0.5 * (placement % 3)), binFrequency (1), numBins, p,
                           g, gradientAtDc);
            ringPressure.push_back (std::move (p));
            ringGradient.push_back (std::move (g));
            ringGradientAtDc.push_back (gradientAtDc);
        }

    bandLimit.resize (static_cast<size_t> (numBins));
    for (int k = 0; k < numBins; ++k)
        bandLimit[static_cast<size_t> (k)] = analog::butterworthLowpass (binFrequency (k), bandLimitHz, bandLimitBiquads);
}

double CabinetModel::binFrequency (int bin) const { return bin * dataSampleRateHz / fftSize; }

CabinetModel::Spectrum CabinetModel::coneResponse (const CabinetVoice& cab, double axis) const
{
    const double breakUpScale = 1.0 - breakUpDropAtEdge * axis;

    Spectrum h (static_cast<size_t> (numBins));
    for (int k = 0; k < numBins; ++k)
    {
        const double f = binFrequency (k);
        Complex v = analog::highpass2 (f, cab.lowResonanceHz, cab.lowResonanceQ);
        for (const auto& mode : cab.boxModes)
            if (mode.gainDb != 0.0)
                v *= analog::peaking (f, mode.frequencyHz, mode.gainDb, mode.q);
        for (const auto& mode : cab.panelModes)
            if (mode.gainDb != 0.0)
                v *= analog::peaking (f, mode.frequencyHz, mode.gainDb, mode.q);
        for (const auto& peak : cab.breakUp)
            if (peak.gainDb != 0.0)
                v *= analog::peaking (f, peak.frequencyHz * breakUpScale, peak.gainDb, peak.q);
        v *= analog::peaking (f, coneRise.frequencyHz, coneRise.gainDb, coneRise.q);
        if (cab.frameLift.gainDb != 0.0)
            v *= analog::peaking (f, cab.frameLift.frequencyHz, cab.frameLift.gainDb, cab.frameLift.q);
        const Complex rollOff = analog::lowpass2 (f, cab.rollOffHz * (1.0 - rollOffDropAtEdge * axis), rollOffQ);
        v *= rollOff * rollOff;
        v *= analog::peaking (f, baffleStep.frequencyHz, baffleStep.gainDb, baffleStep.q);
        h[static_cast<size_t> (k)] = v;
    }
    return h;
}

CabinetModel::Spectrum CabinetModel::microphoneResponse (const MicrophoneVoice& mic) const
{
    Spectrum h (static_cast<size_t> (numBins));
    for (int k = 0; k < numBins; ++k)
    {
        const double f = binFrequency (k);
        Complex v = analog::highpass1 (f, mic.lowCutHz);
        if (mic.body.gainDb != 0.0)
            v *= analog::peaking (f, mic.body.frequencyHz, mic.body.gainDb, mic.body.q);
        if (mic.presence.gainDb != 0.0)
            v *= analog::peaking (f, mic.presence.frequencyHz, mic.presence.gainDb, mic.presence.q);
        v *= analog::lowpass2 (f, mic.highCutHz, mic.highCutQ);
        if (mic.airShelfDb != 0.0)
            v *= analog::highShelf1 (f, mic.airShelfHz, mic.airShelfDb);
        h[static_cast<size_t> (k)] = v;
    }
    return h;
}

// Gaussian noise in three bands, each under its own exponential decay, summed with power-complementary
// weights: the diffuse field of the room, before the cone and the microphone colour it.
CabinetModel::Spectrum CabinetModel::roomTail (const CabinetVoice& cab, bool far) const
{
    NoiseSource noise ((static_cast<std::uint64_t> (cab.roomSeed) << 1) | (far ? 1u : 0u));
    const double level = far ? tailFarLevel : tailNearLevel;
    const int onset = static_cast<int> (std::lround ((far ? tailFarOnsetSeconds : tailNearOnsetSeconds) * dataSampleRateHz));
    const double t60s[3] = { tailLowT60Seconds, tailMidT60Seconds, tailHighT60Seconds };

    Spectrum sum (static_cast<size_t> (numBins), Complex { 0.0, 0.0 });
    for (int band = 0; band < 3; ++band)
    {
        std::vector<Complex> x (static_cast<size_t> (fftSize), Complex { 0.0, 0.0 });
        for (int n = 0; n < tailLengthSamples; ++n)
        {
            const double t = n / dataSampleRateHz;
            const double envelope = (1.0 - std::exp (-t / tailBuildUpSeconds)) * std::pow (10.0, -3.0 * t / t60s[band]);
            x[static_cast<size_t> (onset + n)] = level * envelope * noise.gaussian();
        }
        fft.forward (x);
        for (int k = 0; k < numBins; ++k)
        {
            const double f = binFrequency (k);
            const double low = 1.0 / std::sqrt (1.0 + std::pow (f / tailLowCrossoverHz, 4.0));
            const double rising = std::pow (f / tailHighCrossoverHz, 2.0);
            const double high = rising / std::sqrt (1.0 + rising * rising);
            const double mid = std::sqrt (std::max (0.0, 1.0 - low * low - high * high));
            double weight = band == 0 ? low : (band == 1 ? mid : high);
            if (! far)
                weight = band == 0 ? std::pow (low, tailNearLowOrder) : weight * tailNearUpperShare;
            sum[static_cast<size_t> (k)] += weight * x[static_cast<size_t> (k)];
        }
    }
    if (! far)
    {
        std::vector<Complex> x (static_cast<size_t> (fftSize), Complex { 0.0, 0.0 });
        for (double t = lateReflectionsStartSeconds; t < tailLengthSamples / dataSampleRateHz;
             t += lateReflectionsGapSeconds * (0.5 + noise.uniform()))
        {
            const double sign = noise.uniform() < 0.5 ? -1.0 : 1.0;
            x[static_cast<size_t> (onset + std::lround (t * dataSampleRateHz))] += sign * lateReflectionsLevel * std::pow (10.0, -3.0 * t / lateReflectionsT60Seconds);
        }
        fft.forward (x);
        for (int k = 0; k < numBins; ++k)
            sum[static_cast<size_t> (k)] += x[static_cast<size_t> (k)];
    }
    return sum;
}

std::vector<float> CabinetModel::buildArray (int cabinet, int microphone, int array) const
{
    if (cabinet < 0 || cabinet >= numCabinets || microphone < 0 || microphone >= numMicrophones || array < 0
        || array >= numArraysPerSet)
        throw std::out_of_range ("no such cabinet array");

    const auto& cab = cabinetVoices[static_cast<size_t> (cabinet)];
    const auto& mic = microphoneVoices[static_cast<size_t> (microphone)];
    const bool angled = array >= 6;
    const bool far = (array % 6) >= 3;
    const int axisIndex = array % 3;
    const double axis = 0.5 * axisIndex;

    const auto& cone = cones[static_cast<size_t> (cabinet * 3 + axisIndex)];
    const auto& coneCentre = cones[static_cast<size_t> (cabinet * 3)];
    const auto& micResponse = microphones[static_cast<size_t> (microphone)];
    const auto& tail = tails[static_cast<size_t> (cabinet * 2 + (far ? 1 : 0))];

    const auto drivers = driverPositions (cab);
    const Placement place = placeMicrophone (cab, far, axis);
    const Vec3 source = place.source;
    const Vec3 micPos = place.mic;
    const Vec3 aim = place.aim;
    const auto placement = static_cast<size_t> (cabinet * 6 + array % 6);
    const auto& ringP = ringPressure[placement];
    const auto& ringG = ringGradient[placement];
    const double ringDc = (1.0 - mic.gradientShare) + mic.gradientShare * ringGradientAtDc[placement];
    const double directDistance = length (micPos - source);
    const double directEffective = effectiveDistance (directDistance, cab.coneDiameterM);

    struct Path
    {
        double gain;
        double seconds;
        double lowpassHz;    // 0: none
        double cosDeparture; // angle between the cone axis and the ray leaving it; 1: no beaming applied
        bool fullCone;       // the miked driver at this axis position (else the cone seen as a whole)
        bool proximity;
    };
    std::vector<Path> paths;

    // The miked driver itself: its rings carry their own delays and the beaming of the cone.
    paths.push_back ({ 1.0, 0.0, 0.0, 1.0, true, true });

    for (size_t i = 1; i < drivers.size(); ++i)
    {
        const Vec3 ray = micPos - drivers[i];
        const double r = length (ray);
        const double cosTheta = -dot (ray, aim) / r;
        paths.push_back ({ cab.driverCoherence * directEffective / effectiveDistance (r, cab.coneDiameterM)
                               * polarResponse (mic, cosTheta),
                           r / speedOfSoundMps, 0.0, ray.z / r, false, false });
    }

    const struct
    {
        Vec3 image;
        Surface surface;
    } reflections[] = {
        { { source.x, -source.y, 0.0 }, { 0.80, 5000.0, false } },                       // floor
        { { source.x, 2.0 * ceilingHeightM - source.y, 0.0 }, { 0.50, 4000.0, false } }, // ceiling
        { { -2.0 * sideWallM - source.x, source.y, 0.0 }, { 0.70, 7000.0, false } },     // side wall
        { { source.x, source.y, 2.0 * frontWallM }, { 0.70, 6000.0, true } },            // wall ahead
    };
    for (const auto& reflection : reflections)
    {
        const Vec3 toImage = reflection.image - micPos;
        const double r = length (toImage);
        const double cosTheta = dot (toImage, aim) / r;
        const double cosDeparture = reflection.surface.facesFront ? (reflection.image.z - micPos.z) / r : micPos.z / r;
        paths.push_back ({ reflection.surface.reflectivity * directEffective / r * polarResponse (mic, cosTheta),
                           r / speedOfSoundMps, reflection.surface.absorptionHz, cosDeparture, false, false });
    }

    // Behind the cabinet. A closed box lets only the long wavelengths wrap round it to the wall behind; an open
    // back radiates the cone's rear wave, inverted, round the side edge and off that wall.
    const Vec3 edge { source.x - cab.boxHalfWidthM, source.y, 0.0 };
    const Vec3 rearImage { source.x, source.y, -(cab.boxDepthM + 2.0 * backWallGapM) };
    const double rearWallDistance = length (micPos - rearImage);
    const double rearWallCos = dot (rearImage - micPos, aim) / rearWallDistance;
    if (cab.openBack)
    {
        const Vec3 toEdge = edge - micPos;
        const double aroundEdge = cab.boxDepthM + cab.boxHalfWidthM + length (toEdge);
        paths.push_back ({ -0.7 * directEffective / aroundEdge * polarResponse (mic, dot (toEdge, aim) / length (toEdge)),
                           aroundEdge / speedOfSoundMps, 600.0, 1.0, false, false });
        paths.push_back ({ -0.6 * directEffective / rearWallDistance * polarResponse (mic, rearWallCos),
                           rearWallDistance / speedOfSoundMps, 900.0, 1.0, false, false });
    }
    else
    {
        paths.push_back ({ 0.8 * directEffective / rearWallDistance * polarResponse (mic, rearWallCos),
                           rearWallDistance / speedOfSoundMps, 150.0, 1.0, false, false });
    }

    const double proximityDb = mic.proximityDb * (far ? farProximityShare : 1.0);

    // The driver seen off the capsule's axis (only the far stand turns): the capsule's own high shelf, in
    // proportion to the angle, the full shelf at 45 degrees.
    const double offAimDegrees = std::acos (std::clamp (dot (source - micPos, aim) / length (source - micPos), -1.0, 1.0))
                                 * 180.0 / 3.14159265358979323846;

    Spectrum spectrum (static_cast<size_t> (fftSize), Complex { 0.0, 0.0 });
    for (int k = 0; k < numBins; ++k)
    {
        const double f = binFrequency (k);
        const auto bin = static_cast<size_t> (k);
        Complex acoustic { 0.0, 0.0 };
        for (const auto& path : paths)
        {
            const Complex offAim = analog::highShelf1 (f, angledShelfHz, mic.offAxisShelfDb * offAimDegrees / 45.0);
            Complex v = path.fullCone
                            ? cone[bin] * ((1.0 - mic.gradientShare) * ringP[bin] + mic.gradientShare * ringG[bin]) / ringDc
                            : path.gain * analog::delay (f, path.seconds) * coneCentre[bin];
            if (path.lowpassHz > 0.0)
                v *= analog::lowpass1 (f, path.lowpassHz);
            if (path.cosDeparture < 1.0)
                v *= beaming (f, cab.coneDiameterM, path.cosDeparture);
            if (path.proximity)
                v *= analog::lowShelf1 (f, mic.proximityHz, proximityDb) * offAim;
            if (path.fullCone && ! far)
                v *= analog::peaking (f, nearFieldPresence.frequencyHz, nearFieldPresence.gainDb, nearFieldPresence.q);
            acoustic += v;
        }
        acoustic += tail[bin] * coneCentre[bin];

        Complex stance { 1.0, 0.0 };
        if (angled)
            stance = analog::highShelf1 (f, angledShelfHz, mic.offAxisShelfDb)
                     * (1.0 + angledCombGain * analog::delay (f, angledCombSeconds)) / (1.0 + angledCombGain);

        if (far)
        {
            // The roll-off's sections with the far damping in place of the near one.
            const double cornerHz = cab.rollOffHz * (1.0 - rollOffDropAtEdge * axis);
            const Complex damping = analog::lowpass2 (f, cornerHz, farRollOffQ) / analog::lowpass2 (f, cornerHz, rollOffQ);
            stance *= damping * damping;
        }
        spectrum[bin] = acoustic * micResponse[bin] * stance * bandLimit[bin];
    }

    auto toTime = [this] (Spectrum s) {
        s[static_cast<size_t> (fftSize / 2)] = { s[static_cast<size_t> (fftSize / 2)].real(), 0.0 };
        s[0] = { s[0].real(), 0.0 };
        for (int k = 1; k < fftSize / 2; ++k)
            s[static_cast<size_t> (fftSize - k)] = std::conj (s[static_cast<size_t> (k)]);
        fft.inverse (s);
        std::vector<double> x (static_cast<size_t> (fftSize));
        for (int n = 0; n < fftSize; ++n)
            x[static_cast<size_t> (n)] = s[static_cast<size_t> (n)].real();
        return x;
    };

    // The main peak is the largest positive excursion; polarity is never flipped per array, so that every
    // array of a set keeps the cone's polarity and the blends do not cancel.
    auto findPeak = [] (const std::vector<double>& x) {
        int best = 0;
        for (int n = 1; n < numSamplesPerArray; ++n)
            if (x[static_cast<size_t> (n)] > x[static_cast<size_t> (best)])
                best = n;
        return best;
    };
    auto largestNegative = [] (const std::vector<double>& x) {
        double v = 0.0;
        for (int n = 0; n < numSamplesPerArray; ++n)
            v = std::max (v, -x[static_cast<size_t> (n)]);
        return v;
    };

    // Align the main peak on sample 40: parabolic estimate of its true position, then a band-limited
    // (linear-phase) shift of the whole spectrum, so every array of a set lines up sample for sample.
    auto raw = toTime (spectrum);
    const int rawPeak = findPeak (raw);
    if (rawPeak < 1)
        throw std::runtime_error ("cabinet response peaks at its first sample: set "
                                  + std::to_string (cabinet * numMicrophones + microphone) + " array "
                                  + std::to_string (array));
    const double ym = raw[static_cast<size_t> (rawPeak - 1)];
    const double y0 = raw[static_cast<size_t> (rawPeak)];
    const double yp = raw[static_cast<size_t> (rawPeak + 1)];
    const double offset = 0.5 * (ym - yp) / (ym - 2.0 * y0 + yp);
    // A dark array (the far edge of a cone through a ribbon) can rise slowly towards its peak; when the rise would
    // start before the first sample, the peak moves later, as far as sample 59, rather than cutting the rise off.
    auto shifted = [&] (int target) {
        Spectrum s = spectrum;
        const double shiftSamples = target - (rawPeak + offset);
        for (int k = 0; k < numBins; ++k)
            s[static_cast<size_t> (k)] *= analog::delay (binFrequency (k), shiftSamples / dataSampleRateHz);
        return toTime (std::move (s));
    };
    auto wrappedShare = [] (const std::vector<double>& x) {
        double before = 0.0, total = 0.0;
        for (size_t n = 0; n < x.size(); ++n)
        {
            total += x[n] * x[n];
            if (n >= x.size() - static_cast<size_t> (wrapCheckSamples))
                before += x[n] * x[n];
        }
        return before / total;
    };
    int target = peakSample;
    auto aligned = shifted (target);
    while (wrappedShare (aligned) > maxWrappedShare && target < latestPeakSample)
        aligned = shifted (++target);

    const double mainPeak = aligned[static_cast<size_t> (target)];
    // The cone's first excursion must stay the largest by 5 % (the voicing keeps more than 10 %), so that no
    // array of a set peaks negative.
    if (findPeak (aligned) != target || mainPeak <= 1.05 * largestNegative (aligned))
        throw std::runtime_error ("cabinet response has no dominant positive main peak: set "
                                  + std::to_string (cabinet * numMicrophones + microphone) + " array "
                                  + std::to_string (array));

    const double scale = peakValue / mainPeak;
    std::vector<float> out (static_cast<size_t> (numSamplesPerArray));
    for (int n = 0; n < numSamplesPerArray; ++n)
    {
        double v = aligned[static_cast<size_t> (n)] * scale;
        const int intoFade = n - (numSamplesPerArray - fadeSamples);
        if (intoFade >= 0)
            v *= 0.5 * (1.0 + std::cos (3.14159265358979323846 * (intoFade + 1) / fadeSamples));
        out[static_cast<size_t> (n)] = static_cast<float> (v);
    }
    return out;
}
} // namespace tools::cabgen
