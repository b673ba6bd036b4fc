#include "amps/mzk60/MZK60FilterStages.h"
#include "tests/amps/common/StageNetworks.h"
#include "tests/support/AnalogResponse.h"
#include "tests/support/RowName.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
using namespace amps;

template <size_t n>
std::vector<double> toVector (const std::array<double, n>& a)
{
    return std::vector<double> (a.begin(), a.end());
}

/** Each coefficient within rel of the expected one (zero expected: exactly zero). */
void expectCoefficients (const std::vector<double>& got, const std::vector<double>& expected, double rel,
                         const char* what)
{
    ASSERT_EQ (got.size(), expected.size()) << what;
    for (size_t i = 0; i < got.size(); ++i)
    {
        if (expected[i] == 0.0)
            EXPECT_EQ (got[i], 0.0) << what << "[" << i << "]";
        else
            EXPECT_NEAR (got[i], expected[i], rel * std::abs (expected[i])) << what << "[" << i << "]";
    }
}

// The audio-taper law as the stages use it, written out here: the power rounded to single
// precision, then 1 subtracted and scaled by 1/80 in single precision.
double audioLaw (float v) { return (double) (((float) std::pow (81.0, (double) v) - 1.0f) * 0.0125f); }

//==================================================================================================
// The values the stages are known to give at the corners of their controls.

TEST (MZK60FilterStages, GainAtHalfGivesTheQuotedPrototypes)
{
    // audioTaper (0.5) = 0.1: a = 25 kΩ, a' = 225 kΩ; the single-precision law moves the eighth digit.
    const auto ch1 = MZK60Ch1GainStage::prototype (0.5f);
    expectCoefficients (toVector (ch1.den), { 720000.0, 563.3875, 0.0012425625 }, 1e-7, "ch1 den");
    expectCoefficients (toVector (ch1.num), { 0.0, 55.225, 0.0012425625 }, 1e-7, "ch1 num");

    const auto ch2 = MZK60Ch2GainStage::prototype (0.5f);
    expectCoefficients (toVector (ch2.den), { 720000.0, 258.5 }, 1e-12, "ch2 den");
    expectCoefficients (toVector (ch2.num), { 0.0, 25.85 }, 1e-7, "ch2 num");
}

TEST (MZK60FilterStages, MasterFullyUpIsUnityAtHighFrequencies)
{
    const auto p = MZK60MasterStage::prototype (1.0f);
    expectCoefficients (toVector (p.den), { 1.0, 0.21, 0.001 }, 1e-12, "den");
    expectCoefficients (toVector (p.num), { 0.0, 0.0, 0.001 }, 1e-12, "num");
    EXPECT_NEAR (std::abs (test_support::analogResponse (toVector (p.den), toVector (p.num), 2.0 * M_PI * 1e6)), 1.0, 1e-3);
}

TEST (MZK60FilterStages, ToneStackAllDownPassesNothing)
{
    const auto ch1 = MZK60Ch1ToneStackStage::prototype (0.0f, 0.0f, 0.0f);
    expectCoefficients (toVector (ch1.den), { 1.0, 0.0040415, 1.5015e-7, 0.0 }, 1e-12, "ch1 den");
    expectCoefficients (toVector (ch1.num), { 0.0, 0.0, 0.0, 0.0 }, 0.0, "ch1 num");
    const auto ch2 = MZK60Ch2ToneStackStage::prototype (0.0f, 0.0f, 0.0f);
    expectCoefficients (toVector (ch2.num), { 0.0, 0.0, 0.0, 0.0 }, 0.0, "ch2 num");
}

//==================================================================================================
// The tone stacks against their polynomials expanded in the control values.

struct ExpansionCase
{
    const char* name;
    int channel;
    float low, mid, high;
};

class MZK60ToneStackExpansion : public ::testing::TestWithParam<ExpansionCase>
{
};

TEST_P (MZK60ToneStackExpansion, MatchesTheExpandedPolynomial)
{
    const auto& c = GetParam();
    const double L = audioLaw (c.low), M = (double) c.mid, H = (double) c.high;
    std::vector<double> den, num;
    AnalogPrototype<3> p;
    if (c.channel == 1)
    {
        den = { 1.0, 0.0040415 + 0.00110375 * M + 0.0055375 * L,
                1.5015e-7 + 5.6265e-8 * M + 1.13674e-5 * L + 3.045625e-6 * M * L,
                4.129125e-10 * L + 1.5472875e-10 * M * L };
        num = { 0.0, 0.00110375 * M + 3.75e-5 * H + 0.0055375 * L,
                5.6265e-8 * M + 1.5015e-7 * H + 3.564e-7 * L + 3.045625e-6 * M * L,
                1.5472875e-10 * M * L + 4.129125e-10 * H * L };
        p = MZK60Ch1ToneStackStage::prototype (c.low, c.mid, c.high);
    }
    else
    {
        den = { 1.0, 0.0030545 + 0.00110625 * M + 0.0055625 * L,
                1.87e-7 + 8.745e-8 * M + 8.75875e-6 * L + 3.059375e-6 * M * L,
                5.1425e-10 * L + 2.404875e-10 * M * L };
        num = { 0.0, 0.00110625 * M + 6.25e-5 * H + 0.0055625 * L,
                8.745e-8 * M + 1.87e-7 * H + 5.3075e-7 * L + 3.059375e-6 * M * L,
                2.404875e-10 * M * L + 5.1425e-10 * H * L };
        p = MZK60Ch2ToneStackStage::prototype (c.low, c.mid, c.high);
    }
    expectCoefficients (toVector (p.den), den, 1e-12, "den");
    expectCoefficients (toVector (p.num), num, 1e-12, "num");
}

