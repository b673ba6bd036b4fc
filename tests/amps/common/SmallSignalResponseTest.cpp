#include "amps/mzbl/MZBL.h"
#include "amps/mzk60/MZK60.h"
#include "amps/mzsq/MZSQ.h"
#include "tests/amps/common/ModelRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace
{
using amps_test::ModelRig;

// The small-signal response of every model and channel at each oversampling factor against the
// same channel at 8x, below 0.4 times the host rate.
//
// At 8x every knob network runs at eight times the host rate, where its bilinear transform is
// close to the analog prototype over the whole band asked about. At a lower factor the transform
// shows at the digital frequency f the prototype's response at the higher analog frequency
// fa = (fs / pi) tan (pi f / fs). What that may cost follows from the prototypes' shapes:
// - Above: a rise of 6 dB per octave (the steepest slope of these networks near the top of the
//   band) that ends by the Nyquist frequency, as it does when every pole and zero lies below it,
//   has at most 6 log2 (0.5 / 0.4) = 1.9 dB left above 0.4 fs for the transform to fold under it.
// - Below: a falling first-order slope (a low-pass corner inside the band) falls on over the
//   octaves between f and fa, 6 log2 (fa / f) dB (7.8 dB at 0.4 fs, 2.9 dB at 0.3 fs).
// 1 dB more on either side stands for the tube and transformer tables, whose small-signal gains at
// 1x and 8x come from the tables of different rate families. A network whose digital form climbs
// to the top of a shelf that the prototype only reaches far above the Nyquist frequency leaves the
// upper bound.
constexpr double tablesDb = 1.0;
constexpr double riseLeftDb = 1.9;

double fallAllowedDb (double frequency, double rate)
{
    const double x = M_PI * frequency / rate;
    return 6.0 * std::log2 (std::tan (x) / x);
}

// Tones on the bins of a 20 ms analysis window, each at -74 dBFS: small signal through the tubes.
constexpr double binHz = 50.0;
constexpr float toneAmplitude = 2e-4f;
constexpr double referenceHz = 1000.0;

std::vector<double> toneFrequencies (double rate)
{
    std::vector<double> f;
    for (double target : { 100.0, 300.0, referenceHz, 3000.0, 6000.0, 10000.0, 14000.0, 16000.0, 0.3 * rate, 0.35 * rate,
                           0.399 * rate })
    {
        const double onBin = std::floor (target / binHz) * binHz;
        if (onBin < 0.4 * rate && (f.empty() || onBin > f.back()))
            f.push_back (onBin);
    }
    return f;
}

/** Level of each tone at the output, in dB relative to the 1 kHz tone. */
template <typename Model>
std::vector<double> relativeResponse (float rate, int factorIndex, int channel, const std::vector<double>& frequencies)
{
    ModelRig<Model> rig (rate, factorIndex, channel, 0.2f);
    const int window = (int) std::lround (rate / binHz);
    const int settle = (int) (0.2f * rate);
    std::vector<float> x ((size_t) (settle + window), 0.0f);
    for (size_t i = 0; i < x.size(); ++i)
        for (size_t k = 0; k < frequencies.size(); ++k)
            // Phases spread so the tones do not add up to one peak.
            x[i] += toneAmplitude * (float) std::sin (2.0 * M_PI * frequencies[k] * (double) i / rate + 2.4 * (double) k);
    const auto y = rig.render (x);

    std::vector<double> levels;
    for (double f : frequencies)
    {
        std::complex<double> sum = 0.0;
        for (int i = 0; i < window; ++i)
            sum += (double) y[(size_t) (settle + i)] * std::polar (1.0, -2.0 * M_PI * f * (double) i / rate);
        levels.push_back (20.0 * std::log10 (std::abs (sum)));
    }
    double reference = 0.0;
    for (size_t k = 0; k < frequencies.size(); ++k)
        if (frequencies[k] == referenceHz)
            reference = levels[k];
    for (double& level : levels)
        level -= reference;
    return levels;
}

struct ResponseCase
{
    const char* model;
    int channel;
    float rate;
    std::function<std::vector<double> (float, int, int, const std::vector<double>&)> response;
};

void PrintTo (const ResponseCase& c, std::ostream* os)
{
    *os << c.model << " channel " << c.channel + 1 << " at " << c.rate << " Hz";
}

class SmallSignalResponse : public ::testing::TestWithParam<ResponseCase>
{
};

TEST_P (SmallSignalResponse, EveryFactorFollowsEightTimesOversamplingBelowFourTenthsOfTheRate)
{
    const auto& c = GetParam();
    const auto frequencies = toneFrequencies (c.rate);
    const auto reference = c.response (c.rate, 3, c.channel, frequencies);
    for (int factorIndex = 0; factorIndex < 3; ++factorIndex)
    {
        const auto levels = c.response (c.rate, factorIndex, c.channel, frequencies);
        // The rate of the knob networks at this factor.
        const double sectionRate = (double) c.rate * (double) (1 << factorIndex);
        for (size_t k = 0; k < frequencies.size(); ++k)
        {
            const auto where = std::string (c.model) + " channel " + std::to_string (c.channel + 1) + " at x"
                               + std::to_string (1 << factorIndex) + ", " + std::to_string ((int) frequencies[k]) + " Hz";
            EXPECT_LE (levels[k], reference[k] + riseLeftDb + tablesDb) << where;
            EXPECT_GE (levels[k], reference[k] - fallAllowedDb (frequencies[k], sectionRate) - tablesDb) << where;
        }
        if (c.rate == 44100.0f && factorIndex == 0)
        {
            std::printf ("%s channel %d at 44.1 kHz, x1 (x8) re 1 kHz:", c.model, c.channel + 1);
            for (size_t k = 0; k < frequencies.size(); ++k)
                if (frequencies[k] >= 10000.0)
                    std::printf (" %.0f Hz %+.1f (%+.1f) dB", frequencies[k], levels[k], reference[k]);
            std::printf ("\n");
        }
    }
}

std::vector<ResponseCase> everyModelChannelAndRate()
{
    std::vector<ResponseCase> cases;
    for (float rate : { 44100.0f, 48000.0f, 88200.0f, 96000.0f, 176400.0f, 192000.0f, 352800.0f, 384000.0f })
        for (int channel = 0; channel < 2; ++channel)
        {
            cases.push_back ({ "MZK60", channel, rate, relativeResponse<amps::MZK60> });
            cases.push_back ({ "MZSQ", channel, rate, relativeResponse<amps::MZSQ> });
            cases.push_back ({ "MZBL", channel, rate, relativeResponse<amps::MZBL> });
        }
    return cases;
}

INSTANTIATE_TEST_SUITE_P (ModelsChannelsAndRates, SmallSignalResponse, ::testing::ValuesIn (everyModelChannelAndRate()),
                          [] (const auto& info) {
                              const auto& c = info.param;
                              return std::string (c.model) + "_Channel" + std::to_string (c.channel + 1) + "_"
                                     + std::to_string ((int) c.rate) + "Hz";
                          });
} // namespace
