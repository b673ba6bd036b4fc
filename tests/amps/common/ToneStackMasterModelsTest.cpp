/*
 * Runs one set of checks over two amplifier models, the MZSQ and the MZBL, without repeating the
 * tests for each type. The checks are templates on the model; their addresses are stored in a row
 * per model, which turns different types into plain test parameters. The suites combine these rows
 * with rates and factors, channels or knobs, and each test only forwards its parameters through
 * the row's function pointer.
 */
#include "amps/mzbl/MZBL.h"
#include "amps/mzsq/MZSQ.h"
#include "tests/amps/common/ModelRig.h"
#include "tests/support/RowName.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>

namespace
{
using namespace amps_test;

/** A model whose "Master" is the fourth tone-stack knob (the MZSQ, the MZBL), with each check on
    its type. */
struct ModelRow
{
    const char* name;
    const char* goldenFile;
    // These signatures have to match the shared check templates exactly, or taking their addresses
    // in rowFor fails to compile. A pointer carries no default arguments, so the tests pass every
    // argument themselves.
    void (*quietAndSensible) (const RateCase&, const char*);
    void (*cutsAliasing) (int, const char*);
    void (*matchesGolden) (int, const std::string&, const char*);
    void (*knobChangesOutput) (const KnobCase&);
    void (*masterRecomputesOnlyTheCurrentChannel)();
};

template <typename Model>
ModelRow rowFor (const char* name, const char* goldenFile)
{
    return { name,
             goldenFile,
             &expectQuietAndSensible<Model>,
             &expectOversamplingCutsAliasing<Model>,
             &expectGoldenProfile<Model>,
             &expectKnobChangesOutput<Model>,
             &expectMasterRecomputesOnlyTheCurrentChannel<Model> };
}

const ModelRow models[] = { rowFor<amps::MZSQ> ("MZSQ", BV_MZSQ_GOLDEN), rowFor<amps::MZBL> ("MZBL", BV_MZBL_GOLDEN) };

// A rate of 48000 with factor index 3 gives "48000Hz_x8". The cast to int keeps a decimal point
// out of the name, which GoogleTest would not accept.
std::string label (const RateCase& c) { return std::to_string ((int) c.rate) + "Hz_x" + std::to_string (1 << c.factorIndex); }
std::string label (int channel) { return "Channel" + std::to_string (channel + 1); }
std::string label (const KnobCase& k) { return k.name; }

/** Names a (model, case) row "MODEL_case". */
struct ModelCaseName
{
    // The label overloads have to be declared above this template: for an int, argument-dependent
    // lookup finds nothing later. The MZSQ with channel 0 becomes "MZSQ_Channel1".
    template <typename Info>
    std::string operator() (const Info& info) const
    {
        return std::string (std::get<0> (info.param).name) + "_" + label (std::get<1> (info.param));
    }
};

class ToneStackMasterRates : public ::testing::TestWithParam<std::tuple<ModelRow, RateCase>>
{
};

TEST_P (ToneStackMasterRates, SilenceStaysQuietAndASineSoundsAtASensibleLevel)
{
    const auto& [model, rateCase] = GetParam();
    model.quietAndSensible (rateCase, model.name);
}

INSTANTIATE_TEST_SUITE_P (EveryFamily, ToneStackMasterRates,
                          ::testing::Combine (::testing::ValuesIn (models), ::testing::ValuesIn (everyRateAndFactor())),
                          ModelCaseName {});

class ToneStackMasterChannels : public ::testing::TestWithParam<std::tuple<ModelRow, int>>
{
};

TEST_P (ToneStackMasterChannels, EightTimesOversamplingCutsAliasing)
{
    const auto& [model, channel] = GetParam();
    model.cutsAliasing (channel, model.name);
}

TEST_P (ToneStackMasterChannels, PluckedStringMatchesTheGoldenProfile)
{
    const auto& [model, channel] = GetParam();
    // Channels count from 0 in the code but from 1 in the profile names, so channel 0 of the MZSQ
    // asks for "MZSQ.ch1".
    model.matchesGolden (channel, std::string (model.name) + ".ch" + std::to_string (channel + 1), model.goldenFile);
}

// Two models by two channels make four rows, and both tests of the suite run on each, eight tests
// in all.
INSTANTIATE_TEST_SUITE_P (Both, ToneStackMasterChannels,
                          ::testing::Combine (::testing::ValuesIn (models), ::testing::Values (0, 1)), ModelCaseName {});

class ToneStackMasterKnobs : public ::testing::TestWithParam<std::tuple<ModelRow, KnobCase>>
{
};

TEST_P (ToneStackMasterKnobs, ChangeTheOutputOfBothChannels) { std::get<0> (GetParam()).knobChangesOutput (std::get<1> (GetParam())); }

INSTANTIATE_TEST_SUITE_P (Controls, ToneStackMasterKnobs,
                          ::testing::Combine (::testing::ValuesIn (models), ::testing::ValuesIn (everyKnob())), ModelCaseName {});

// Takes the bare row instead of a tuple, since this check has no second parameter to combine with.
class ToneStackMasterModels : public ::testing::TestWithParam<ModelRow>
{
};

TEST_P (ToneStackMasterModels, MasterRecomputesOnlyTheCurrentChannelUntilTheOtherIsSwitchedTo)
{
    GetParam().masterRecomputesOnlyTheCurrentChannel();
}

INSTANTIATE_TEST_SUITE_P (Both, ToneStackMasterModels, ::testing::ValuesIn (models), test_support::rowName);
} // namespace
