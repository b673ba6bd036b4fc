/*
 * Turns one cabinet impulse response into the figures it is judged by, then compares such figures
 * with a table of allowed ranges. Level figures come from a single zero-padded transform: its
 * power bins are averaged over bands, and the envelope figures are stated relative to the 1 kHz
 * band. Decay figures come from the samples themselves, through backward-summed energy, with band
 * filters first for the octave bands. The two public steps share no state, so figures from measure
 * can be checked against whichever ranges the caller passes.
 */
#include "CabinetAnalysis.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>

namespace tools::cabgen
{
namespace
{
    constexpr double pi = 3.14159265358979323846;
    constexpr int spectrumSize = 65536; // 1.46 Hz bins at 96 kHz: four bins across a 1/24 octave at 200 Hz
    constexpr double fineLowHz = 200.0;
    constexpr double fineHighHz = 5000.0;
    // Half of a 1/24 octave, so neighbouring fine windows overlap by half and a narrow notch
    // cannot slip between two steps.
    constexpr double fineStepsPerOctave = 48.0;
    // The count and order must match decay40Ms and the labels in outsideRanges, which are indexed
    // alongside it.
    constexpr double octaveBands[4] = { 500.0, 1000.0, 2000.0, 4000.0 };
    constexpr double filterRingSeconds = 0.1; // silence appended so the band filters ring out inside the record

    // Takes power, not amplitude, hence the factor 10. The floor turns zero power into -300 dB
    // instead of minus infinity, so differences between silent bands stay finite.
    double toDb (double power) { return 10.0 * std::log10 (std::max (power, 1.0e-30)); }

    // y = b0 x + b1 x1 + b2 x2 - a1 y1 - a2 y2, from a bilinear transform with the corner prewarped.
    struct Biquad
    {
        // The defaults pass the input through unchanged, with a cleared history.
        double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, x1 = 0, x2 = 0, y1 = 0, y2 = 0;

        // Both types share the denominator and differ only in b0 to b2, which give gain 1 at DC
        // for the low-pass and at half the sample rate for the high-pass. The corner must lie
        // below fs / 2, where the tangent is still positive and finite.
        static Biquad butterworthSection (double cornerHz, double q, bool highpass, double fs)
        {
            const double k = std::tan (pi * cornerHz / fs);
            const double norm = 1.0 / (1.0 + k / q + k * k);
            Biquad s;
            if (highpass)
            {
                s.b0 = norm;
                s.b1 = -2.0 * norm;
                s.b2 = norm;
            }
            else
            {
                s.b0 = k * k * norm;
                s.b1 = 2.0 * k * k * norm;
                s.b2 = k * k * norm;
            }
            s.a1 = 2.0 * (k * k - 1.0) * norm;
            s.a2 = (1.0 - k / q + k * k) * norm;
            return s;
        }

        double process (double x)
        {
            const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
            // The older values must move first; assigning x1 or y1 earlier would lose the sample
            // that x2 or y2 needs.
            x2 = x1;
            x1 = x;
            y2 = y1;
            y1 = y;
            return y;
        }
    };

