#include "CabinetAnalysis.h"
#include "SetComparison.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

// The cabinet analysis against signals whose figures follow in closed form.
namespace
{
using tools::cabgen::CabinetAnalysis;

constexpr double fs = 96000.0;
constexpr int length = 8192;

std::vector<float> impulse()
{
    std::vector<float> x (length, 0.0f);
    x[40] = 0.966f;
    return x;
}

// White noise under e^{-t / tau}: its energy decays as e^{-2t / tau}, so the Schroeder curve reaches L dB at
// t = -L ln(10) tau / 20, in every band alike.
std::vector<float> decayingNoise (double tauSeconds)
{
    std::uint64_t state = 0x2545f4914f6cdd1dull;
    std::vector<float> x (length);
    for (int n = 0; n < length; ++n)
    {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        const double u = (static_cast<double> (state >> 11) + 0.5) / 9007199254740992.0 - 0.5;
        x[static_cast<size_t> (n)] = static_cast<float> (u * std::exp (-n / fs / tauSeconds));
    }
    return x;
}

TEST (CabinetAnalysis, AnImpulseIsFlatWithoutFineStructure)
{
    const auto f = CabinetAnalysis (fs, length).measure (impulse());
    for (double level : f.envelopeDb)
        EXPECT_NEAR (level, 0.0, 0.01);
    EXPECT_NEAR (f.presenceDb, 0.0, 0.01);
    EXPECT_LT (f.rippleStdDb, 0.01);
    EXPECT_GT (f.deepestNotchDb, -0.01);
    EXPECT_LT (f.energyMinus60Ms, 0.5); // all the energy sits in one sample
}

TEST (CabinetAnalysis, DecayTimesOfExponentiallyDecayingNoise)
{
    constexpr double tau = 0.005;
    const double minus60Ms = 60.0 * std::log (10.0) * tau / 20.0 * 1000.0; // 34.5 ms
    const double minus40Ms = 40.0 * std::log (10.0) * tau / 20.0 * 1000.0; // 23.0 ms
    const auto f = CabinetAnalysis (fs, length).measure (decayingNoise (tau));
    EXPECT_NEAR (f.energyMinus60Ms, minus60Ms, 1.5);
    // The band filters only add their own ring, longest in the narrowest (500 Hz) band: at most 5 ms.
    for (double band : f.decay40Ms)
    {
        EXPECT_GT (band, minus40Ms - 1.5); // one noise record: its own scatter
        EXPECT_LT (band, minus40Ms + 5.0);
    }
}

// A second arrival of gain g after D samples makes |1 + g e^{-j w D}|^2, notches of (1 - g)^2, 1 / (D / fs)
// apart, about a mean of 1 + g^2. With D = 960 (10 ms: 100 Hz apart) a 1/24 octave averages over several teeth
// above 2.4 kHz but resolves them near 200 Hz, where the notch lies 10 log((1 - g)^2 / (1 + g^2)) = -7.0 dB
// below the 1/3-octave trend (a little less after the 1/24-octave average).
TEST (CabinetAnalysis, AComb)
{
    auto x = impulse();
    constexpr double g = 0.5;
    x[40 + 960] = static_cast<float> (0.966 * g);
    const auto f = CabinetAnalysis (fs, length).measure (x);
    const double notchDb = 10.0 * std::log10 ((1.0 - g) * (1.0 - g) / (1.0 + g * g));
    EXPECT_GT (f.deepestNotchDb, notchDb - 0.1);
    EXPECT_LT (f.deepestNotchDb, notchDb + 1.5);
    EXPECT_GT (f.rippleStdDb, 0.3);
}

TEST (CabinetAnalysis, RangesNameWhatLiesOutside)
{
    auto f = CabinetAnalysis (fs, length).measure (impulse());
    const auto failures = CabinetAnalysis::outsideRanges (f, tools::cabgen::realCabinetRanges);
    // A bare impulse is flat: no presence, no ripple, no notch, no decay. Every one of those is named.
    bool presence = false, ripple = false, decay = false;
    for (const auto& line : failures)
    {
        presence = presence || line.find ("presence") != std::string::npos;
        ripple = ripple || line.find ("ripple std") != std::string::npos;
        decay = decay || line.find ("energy decay") != std::string::npos;
    }
    EXPECT_TRUE (presence);
    EXPECT_TRUE (ripple);
    EXPECT_TRUE (decay);
}
// The distance of two envelopes, each about its own 200 Hz..5 kHz mean, over the 22 bands from 80 Hz to 10 kHz
// (the 1 kHz band included): a level offset is no difference; one band outside 200 Hz..5 kHz raised by d leaves
// the means alone and gives d / sqrt (22).
TEST (CabinetAnalysis, EnvelopeDistanceIgnoresLevelAndCountsEveryBand)
{
    std::array<double, 22> a {}, b {};
    for (size_t i = 0; i < a.size(); ++i)
    {
        a[i] = std::sin (0.7 * static_cast<double> (i)) * 4.0;
        b[i] = a[i] + 3.0;
    }
    EXPECT_NEAR (tools::cabgen::envelopeDistanceDb (a, b), 0.0, 1e-12);
    b = a;
    b[0] += 6.0; // 80 Hz
    EXPECT_NEAR (tools::cabgen::envelopeDistanceDb (a, b), 6.0 / std::sqrt (22.0), 1e-12);
}
} // namespace
