/*
 * Checks the filter prototypes of the knob-controlled amp stages in three ways. The first compares
 * each prototype's frequency response with a nodal analysis of its circuit, built from the listed
 * part values and pot tapers. The second compares the single coefficients of one-knob stages with
 * formulas multiplied out by hand, over a spread of knob positions. The third asks for an exactly
 * zero numerator when a gain or master knob is at zero. The cases are table rows holding small
 * functions, so one test body serves stages whose prototypes differ in order and in knob
 * arguments.
 */
#include "amps/common/PotLaws.h"
#include "amps/mzbl/MZBLFilterStages.h"
#include "amps/mzk60/MZK60FilterStages.h"
#include "amps/mzsq/MZSQFilterStages.h"
#include "tests/amps/common/PrototypeChecks.h"
#include "tests/amps/common/StageNetworks.h"
#include "tests/support/RowName.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace
{
using namespace amps;
using namespace amps_test;

// The audio-taper law written out: the power rounded to single precision, then 1 subtracted and
// scaled by 1/80 in single precision.
float audioLaw (float v) noexcept { return ((float) std::pow (81.0, (double) v) - 1.0f) * 0.0125f; }

//==================================================================================================
// Every knob stage of every model against the nodal analysis of its network, on the model's parts.

const NetworkCase knobStages[] = {
    { "MZSQGainStage1",
      [] (const Knobs& k, double w) { return responseAt (mzsq::GainStage1::prototype (k.gain), w); },
      [] (const Knobs& k, double w) { return gainNetwork (470e3, 220e3, 1e-9, 100e-12, 0.0, legsOf (1e6, pot::law32 (k.gain)), w); } },
    { "MZSQGainStage2",
      [] (const Knobs& k, double w) { return responseAt (mzsq::GainStage2::prototype (k.gain), w); },
      [] (const Knobs& k, double w) { return gainNetwork (470e3, 220e3, 2.2e-9, 0.0, 0.0, legsOf (1e6, pot::law32 (k.gain)), w); } },
    { "MZSQMasterStage",
      [] (const Knobs& k, double w) { return responseAt (mzsq::MasterStage::prototype (k.master), w); },
      [] (const Knobs& k, double w) { return masterNetwork (220e3, 100e-9, 100e-9, legsOf (1e6, pot::audioTaper (k.master)), w); } },
    { "MZSQCh1ToneStack",
      [] (const Knobs& k, double w) { return responseAt (mzsq::Ch1ToneStackStage::prototype (k.low, k.high, k.mid, k.master), w); },
      [] (const Knobs& k, double w) { return toneStackReference (470e-12, 22e3, 500e3, pot::doubleAudioTaper (k.master), k, w); } },
    { "MZSQCh2ToneStack",
      [] (const Knobs& k, double w) { return responseAt (mzsq::Ch2ToneStackStage::prototype (k.low, k.high, k.mid, k.master), w); },
      [] (const Knobs& k, double w) { return toneStackReference (560e-12, 22e3, 500e3, pot::audioTaper (k.master), k, w); } },

    { "MZBLGainStage1",
      [] (const Knobs& k, double w) { return responseAt (mzbl::GainStage1::prototype (k.gain), w); },
      [] (const Knobs& k, double w) { return gainNetwork (220e3, 220e3, 1e-9, 100e-12, 470e-12, legsOf (1e6, pot::law16 (k.gain)), w); } },
    { "MZBLGainStage2",
      [] (const Knobs& k, double w) { return responseAt (mzbl::GainStage2::prototype (k.gain), w); },
      [] (const Knobs& k, double w) { return gainNetwork (470e3, 220e3, 2.2e-9, 0.0, 0.0, legsOf (1e6, pot::law16 (k.gain)), w); } },
    { "MZBLMasterStage",
      [] (const Knobs& k, double w) { return responseAt (mzbl::MasterStage::prototype (k.master), w); },
      [] (const Knobs& k, double w) { return masterNetwork (220e3, 100e-9, 100e-9, legsOf (1e6, mzbl::masterLaw (k.master)), w); } },
    { "MZBLCh1ToneStack",
      [] (const Knobs& k, double w) { return responseAt (mzbl::Ch1ToneStackStage::prototype (k.low, k.high, k.mid, k.master), w); },
      // Two 470 pF in series.
      [] (const Knobs& k, double w) { return toneStackReference (1.0 / (2.0 / 470e-12), 47e3, 1e6, pot::doubleAudioTaper (k.master), k, w); } },
    { "MZBLCh2ToneStack",
      [] (const Knobs& k, double w) { return responseAt (mzbl::Ch2ToneStackStage::prototype (k.low, k.high, k.mid, k.master), w); },
      [] (const Knobs& k, double w) { return toneStackReference (560e-12, 39e3, 500e3, pot::audioTaper (k.master), k, w); } },

    { "MZK60Ch1GainStage",
      [] (const Knobs& k, double w) { return responseAt (MZK60Ch1GainStage::prototype (k.gain), w); },
      [] (const Knobs& k, double w) { return gainNetwork (470e3, 0.0, 4.7e-9, 100e-12, 0.0, legsOf (250e3, audioLaw (k.gain)), w); } },
    { "MZK60Ch2GainStage",
      [] (const Knobs& k, double w) { return responseAt (MZK60Ch2GainStage::prototype (k.gain), w); },
      [] (const Knobs& k, double w) { return gainNetwork (470e3, 0.0, 2.2e-9, 0.0, 0.0, legsOf (250e3, audioLaw (k.gain)), w); } },
    { "MZK60MasterStage",
      [] (const Knobs& k, double w) { return responseAt (MZK60MasterStage::prototype (k.master), w); },
      [] (const Knobs& k, double w) { return masterNetwork (100e3, 100e-9, 100e-9, legsOf (1e6, audioLaw (k.master)), w); } },
    { "MZK60Ch1ToneStack",
      [] (const Knobs& k, double w) { return responseAt (MZK60Ch1ToneStackStage::prototype (k.low, k.mid, k.high), w); },
      [] (const Knobs& k, double w) {
          // High is split into two pot legs, while low and mid act as plain resistances. Low
          // follows the audio taper: at 0.5 the law gives (9 - 1) / 80 = 0.1, so about 25 kOhm of
          // 250 kOhm. Mid is linear: 0.5 gives 12.5 kOhm of 25 kOhm. These prototypes take low,
          // mid, high, whereas the four-knob stacks take low, high, mid, master; swapping two
          // floats would still compile.
          return threeKnobToneStackNetwork (150e-12, 91e3, 22e-9, 22e-9, legsOf (250e3, k.high), 250e3 * (double) audioLaw (k.low),
                                            25e3 * (double) k.mid, w);
      } },
    { "MZK60Ch2ToneStack",
      [] (const Knobs& k, double w) { return responseAt (MZK60Ch2ToneStackStage::prototype (k.low, k.mid, k.high), w); },
      [] (const Knobs& k, double w) {
          // Differs from channel 1 in the first two part values alone; the pots and their tapers
          // are the same.
          return threeKnobToneStackNetwork (250e-12, 68e3, 22e-9, 22e-9, legsOf (250e3, k.high), 250e3 * (double) audioLaw (k.low),
                                            25e3 * (double) k.mid, w);
      } },
};

class KnobNetworks : public ::testing::TestWithParam<NetworkCase>
{
};

TEST_P (KnobNetworks, PrototypeMatchesNodalAnalysis) { expectPrototypeMatchesNetwork (GetParam()); }

// GoogleTest needs the generated names to be unique within a suite and made of letters, digits and
// underscores, so the name of a new row has to keep to that.
INSTANTIATE_TEST_SUITE_P (Stages, KnobNetworks, ::testing::ValuesIn (knobStages), test_support::rowName);

//==================================================================================================
// The one-knob stages on the shared networks against their coefficients expanded by hand with the
// model's parts, at a spread of settings.

struct Coefficients
{
    // Coefficients stand in ascending powers of s, with the constant term first. A leading 0.0 in
    // a numerator thus means that the stage passes no DC.
    std::vector<double> den, num;
};

// Copies the coefficients into vectors, so that prototypes of different order fit the one type the
// table uses.
template <typename Prototype>
Coefficients coefficientsOf (const Prototype& p)
{
    return { std::vector<double> (p.den.begin(), p.den.end()), std::vector<double> (p.num.begin(), p.num.end()) };
}

// One row ties a prototype, which takes the knob position, to a formula that takes the two pot
// legs. The law and the pot value must be those the stage itself uses, or the legs put into the
// formula belong to another setting.
struct ExpansionCase
{
    const char* name;
    std::function<Coefficients (float)> prototype;
    pot::Law law;
    double potOhms;
    // Here a is the lower leg and ap the upper leg, both in ohms.
    std::function<Coefficients (double a, double ap)> expanded;
};

const ExpansionCase expansions[] = {
    { "MZSQGainStage1", [] (float v) { return coefficientsOf (mzsq::GainStage1::prototype (v)); }, &pot::law32, 1e6,
      [] (double a, double ap) {
          // The constants are products of the parts: 470k * 220k * 1 nF = 103.4, and (470k + 220k)
          // * 1 nF = 0.00069. The upper leg has 100 pF across it, which adds 470k * 100 pF =
          // 0.000047 to its factor and gives 0.000737.
          return Coefficients { { 470000.0 + a + ap, 103.4 + 0.00069 * a + 0.000737 * ap + 1e-10 * a * ap,
                                  1.034e-8 * ap + 6.9e-14 * a * ap },
                                { 0.0, 0.00047 * a, 4.7e-14 * a * ap } };
      } },
    { "MZSQGainStage2", [] (float v) { return coefficientsOf (mzsq::GainStage2::prototype (v)); }, &pot::law32, 1e6,
      [] (double a, double ap) { return Coefficients { { 470000.0 + a + ap, 227.48 + 0.001518 * (a + ap) }, { 0.0, 0.001034 * a } }; } },
    { "MZSQMasterStage", [] (float v) { return coefficientsOf (mzsq::MasterStage::prototype (v)); }, &pot::audioTaper, 1e6,
      [] (double a, double ap) {
          // 220k * 100 nF gives 0.022, and the two 100 nF capacitors add up to the 2e-7 on the
          // lower leg. The numerator has only an s squared term, because both capacitors lie in
          // the signal path.
          return Coefficients { { 1.0, 0.022 + 2e-7 * a + 1e-7 * ap, 2.2e-9 * (a + ap) + 1e-14 * a * ap }, { 0.0, 0.0, 2.2e-9 * a } };
      } },
    { "MZBLGainStage1", [] (float v) { return coefficientsOf (mzbl::GainStage1::prototype (v)); }, &pot::law16, 1e6,
      [] (double a, double ap) {
          // The 470 pF capacitor raises the order to three. It adds 220k * 470 pF = 0.0001034 to
          // 440k * 1 nF = 0.00044, which makes the 0.0005434 on the lower leg; the 100 pF across
          // the upper leg adds another 0.000022 there. The last 0.0 in the numerator is padding,
          // needed because the test compares the lengths as well.
          return Coefficients { { 220000.0 + a + ap, 48.4 + 0.0005434 * a + 0.0005654 * ap + 1e-10 * a * ap,
                                  2.2748e-8 * a + 2.7588e-8 * ap + 5.434e-14 * a * ap, 2.2748e-18 * a * ap },
                                { 0.0, 0.00022 * a, 2.2e-14 * a * ap, 0.0 } };
      } },
    { "MZBLGainStage2", [] (float v) { return coefficientsOf (mzbl::GainStage2::prototype (v)); }, &pot::law16, 1e6,
      [] (double a, double ap) { return Coefficients { { 470000.0 + a + ap, 227.48 + 0.001518 * (a + ap) }, { 0.0, 0.001034 * a } }; } },
    { "MZBLMasterStage", [] (float v) { return coefficientsOf (mzbl::MasterStage::prototype (v)); }, &mzbl::masterLaw, 1e6,
      [] (double a, double ap) {
          // The coefficients equal those of MZSQMasterStage since the parts are equal; the two
          // rows differ in the taper that produces the legs.
          return Coefficients { { 1.0, 0.022 + 2e-7 * a + 1e-7 * ap, 2.2e-9 * (a + ap) + 1e-14 * a * ap }, { 0.0, 0.0, 2.2e-9 * a } };
      } },
    { "MZK60Ch2GainStage", [] (float v) { return coefficientsOf (MZK60Ch2GainStage::prototype (v)); }, &audioLaw, 250e3,
      [] (double a, double ap) { return Coefficients { { 470000.0 + a + ap, 0.001034 * (a + ap) }, { 0.0, 0.001034 * a } }; } },
    { "MZK60MasterStage", [] (float v) { return coefficientsOf (MZK60MasterStage::prototype (v)); }, &audioLaw, 1e6,
      [] (double a, double ap) {
          // With 100k in place of 220k the products become 100k * 100 nF = 0.01 and 0.01 * 100 nF
          // = 1e-9. The terms without that resistor stay as in the other master stages.
          return Coefficients { { 1.0, 0.01 + 2e-7 * a + 1e-7 * ap, 1e-9 * (a + ap) + 1e-14 * a * ap }, { 0.0, 0.0, 1e-9 * a } };
      } },
};

class KnobExpansions : public ::testing::TestWithParam<ExpansionCase>
{
};

TEST_P (KnobExpansions, MatchTheExpandedCoefficients)
{
    const auto& c = GetParam();
    // Both ends of the travel are included: at 0 the lower leg vanishes and with it the numerator,
    // and at 1 the upper leg does.
    for (float v : { 0.0f, 0.1f, 0.25f, 0.3f, 0.5f, 0.77f, 0.83f, 0.9f, 1.0f })
    {
        const auto legs = legsOf (c.potOhms, c.law (v));
        const auto got = c.prototype (v);
        const auto expected = c.expanded (legs.lower, legs.upper);
        // Sizes are asserted before the loops, so a prototype of another order ends the test here
        // and no index runs past the shorter vector.
        ASSERT_EQ (got.den.size(), expected.den.size());
        ASSERT_EQ (got.num.size(), expected.num.size());
        // The label names the coefficient and the knob position, as in "D1 at 0.500000". The
        // temporary string lives until the call has returned, so passing its c_str is valid.
        for (size_t i = 0; i < got.den.size(); ++i)
            expectCoefficient (got.den[i], expected.den[i], ("D" + std::to_string (i) + " at " + std::to_string (v)).c_str());
        for (size_t i = 0; i < got.num.size(); ++i)
            expectCoefficient (got.num[i], expected.num[i], ("N" + std::to_string (i) + " at " + std::to_string (v)).c_str());
    }
}

INSTANTIATE_TEST_SUITE_P (Stages, KnobExpansions, ::testing::ValuesIn (expansions), test_support::rowName);

//==================================================================================================
// A knob at zero (gain, master, or the master of a four-knob tone stack) mutes its stage: no
// numerator at all.

struct MuteCase
{
    const char* name;
    // Holds a function and not the finished numbers, so the prototype is computed when the test
    // runs and not while the table is being initialised.
    std::function<std::vector<double>()> numeratorAtZero;
};

template <typename Prototype>
std::vector<double> numeratorOf (const Prototype& p)
{
    return std::vector<double> (p.num.begin(), p.num.end());
}

// In the tone stack rows only the master is zero and the other knobs stand at middling values,
// which shows that the master alone mutes the stage. The MZK60 tone stacks have no master knob and
// so have no row.
const MuteCase mutes[] = {
    { "MZSQGainStage1", [] { return numeratorOf (mzsq::GainStage1::prototype (0.0f)); } },
    { "MZSQGainStage2", [] { return numeratorOf (mzsq::GainStage2::prototype (0.0f)); } },
    { "MZSQMasterStage", [] { return numeratorOf (mzsq::MasterStage::prototype (0.0f)); } },
    { "MZSQCh1ToneStack", [] { return numeratorOf (mzsq::Ch1ToneStackStage::prototype (0.7f, 0.3f, 0.5f, 0.0f)); } },
    { "MZSQCh2ToneStack", [] { return numeratorOf (mzsq::Ch2ToneStackStage::prototype (0.7f, 0.3f, 0.5f, 0.0f)); } },
    { "MZBLGainStage1", [] { return numeratorOf (mzbl::GainStage1::prototype (0.0f)); } },
    { "MZBLGainStage2", [] { return numeratorOf (mzbl::GainStage2::prototype (0.0f)); } },
    { "MZBLMasterStage", [] { return numeratorOf (mzbl::MasterStage::prototype (0.0f)); } },
    { "MZBLCh1ToneStack", [] { return numeratorOf (mzbl::Ch1ToneStackStage::prototype (0.4f, 0.6f, 0.5f, 0.0f)); } },
    { "MZBLCh2ToneStack", [] { return numeratorOf (mzbl::Ch2ToneStackStage::prototype (0.4f, 0.6f, 0.5f, 0.0f)); } },
    { "MZK60Ch1GainStage", [] { return numeratorOf (MZK60Ch1GainStage::prototype (0.0f)); } },
    { "MZK60Ch2GainStage", [] { return numeratorOf (MZK60Ch2GainStage::prototype (0.0f)); } },
    { "MZK60MasterStage", [] { return numeratorOf (MZK60MasterStage::prototype (0.0f)); } },
};

class KnobAtZero : public ::testing::TestWithParam<MuteCase>
{
};

// The comparison is with exactly 0.0, without a tolerance. That can hold because the numerator
// terms carry the lower leg as a factor, as the expanded formulas above show, and the taper gives
// exactly 0 at position 0: 81 to the power 0 is 1, and 1 - 1 leaves nothing. A law that only came
// close to zero would let some signal through and fail here.
TEST_P (KnobAtZero, MutesItsStage)
{
    for (double n : GetParam().numeratorAtZero())
        EXPECT_EQ (n, 0.0);
}

INSTANTIATE_TEST_SUITE_P (Stages, KnobAtZero, ::testing::ValuesIn (mutes), test_support::rowName);
} // namespace