    // Schroeder: E(n) = sum over m >= n of y[m]^2, relative to E(0). Returns the first time in ms at which it lies
    // at or below the given level.
    double energyDecayMs (const std::vector<double>& y, double levelDb, double fs)
    {
        // The extra last element stays zero and starts the backward sum, so the loop needs no
        // special case for the final sample.
        std::vector<double> remaining (y.size() + 1, 0.0);
        for (size_t n = y.size(); n-- > 0;)
            remaining[n] = remaining[n + 1] + y[n] * y[n];
        // A silent record has no energy to decay from and counts as decayed at once.
        if (remaining[0] <= 0.0)
            return 0.0;
        // The level is an energy ratio: -40 dB leaves 0.0001 of the total. Time counts from sample
        // 0, so any delay before the onset is included; a crossing at sample 1920 at 96 kHz gives
        // 20 ms.
        const double threshold = remaining[0] * std::pow (10.0, levelDb / 10.0);
        for (size_t n = 0; n < y.size(); ++n)
            if (remaining[n] <= threshold)
                return 1000.0 * static_cast<double> (n) / fs;
        return 1000.0 * static_cast<double> (y.size()) / fs;
    }
} // namespace

// Real close-miked guitar cabinets (published measurements of 1 x 12 to 4 x 12 cabinets with dynamic, condenser
// and ribbon microphones, 1/3-octave envelope re 1 kHz, fine structure at 1/24 octave): the ranges every set
// must fall into.
// clang-format off
const RealCabinetRanges realCabinetRanges {
    /* 5 kHz */ -16.0, 8.0, /* 6.3 kHz */ -24.0, 4.0, /* 8 kHz */ -36.0, 0.0,
    /* 630 Hz */ -7.0, 5.0, /* 1.25 kHz */ -5.0, 6.0,
    /* presence 2..4 kHz */ 1.0, 10.0,
    /* low end 80..125 Hz */ -3.0, 11.0,
    /* ripple std, peak to peak */ 0.7, 1.3, 4.0, 8.0,
    /* deepest notch */ -17.0, -3.0,
    /* 40 dB in the octave bands */ 2.0, 30.0,
    /* energy at -60 dB */ 38.0, 66.0,
};
// clang-format on

CabinetAnalysis::CabinetAnalysis (double sampleRateHz, int lengthToUse)
    : sampleRate (sampleRateHz), length (lengthToUse), fft (spectrumSize)
{
}

// Averages the power of the bins whose centres lie inside the band. At 96 kHz the 1/24 octave
// around 200 Hz runs from 197.1 to 202.9 Hz, which is bins 135 to 138. The upper edge must not
// pass half the sample rate, where the power vector ends.
double CabinetAnalysis::bandLevelDb (const std::vector<double>& power, double lowHz, double highHz) const
{
    const double binHz = sampleRate / spectrumSize;
    const int first = static_cast<int> (std::ceil (lowHz / binHz));
    const int last = static_cast<int> (std::floor (highHz / binHz));
    // A band narrower than the bin spacing may contain no bin centre; the bin nearest its middle
    // then stands for it.
    if (last < first)
        return toDb (power[static_cast<size_t> (std::lround (0.5 * (lowHz + highHz) / binHz))]);
    double sum = 0.0;
    for (int k = first; k <= last; ++k)
        sum += power[static_cast<size_t> (k)];
    // The mean rather than the sum makes bands of different width comparable: a flat spectrum
    // reads the same in 1/24 and 1/3 octave.
    return toDb (sum / (last - first + 1));
}

double CabinetAnalysis::octaveDecay40Ms (const std::vector<float>& response, double centreHz) const
{
    // Octave band as fourth-order Butterworth high- and low-pass at fc / sqrt 2 and fc x sqrt 2.
    const double lowEdge = centreHz / std::sqrt (2.0), highEdge = centreHz * std::sqrt (2.0);
    // The two Q values are those of a fourth-order Butterworth filter split into two biquads. The
    // sections carry history, so they are built anew for each call.
    Biquad sections[4] = { Biquad::butterworthSection (lowEdge, 0.54119610, true, sampleRate),
                           Biquad::butterworthSection (lowEdge, 1.30656296, true, sampleRate),
                           Biquad::butterworthSection (highEdge, 0.54119610, false, sampleRate),
                           Biquad::butterworthSection (highEdge, 1.30656296, false, sampleRate) };
    const size_t total = response.size() + static_cast<size_t> (filterRingSeconds * sampleRate);
    std::vector<double> y (total);
    for (size_t n = 0; n < total; ++n)
    {
        double v = n < response.size() ? response[n] : 0.0;
        for (auto& s : sections)
            v = s.process (v);
        y[n] = v;
    }
    return energyDecayMs (y, -40.0, sampleRate);
}

CabinetFigures CabinetAnalysis::measure (const std::vector<float>& response) const
{
    std::vector<std::complex<double>> x (static_cast<size_t> (spectrumSize), { 0.0, 0.0 });
    // The spectrum uses at most spectrumSize samples, while the decay times below use the whole
    // response.
    for (size_t n = 0; n < response.size() && n < x.size(); ++n)
        x[n] = response[n];
    fft.forward (x);
    std::vector<double> power (static_cast<size_t> (spectrumSize / 2 + 1));
    for (size_t k = 0; k < power.size(); ++k)
        power[k] = std::norm (x[k]);

    // Half of a third octave to either side, so the 1 kHz band runs from about 891 to 1122 Hz.
    const double third = std::pow (2.0, 1.0 / 6.0);
    auto thirdOctave = [&] (double f) { return bandLevelDb (power, f / third, f * third); };
    const double reference = thirdOctave (1000.0);

    CabinetFigures out;
    for (size_t i = 0; i < out.envelopeDb.size(); ++i)
        out.envelopeDb[i] = thirdOctave (CabinetFigures::envelopeCentresHz[i]) - reference;
    out.at630Db = thirdOctave (630.0) - reference;
    out.at1250Db = thirdOctave (1250.0) - reference;
    out.at5kDb = thirdOctave (5000.0) - reference;
    out.at6k3Db = thirdOctave (6300.0) - reference;
    out.at8kDb = thirdOctave (8000.0) - reference;
    out.lowEndDb = (thirdOctave (80.0) + thirdOctave (100.0) + thirdOctave (125.0)) / 3.0 - reference;

    out.presenceDb = -1.0e9;
    for (double f = 2000.0; f <= 4000.0; f *= std::pow (2.0, 1.0 / fineStepsPerOctave))
        out.presenceDb = std::max (out.presenceDb, thirdOctave (f) - reference);

    const double fine = std::pow (2.0, 1.0 / 48.0);
    std::vector<double> deviation;
    // Both views are centred on the same frequency, so overall level cancels without the 1 kHz
    // reference. The steps give 223 points.
    for (double f = fineLowHz; f <= fineHighHz; f *= std::pow (2.0, 1.0 / fineStepsPerOctave))
        deviation.push_back (bandLevelDb (power, f / fine, f * fine) - thirdOctave (f));
    double mean = 0.0;
    for (double d : deviation)
        mean += d;
    mean /= static_cast<double> (deviation.size());
    double variance = 0.0;
    for (double d : deviation)
        variance += (d - mean) * (d - mean);
    // The spread is taken about the mean deviation, but the deepest notch below is measured from
    // the 1/3-octave trend itself, with the mean left in.
    out.rippleStdDb = std::sqrt (variance / static_cast<double> (deviation.size()));
    const auto [lowest, highest] = std::minmax_element (deviation.begin(), deviation.end());
    out.ripplePeakToPeakDb = *highest - *lowest;
    out.deepestNotchDb = *lowest;

    for (size_t b = 0; b < 4; ++b)
        out.decay40Ms[b] = octaveDecay40Ms (response, octaveBands[b]);

    std::vector<double> broadband (response.begin(), response.end());
    out.energyMinus60Ms = energyDecayMs (broadband, -60.0, sampleRate);
    return out;
}

std::vector<std::string> CabinetAnalysis::outsideRanges (const CabinetFigures& f, const RealCabinetRanges& r)
{
    std::vector<std::string> failures;
    auto check = [&] (const char* what, double value, double lo, double hi) {
        // Both limits are allowed. The negated form also reports NaN, for which a plain test for
        // being below or above the limits would be false.
        if (! (value >= lo && value <= hi))
        {
            char line[160];
            std::snprintf (line, sizeof line, "%s %.2f outside %.2f .. %.2f", what, value, lo, hi);
            failures.emplace_back (line);
        }
    };
    check ("5 kHz (dB re 1 kHz)", f.at5kDb, r.min5kDb, r.max5kDb);
    check ("6.3 kHz (dB re 1 kHz)", f.at6k3Db, r.min6k3Db, r.max6k3Db);
    check ("8 kHz (dB re 1 kHz)", f.at8kDb, r.min8kDb, r.max8kDb);
    check ("630 Hz (dB re 1 kHz)", f.at630Db, r.min630Db, r.max630Db);
    check ("1.25 kHz (dB re 1 kHz)", f.at1250Db, r.min1250Db, r.max1250Db);
    check ("presence 2..4 kHz (dB)", f.presenceDb, r.minPresenceDb, r.maxPresenceDb);
    check ("low end 80..125 Hz (dB)", f.lowEndDb, r.minLowEndDb, r.maxLowEndDb);
    check ("ripple std (dB)", f.rippleStdDb, r.minRippleStdDb, r.maxRippleStdDb);
    check ("ripple peak to peak (dB)", f.ripplePeakToPeakDb, r.minRipplePeakToPeakDb, r.maxRipplePeakToPeakDb);
    check ("deepest notch (dB)", f.deepestNotchDb, r.minNotchDb, r.maxNotchDb);
    const char* bands[4] = { "40 dB decay at 500 Hz (ms)", "40 dB decay at 1 kHz (ms)", "40 dB decay at 2 kHz (ms)",
                             "40 dB decay at 4 kHz (ms)" };
    for (size_t b = 0; b < 4; ++b)
        check (bands[b], f.decay40Ms[b], r.minDecay40Ms, r.maxDecay40Ms);
    check ("energy decay to -60 dB (ms)", f.energyMinus60Ms, r.minEnergyMinus60Ms, r.maxEnergyMinus60Ms);
    return failures;
}
} // namespace tools::cabgen
