/*
 * Checks that the listed preamp and power-amp stages, once set up for 8x oversampling, have given
 * their members the right sample rates. Each row of the table holds a function that builds one
 * stage, reads its members' rates and returns them beside the expected ones; a single
 * parameterised test calls that function and compares. Function templates read the members that
 * several stages share, so a stage has to expose those members under the same names to compile
 * here.
 */
#include "amps/mzbl/MZBLStages.h"
#include "amps/mzk60/MZK60Stages.h"
#include "amps/mzsq/MZSQStages.h"
#include "tests/support/RowName.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Every model stage after the apply-oversampling routine at 8x and 48 kHz: its filters run at
// the oversampled rate, its tube readers and its transformer at the host rate. The members are
// named here from the circuits, not from the stages' own member lists.

constexpr float hostRate = 48000.0f;
// 8 x 48000 = 384000, a whole number that a float holds exactly, so the rates can be compared for
// equality without a tolerance.
constexpr float oversampledRate = 8.0f * hostRate;

struct MemberRate
{
    std::string member;
    float rate, expected;
};

template <typename Stage>
std::unique_ptr<Stage> preparedAt8x()
{
    auto stage = std::make_unique<Stage>();
    // Rate and factor are both set before the coefficients are loaded. Factor index 3 means 1 << 3
    // = 8 times, so it has to change together with oversampledRate.
    stage->setSampleRate (hostRate);
    stage->setFactorIndex (3);
    stage->loadCoefficients();
    return stage;
}

struct StageCase
{
    const char* name;
    // Builds its stage when called, so the stage is made while its own test runs and not when the
    // table is initialised. The result holds only strings and floats and can outlive the stage.
    std::function<std::vector<MemberRate>()> rates;
};

template <typename Preamp>
std::vector<MemberRate> fourKnobPreampRates (const Preamp& p)
{
    return { { "tubeReader1", p.tubeReader1.getSampleRate(), hostRate },
             { "tubeReader2", p.tubeReader2.getSampleRate(), hostRate },
             { "tubeReader3", p.tubeReader3.getSampleRate(), hostRate },
             { "gainStage1", p.gainStage1.getSampleRate(), oversampledRate },
             { "gainStage2", p.gainStage2.getSampleRate(), oversampledRate },
             { "toneStack", p.toneStack.getSampleRate(), oversampledRate } };
}

template <typename Preamp>
std::vector<MemberRate> mzk60PreampRates (const Preamp& p)
{
    return { { "tubeReader1", p.tubeReader1.getSampleRate(), hostRate },
             { "tubeReader2", p.tubeReader2.getSampleRate(), hostRate },
             { "gainStage", p.gainStage.getSampleRate(), oversampledRate },
             { "toneStack", p.toneStack.getSampleRate(), oversampledRate } };
}

// The front and middle filters are read through accessors, and the caller supplies their names.
// Those names only label a failure; a wrong one would not make the test fail.
template <typename PowerAmp>
std::vector<MemberRate> powerAmpRates (PowerAmp& p, const char* frontName, const char* middleName)
{
    return { { "vinVcReader", p.vinVcReader.getSampleRate(), hostRate },
             { "powerTube", p.powerTube.getSampleRate(), hostRate },
             { "transformer", p.transformer.getSampleRate(), hostRate },
             { frontName, p.front().getSampleRate(), oversampledRate },
             { middleName, p.middle().getSampleRate(), oversampledRate },
             { "finalHighpass", p.finalHighpass.getSampleRate(), oversampledRate } };
}

// In the one-line rows the temporary unique_ptr lives to the end of the return expression, so the
// stage still exists while its rates are read.
const StageCase stages[] = {
    { "MZSQCh1Preamp", [] { return fourKnobPreampRates (*preparedAt8x<amps::MZSQCh1Preamp>()); } },
    { "MZSQCh2Preamp", [] { return fourKnobPreampRates (*preparedAt8x<amps::MZSQCh2Preamp>()); } },
    { "MZBLCh1Preamp",
      [] {
          // Kept in a variable because the stage is read again after the shared list: two more
          // members bring the six entries to eight.
          const auto p = preparedAt8x<amps::MZBLCh1Preamp>();
          auto rates = fourKnobPreampRates (*p);
          rates.push_back ({ "vinVcReader", p->vinVcReader.getSampleRate(), hostRate });
          rates.push_back ({ "preampHighpass", p->preampHighpass.getSampleRate(), oversampledRate });
          return rates;
      } },
    { "MZK60Ch1Preamp", [] { return mzk60PreampRates (*preparedAt8x<amps::MZK60Ch1Preamp>()); } },
    { "MZK60Ch2Preamp", [] { return mzk60PreampRates (*preparedAt8x<amps::MZK60Ch2Preamp>()); } },
    { "MZSQCh1PowerAmp", [] { return powerAmpRates (*preparedAt8x<amps::MZSQCh1PowerAmp>(), "feedbackHighpass", "innerHighpass"); } },
    { "MZBLCh2PowerAmp", [] { return powerAmpRates (*preparedAt8x<amps::MZBLCh2PowerAmp>(), "feedbackHighpass", "masterStage"); } },
    { "MZK60Ch1PowerAmp", [] { return powerAmpRates (*preparedAt8x<amps::MZK60Ch1PowerAmp>(), "inputHighpass", "masterStage"); } },
};

class StageMembers : public ::testing::TestWithParam<StageCase>
{
};

TEST_P (StageMembers, RunAtTheRatesOfTheirBuildingBlocks)
{
    // EXPECT rather than ASSERT, so one wrong member does not hide the others of the same stage.
    for (const auto& m : GetParam().rates())
        EXPECT_EQ (m.rate, m.expected) << m.member;
}

INSTANTIATE_TEST_SUITE_P (Models, StageMembers, ::testing::ValuesIn (stages), test_support::rowName);
} // namespace
