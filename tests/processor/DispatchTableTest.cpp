/*
 * Checks the two routes by which parameter values reach the modules: the dispatch table, with one
 * row per parameter, and the synchronisation sequences, which push a module's whole setting in a
 * fixed order. Both must address the same module inputs. Inputs without a parameter are written as
 * constants by the sequences alone. The last tests cover the value transform applied on the way to
 * the cabinet's microphone axis.
 */
#include "processor/DispatchTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

using namespace processor;

namespace
{
using T = DispatchTarget;

struct RowCase
{
    const char* name;
    // Index of the parameter, which is also its row in the dispatch table.
    int index;
    // A local index of -1 marks rows that do not go to a module input.
    DispatchRow expected;
};

class DispatchRowTest : public ::testing::TestWithParam<RowCase>
{
};

TEST_P (DispatchRowTest, ReachesItsModuleAndLocalIndex)
{
    const auto& c = GetParam();
    const auto& row = dispatchTable()[(std::size_t) c.index];
    EXPECT_EQ (row.target, c.expected.target);
    EXPECT_EQ (row.localIndex, c.expected.localIndex);
    EXPECT_EQ (row.transform, c.expected.transform);
    EXPECT_EQ (row.flag, c.expected.flag);
}

constexpr auto I = ValueTransform::Identity;
constexpr auto N = EditorFlag::None;

// Local indices follow the module's own table, not the parameter order: oversampling comes before
// ampOn in the parameter list, yet it is input 9 of the amp models and ampOn is input 0.
const RowCase rowCases[] = {
    { "onBypass", param::onBypass, { T::Processor, -1, I, N } },
    { "inputChannel", param::inputChannel, { T::Processor, -1, I, N } },
    { "inputVolume", param::inputVolume, { T::Processor, -1, I, N } },
    { "outputVolume", param::outputVolume, { T::Processor, -1, I, N } },
    { "gateOn", param::gateOn, { T::NoiseGate, 0, I, N } },
    { "gateDec", param::gateDec, { T::NoiseGate, 4, I, N } },
    { "oversampling", param::oversampling, { T::AmpModels, 9, I, N } },
    { "ampOn", param::ampOn, { T::AmpModels, 0, I, N } },
    { "ampType", param::ampType, { T::AmpSwitch, -1, I, N } },
    { "ampChannel", param::ampChannel, { T::AmpModels, 1, I, N } },
    { "ampSag", param::ampSag, { T::AmpModels, 8, I, N } },
    { "stereoCabIrOn", param::stereoCabIrOn, { T::Cabinet, 1, I, EditorFlag::StereoChanged } },
    { "cabOnA", param::cabOnA, { T::Cabinet, 2, I, EditorFlag::CabinetAChanged } },
    { "cabTypeA", param::cabTypeA, { T::Cabinet, 3, I, EditorFlag::CabinetAChanged } },
    { "micTypeA", param::micTypeA, { T::Cabinet, 4, I, EditorFlag::MicAChanged } },
    { "micPhaseOnA", param::micPhaseOnA, { T::Cabinet, 5, I, N } },
    { "micAngledOnA", param::micAngledOnA, { T::Cabinet, 6, I, EditorFlag::MicAChanged } },
    { "micAxisA", param::micAxisA, { T::Cabinet, 7, ValueTransform::MicAxis, N } },
    { "micVolumeA", param::micVolumeA, { T::Cabinet, 10, I, N } },
    { "cabOnB", param::cabOnB, { T::Cabinet, 11, I, EditorFlag::CabinetBChanged } },
    { "cabTypeB", param::cabTypeB, { T::Cabinet, 12, I, EditorFlag::CabinetBChanged } },
    { "micTypeB", param::micTypeB, { T::Cabinet, 13, I, EditorFlag::MicBChanged } },
    { "micAngledOnB", param::micAngledOnB, { T::Cabinet, 15, I, EditorFlag::MicBChanged } },
    { "micAxisB", param::micAxisB, { T::Cabinet, 16, ValueTransform::MicAxis, N } },
    { "micMixAB", param::micMixAB, { T::Cabinet, 20, I, N } },
    { "autoIrResampleOn", param::autoIrResampleOn, { T::IrLoader, 0, I, N } },
    { "outputFilterOn", param::outputFilterOn, { T::OutputFilter, 0, I, N } },
    { "outputLowpass", param::outputLowpass, { T::OutputFilter, 2, I, N } },
    { "limiterOn", param::limiterOn, { T::Limiter, 0, I, N } },
};

INSTANTIATE_TEST_SUITE_P (Rows, DispatchRowTest, ::testing::ValuesIn (rowCases),
                          [] (const auto& row) { return std::string (row.param.name); });

// Parameter counts of the modules' own tables.
const std::map<T, int> moduleParameterCounts { { T::NoiseGate, 5 }, { T::AmpModels, 10 }, { T::Cabinet, 22 }, { T::IrLoader, 1 }, { T::OutputFilter, 3 }, { T::Limiter, 1 } };

// The six counts add up to 42 inputs. Three of them are fed by constants, so 39 parameters have to
// cover the rest.
TEST (DispatchTable, EveryModuleInputIsFedExactlyOnceByAParameterOrAConstant)
{
    for (const auto& [module, count] : moduleParameterCounts)
    {
        SCOPED_TRACE ((int) module);
        // A multiset keeps duplicates, so two rows aimed at the same input show up as a count of 2
        // instead of merging.
        std::multiset<int> fed;
        for (const auto& row : dispatchTable())
            if (row.target == module)
                fed.insert (row.localIndex);
        for (const auto& step : syncSequence (module))
            if (step.parameterIndex < 0)
                fed.insert (step.localIndex);

        // With the total equal to count and each index from 0 to count - 1 found once, no stray
        // index outside that range can remain.
        ASSERT_EQ ((int) fed.size(), count);
        for (int local = 0; local < count; ++local)
            EXPECT_EQ (fed.count (local), 1u) << "local " << local;
    }
}

// If the two routes disagreed, a parameter would land on one input when it is changed and on
// another when the module is synchronised.
TEST (DispatchTable, SyncSequencesPushEveryDispatchedValueToTheSameInput)
{
    for (const auto& [module, count] : moduleParameterCounts)
    {
        SCOPED_TRACE ((int) module);
        const auto sequence = syncSequence (module);
        // The size and the number of distinct local indices must both equal count, so a sequence
        // writes each input once and leaves none out.
        EXPECT_EQ (sequence.size, count);
        std::set<int> locals;
        for (const auto& step : sequence)
        {
            locals.insert (step.localIndex);
            if (step.parameterIndex >= 0)
            {
                const auto& row = dispatchTable()[(std::size_t) step.parameterIndex];
                EXPECT_EQ (row.target, module);
                EXPECT_EQ (row.localIndex, step.localIndex);
            }
        }
        EXPECT_EQ ((int) locals.size(), count);
    }
    // These two targets have no module inputs of their own, so their sequences are empty.
    EXPECT_EQ (syncSequence (T::Processor).size, 0);
    EXPECT_EQ (syncSequence (T::AmpSwitch).size, 0);
}

TEST (DispatchTable, ConstantsWrittenAtSynchronisation)
{
    std::map<std::pair<T, int>, float> constants;
    // Walks syncOrder instead of the count table above, so the gate and the cabinet must also be
    // listed there for their constants to be found.
    for (const auto module : syncOrder)
        for (const auto& step : syncSequence (module))
            if (step.parameterIndex < 0)
                constants[{ module, step.localIndex }] = step.constant;

    const std::map<std::pair<T, int>, float> expected {
        { { T::NoiseGate, 1 }, 1.0f }, // DualMonoOn
        { { T::Cabinet, 0 }, 1.0f },   // OnBypass
        { { T::Cabinet, 21 }, 0.5f },  // MicVolumeAB
    };
    EXPECT_EQ (constants, expected);

    // The gate's dual-mono switch goes in before its own parameters; the cabinet's constants
    // frame its twenty values.
    EXPECT_EQ (syncSequence (T::NoiseGate).steps[0].localIndex, 1);
    EXPECT_EQ (syncSequence (T::Cabinet).steps[0].localIndex, 0);
    // Step 21 is the last of the cabinet's 22, after the twenty parameter values in steps 1 to 20.
    EXPECT_EQ (syncSequence (T::Cabinet).steps[21].localIndex, 21);
    // Oversampling is the last of the amp models' ten steps.
    EXPECT_EQ (syncSequence (T::AmpModels).steps[9].parameterIndex, param::oversampling);
}

struct AxisCase
{
    const char* name;
    float value;
};

class MicAxisTest : public ::testing::TestWithParam<AxisCase>
{
};

// The pad runs edge - centre - edge; the cabinet receives the distance from the centre.
TEST_P (MicAxisTest, ReachesTheCabinetAsDistanceFromCentre)
{
    const float v = GetParam().value;
    // Worked out in double and compared within 1e-7 to allow for float rounding. A pad value of
    // 0.25 gives |0.5 - 1| = 0.5, and 0.65909 gives 0.31818.
    const double expected = std::fabs (2.0 * (double) v - 1.0);
    EXPECT_NEAR (moduleValue (dispatchTable()[param::micAxisA], v), expected, 1e-7);
    EXPECT_NEAR (moduleValue (dispatchTable()[param::micAxisB], v), expected, 1e-7);
    // The microphone distance has no transform and must come through bit for bit.
    EXPECT_EQ (moduleValue (dispatchTable()[param::micDistanceA], v), v);
}

const AxisCase axisCases[] = { { "centre", 0.5f }, { "leftEdge", 0.0f }, { "rightEdge", 1.0f }, { "quarter", 0.25f }, { "defaultA", 0.65909f }, { "defaultB", 0.5534f } };

INSTANTIATE_TEST_SUITE_P (Values, MicAxisTest, ::testing::ValuesIn (axisCases),
                          [] (const auto& row) { return std::string (row.param.name); });

// 0, 0.5 and 1 are exact in a float, so no tolerance is needed here. Both edges map to 1, which
// means the side of the pad is lost.
TEST (MicAxis, ExactValuesAtCentreAndEdges)
{
    EXPECT_EQ (moduleValue (ValueTransform::MicAxis, 0.5f), 0.0f);
    EXPECT_EQ (moduleValue (ValueTransform::MicAxis, 0.0f), 1.0f);
    EXPECT_EQ (moduleValue (ValueTransform::MicAxis, 1.0f), 1.0f);
}
} // namespace