INSTANTIATE_TEST_SUITE_P (Knobs, MZK60ToneStackExpansion,
                          ::testing::Values (ExpansionCase { "Ch1Defaults", 1, 0.5f, 0.5f, 0.5f },
                                             ExpansionCase { "Ch1BassUpMidDown", 1, 1.0f, 0.0f, 0.3f },
                                             ExpansionCase { "Ch1Scooped", 1, 0.8f, 0.1f, 0.9f },
                                             ExpansionCase { "Ch1AllUp", 1, 1.0f, 1.0f, 1.0f },
                                             ExpansionCase { "Ch2Defaults", 2, 0.5f, 0.5f, 0.5f },
                                             ExpansionCase { "Ch2TrebleOnly", 2, 0.0f, 0.0f, 1.0f },
                                             ExpansionCase { "Ch2Mixed", 2, 0.27f, 0.73f, 0.61f },
                                             ExpansionCase { "Ch2AllUp", 2, 1.0f, 1.0f, 1.0f }),
                          test_support::rowName);

// The muting knobs and the nodal analysis of every stage are in the knob-network tables
// (tests/amps/common/KnobNetworksTest.cpp).

//==================================================================================================
// The stages hand their prototypes to the section: the digital targets are its bilinear transform.

template <typename Stage, typename Prototype>
void expectTargetsFollow (Stage& stage, const Prototype& p, double rate)
{
    stage.setSampleRate ((float) rate);
    stage.update();
    const auto den = toVector (p.den), num = toVector (p.num);
    for (double f : { 50.0, 500.0, 5000.0 })
    {
        const auto expected = test_support::analogResponse (den, num, test_support::prewarpedOmega (f, rate));
        const auto got = test_support::digitalResponse (stage.getTargetB(), stage.getTargetA(), f, rate);
        EXPECT_LT (std::abs (got - expected), 1e-9 * std::abs (expected) + 1e-12) << f << " Hz";
    }
}

TEST (MZK60FilterStages, UpdateHandsTheStoredKnobsToTheSection)
{
    MZK60Ch1GainStage ch1Gain;
    ch1Gain.setValue (0.7f);
    expectTargetsFollow (ch1Gain, MZK60Ch1GainStage::prototype (0.7f), 96000.0);

    MZK60Ch2GainStage ch2Gain;
    ch2Gain.setValue (0.3f);
    expectTargetsFollow (ch2Gain, MZK60Ch2GainStage::prototype (0.3f), 48000.0);

    MZK60MasterStage master;
    master.setValue (0.6f);
    expectTargetsFollow (master, MZK60MasterStage::prototype (0.6f), 44100.0);

    MZK60Ch1ToneStackStage ch1Tone;
    ch1Tone.setLow (0.2f);
    ch1Tone.setMid (0.9f);
    ch1Tone.setHigh (0.4f);
    expectTargetsFollow (ch1Tone, MZK60Ch1ToneStackStage::prototype (0.2f, 0.9f, 0.4f), 192000.0);

    MZK60Ch2ToneStackStage ch2Tone;
    ch2Tone.setLow (0.8f);
    ch2Tone.setMid (0.1f);
    ch2Tone.setHigh (0.6f);
    expectTargetsFollow (ch2Tone, MZK60Ch2ToneStackStage::prototype (0.8f, 0.1f, 0.6f), 48000.0);
}

//==================================================================================================
// Channel 1's gain section at the host rate against its network, up to 0.4 times the rate.
//
// The network's bright-cap shelf rises at 6 dB per octave from its zero (6.4 kHz and up). Where
// its poles and zeros lie below the Nyquist frequency the bilinear transform shows at f the
// network at the higher frequency (fs / pi) tan (pi f / fs); once the shelf ends by the Nyquist
// frequency that can add no more than the rise left between f and fs / 2, at most
// 6 log2 (0.5 / 0.4) = 1.9 dB at 0.4 fs. A shelf that the transform lets climb to its analog top
// (far above the Nyquist frequency at most settings) under the Nyquist frequency breaks this bound.

class MZK60Ch1GainAtHostRate : public ::testing::TestWithParam<double>
{
};

TEST_P (MZK60Ch1GainAtHostRate, FollowsItsNetworkUpToFourTenthsOfTheRate)
{
    const double rate = GetParam();
    constexpr double boundDb = 1.9;
    for (float gain = 0.05f; gain < 0.999f; gain += 0.05f)
    {
        MZK60Ch1GainStage stage;
        stage.setSampleRate ((float) rate);
        stage.setValue (gain);
        stage.update();
        const auto legs = amps_test::legsOf (250e3, (float) audioLaw (gain));
        auto digitalDb = [&] (double f) {
            return 20.0 * std::log10 (std::abs (test_support::digitalResponse (stage.getTargetB(), stage.getTargetA(), f, rate)));
        };
        auto analogDb = [&] (double f) {
            return 20.0 * std::log10 (std::abs (amps_test::gainNetwork (470e3, 0.0, 4.7e-9, 100e-12, 0.0, legs, 2.0 * M_PI * f)));
        };
        const double digitalAt1k = digitalDb (1000.0), analogAt1k = analogDb (1000.0);
        for (double f = 2000.0; f <= 0.4 * rate; f += 500.0)
            EXPECT_NEAR (digitalDb (f) - digitalAt1k, analogDb (f) - analogAt1k, boundDb) << "gain " << gain << " at " << f << " Hz";
    }
}

INSTANTIATE_TEST_SUITE_P (Rates, MZK60Ch1GainAtHostRate, ::testing::Values (44100.0, 48000.0),
                          [] (const auto& info) { return std::to_string ((int) info.param) + "Hz"; });
} // namespace
