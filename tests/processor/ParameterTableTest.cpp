/*
 * Pins what hosts and saved patches rely on: the order, names, identifiers, defaults and choice
 * texts of the parameters, and the numeric ids derived from the identifiers. Most tests build a
 * FakeProcessor, whose constructor creates the real parameter objects and sets them to their
 * defaults, and then look at both the objects and the entries that describe them. Others read the
 * specification table directly. The later tests cover snapping, the lock list and the text
 * parameter.
 */
#include "FakeProcessor.h"
#include "processor/ParameterRecords.h"
#include "processor/ParameterTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>

using namespace processor;

namespace
{
// One row per parameter, placed at its index. The array below has numParameters elements, so a
// surplus row does not compile and a missing one leaves a null name at the end.
struct ExpectedParameter
{
    const char* name;
    ParameterKind kind;
    float defaultValue; // switch 0/1, choice index, float value
    // 0 for switches and floats, which have no choice list.
    int numChoices;
};

// The published parameter list, in index order.
constexpr ParameterKind S = ParameterKind::Switch, C = ParameterKind::Choice, F = ParameterKind::Float;
// clang-format off
const ExpectedParameter expectedParameters[numParameters] = {
    { "onBypass", S, 1, 0 },         { "inputChannel", C, 0, 4 },    { "inputVolume", F, 0.5f, 0 },
    { "gateOn", S, 0, 0 },           { "gateThr", F, 0.188f, 0 },    { "gateAtt", F, 0.1f, 0 },
    { "gateDec", F, 0.1f, 0 },       { "oversampling", C, 0, 4 },    { "ampOn", S, 1, 0 },
    { "ampType", C, 2, 3 },          { "ampChannel", C, 1, 2 },      { "ampGain", F, 0.76f, 0 },
    { "ampLow", F, 0.836f, 0 },      { "ampMid", F, 0.632f, 0 },     { "ampHigh", F, 0.72f, 0 },
    { "ampMaster", F, 0.748f, 0 },   { "ampBias", F, 0.468f, 0 },    { "ampSag", F, 0, 0 },
    { "stereoCabIrOn", S, 1, 0 },    { "cabOnA", S, 1, 0 },          { "cabTypeA", C, 2, 5 },
    { "micTypeA", C, 0, 7 },         { "micPhaseOnA", S, 0, 0 },     { "micAngledOnA", S, 0, 0 },
    { "micAxisA", F, 0.65909f, 0 },  { "micDistanceA", F, 0, 0 },    { "micPanningA", F, 0.45192f, 0 },
    { "micVolumeA", F, 0.5f, 0 },    { "cabOnB", S, 1, 0 },          { "cabTypeB", C, 4, 5 },
    { "micTypeB", C, 1, 7 },         { "micPhaseOnB", S, 0, 0 },     { "micAngledOnB", S, 1, 0 },
    { "micAxisB", F, 0.5534f, 0 },   { "micDistanceB", F, 0, 0 },    { "micPanningB", F, 0.50962f, 0 },
    { "micVolumeB", F, 0.5f, 0 },    { "micMixAB", F, 0.5f, 0 },     { "autoIrResampleOn", S, 0, 0 },
    { "outputFilterOn", S, 0, 0 },   { "outputHighpass", F, 0, 0 },  { "outputLowpass", F, 1, 0 },
    { "outputVolume", F, 0.152f, 0 }, { "limiterOn", S, 0, 0 },
};
// clang-format on

juce::String expectedIdentifier (int index)
{
    // Identifiers count in tens, and the number 410 is left out: index 40 gives BVsl_000400, index
    // 41 gives BVsl_000420 and index 43 gives BVsl_000440.
    const int number = 10 * (index <= 40 ? index : index + 1);
    return "BVsl_" + juce::String (number).paddedLeft ('0', 6);
}

class ParameterObjectTest : public ::testing::TestWithParam<int>
{
protected:
    processor_test::FakeProcessor fake;
};

TEST_P (ParameterObjectTest, MatchesThePublishedTable)
{
    const int k = GetParam();
    const auto& expected = expectedParameters[k];
    auto& p = fake.parameter (k);

    EXPECT_EQ (p.getParameterIndex(), k);
    // The object's ID is the numbered identifier, whereas the entry's paramID further down holds
    // the readable name. The two must not be confused when looking a parameter up.
    EXPECT_EQ (p.getParameterID(), expectedIdentifier (k));
    EXPECT_EQ (p.getVersionHint(), 1);
    EXPECT_EQ (p.getName (64), expected.name);
    EXPECT_EQ (p.getLabel(), "");

    const auto& entry = fake.entries()[(std::size_t) k];
    EXPECT_EQ (entry.parameterIndex, k);
    EXPECT_EQ (entry.paramID, expected.name);
    // For a choice this is the plain index, such as 2 for ampType, not the normalised value that
    // the parameter object takes.
    EXPECT_EQ (entry.defaultValue, expected.defaultValue);

    switch (expected.kind)
    {
        case ParameterKind::Switch:
            ASSERT_NE (dynamic_cast<juce::AudioParameterBool*> (&p), nullptr);
            // maxIndex depends on the kind: 0 for a switch, the number of choices less one for a
            // choice, and 1 for a float.
            EXPECT_EQ (entry.maxIndex, 0);
            EXPECT_FALSE (entry.isChoice);
            break;
        case ParameterKind::Choice:
        {
            auto* choice = dynamic_cast<juce::AudioParameterChoice*> (&p);
            ASSERT_NE (choice, nullptr);
            EXPECT_EQ (choice->choices.size(), expected.numChoices);
            // The constructor of the fake has already applied the default, so this also shows that
            // the normalised default selects the right choice.
            EXPECT_EQ (choice->getIndex(), (int) expected.defaultValue);
            EXPECT_EQ (entry.maxIndex, expected.numChoices - 1);
            EXPECT_TRUE (entry.isChoice);
            break;
        }
        case ParameterKind::Float:
        {
            auto* level = dynamic_cast<juce::AudioParameterFloat*> (&p);
            ASSERT_NE (level, nullptr);
            // A range of 0 to 1 with skew 1 makes the plain value and the normalised value the
            // same apart from rounding to the step.
            EXPECT_EQ (level->range.start, 0.0f);
            EXPECT_EQ (level->range.end, 1.0f);
            EXPECT_EQ (level->range.interval, 0.00001f);
            EXPECT_EQ (level->range.skew, 1.0f);
            EXPECT_FALSE (level->range.symmetricSkew);
            EXPECT_EQ (level->getCategory(), juce::AudioProcessorParameter::genericParameter);
            EXPECT_FLOAT_EQ (level->get(), expected.defaultValue);
            EXPECT_EQ (entry.maxIndex, 1);
            EXPECT_FALSE (entry.isChoice);
            break;
        }
    }
}

// Range excludes its end, so the cases run from 0 to numParameters - 1, and each takes its name
// from the expected table.
INSTANTIATE_TEST_SUITE_P (AllParameters, ParameterObjectTest, ::testing::Range (0, numParameters),
                          [] (const auto& row) { return std::string (expectedParameters[row.param].name); });

TEST (ParameterTable, IdentifiersSkip410AndNamesAreUnique)
{
    std::set<std::string> names, identifiers;
    for (const auto& spec : parameterSpecs())
    {
        names.insert (spec.name);
        identifiers.insert (spec.identifier);
    }
    // Sets drop duplicates, so a full-sized set proves that every name and every identifier is
    // unique.
    EXPECT_EQ (names.size(), (std::size_t) numParameters);
    EXPECT_EQ (identifiers.size(), (std::size_t) numParameters);
    EXPECT_EQ (identifiers.count ("BVsl_000410"), 0u);
    EXPECT_STREQ (parameterSpecs()[param::outputHighpass].identifier, "BVsl_000400");
    EXPECT_STREQ (parameterSpecs()[param::outputLowpass].identifier, "BVsl_000420");
    EXPECT_STREQ (parameterSpecs()[param::limiterOn].identifier, "BVsl_000440");
}

TEST (ParameterTable, ChoiceTexts)
{
    EXPECT_EQ (choiceNames (parameterSpecs()[param::inputChannel]),
               juce::StringArray ({ "Input L", "Input R", "Sum L+R", "Stereo" }));
    // The arrays are compared in order, so swapping two texts fails even though the count stays
    // the same. A stored choice is only a position, and its meaning depends on this order.
    EXPECT_EQ (choiceNames (parameterSpecs()[param::oversampling]), juce::StringArray ({ "1 x", "2 x", "4 x", "8 x" }));
    EXPECT_EQ (choiceNames (parameterSpecs()[param::ampType]), juce::StringArray ({ "A", "B", "C" }));
    EXPECT_EQ (choiceNames (parameterSpecs()[param::ampChannel]), juce::StringArray ({ "1", "2" }));
    const juce::StringArray cabinets { "Cinder Cube (1 x 8)", "Single Tundra (1 x 12)", "Dual Tundra (2 x 12)",
                                       "Metal Tundra (2 x 12)", "Heavy Duty (4 x 12)" };
    const juce::StringArray microphones { "Dynamic 57", "Dynamic 421", "Dynamic 441", "Condenser 103",
                                          "Condenser 414", "Ribbon 121", "Ribbon 353" };
    // Sides A and B must offer the same cabinets and microphones, so each pair is compared with
    // one list.
    EXPECT_EQ (choiceNames (parameterSpecs()[param::cabTypeA]), cabinets);
    EXPECT_EQ (choiceNames (parameterSpecs()[param::cabTypeB]), cabinets);
    EXPECT_EQ (choiceNames (parameterSpecs()[param::micTypeA]), microphones);
    EXPECT_EQ (choiceNames (parameterSpecs()[param::micTypeB]), microphones);
}

TEST (ParameterTable, FloatValuesAreQuantisedToTheStep)
{
    processor_test::FakeProcessor fake;
    auto& gain = dynamic_cast<juce::AudioParameterFloat&> (fake.parameter (param::ampGain));
    // 0.123456 is 12345.6 steps of 0.00001 and rounds to 12346 steps, that is 0.12346.
    gain.setValueNotifyingHost (0.123456f);
    EXPECT_NEAR (gain.get(), 0.12346f, 1e-7f);
    // getValue is private in AudioParameterFloat, so it is called through the base class, where it
    // is public.
    EXPECT_NEAR (static_cast<juce::AudioProcessorParameter&> (gain).getValue(), 0.12346f, 1e-7f);
}

struct NormalisedDefaultCase
{
    const char* name;
    int index;
    float expected;
};

class NormalisedDefaultTest : public ::testing::TestWithParam<NormalisedDefaultCase>
{
};

// A choice's default lands just below its exact position, index / (count - 1 + 0.000001).
TEST_P (NormalisedDefaultTest, LandsJustBelowTheChoiceAndSnapsBack)
{
    const auto& c = GetParam();
    processor_test::FakeProcessor fake;
    // For ampType, choice 2 of 3, the default is 2 / 2.000001, about 0.9999995.
    const float value = fake.getState().getDefaultValue (c.index);
    EXPECT_NEAR (value, c.expected, 1e-7f);

    const auto& entry = fake.entries()[(std::size_t) c.index];
    auto& choice = dynamic_cast<juce::AudioParameterChoice&> (fake.parameter (c.index));
    // The fake already holds the default, so the parameter is first moved to choice 0. Otherwise
    // the check below would pass even if the next call did nothing.
    fake.parameter (c.index).setValue (0.0f);
    fake.parameter (c.index).setValue (value);
    EXPECT_EQ (choice.getIndex(), (int) entry.defaultValue);
    // A default of choice 0 is exactly 0 and cannot lie below its position, so the strict
    // comparison applies only to the others.
    if (entry.defaultValue > 0.0f)
    {
        EXPECT_LT (value, entry.defaultValue / (float) entry.maxIndex);
    }
}

// clang-format off
const NormalisedDefaultCase normalisedDefaultCases[] = {
    { "ampType", param::ampType, 0.9999995f },    { "ampChannel", param::ampChannel, 0.999999f },
    { "cabTypeA", param::cabTypeA, 0.4999999f },  { "cabTypeB", param::cabTypeB, 0.9999998f },
    { "micTypeB", param::micTypeB, 0.1666666f },  { "inputChannel", param::inputChannel, 0.0f },
    { "oversampling", param::oversampling, 0.0f }, { "micTypeA", param::micTypeA, 0.0f },
};
// clang-format on

INSTANTIATE_TEST_SUITE_P (Choices, NormalisedDefaultTest, ::testing::ValuesIn (normalisedDefaultCases),
                          [] (const auto& row) { return std::string (row.param.name); });

TEST (ParameterRecords, SwitchAndFloatDefaultsAndOutOfRange)
{
    processor_test::FakeProcessor fake;
    const auto& state = fake.getState();
    EXPECT_EQ (state.getDefaultValue (param::onBypass), 1.0f);
    EXPECT_EQ (state.getDefaultValue (param::gateOn), 0.0f);
    EXPECT_EQ (state.getDefaultValue (param::ampGain), 0.76f);
    EXPECT_EQ (state.getDefaultValue (param::outputLowpass), 1.0f);
    // An index on either side of the table yields 0 for the value, and one past the end yields an
    // empty name, instead of reading outside the table.
    EXPECT_EQ (state.getDefaultValue (-1), 0.0f);
    EXPECT_EQ (state.getDefaultValue (numParameters), 0.0f);
    EXPECT_EQ (state.getParamId (param::onBypass), "onBypass");
    EXPECT_EQ (state.getParamId (numParameters), "");
}

TEST (ParameterRecords, SwitchesAreStoredSnapped)
{
    processor_test::FakeProcessor fake;
    const auto& entries = fake.entries();
    fake.parameter (param::gateOn).setValue (0.3f);
    EXPECT_EQ (snappedValue (entries[param::gateOn], fake.parameter (param::gateOn)), 0.0f);
    // One half already counts as on, while 0.3 snaps to off.
    fake.parameter (param::gateOn).setValue (0.5f);
    EXPECT_EQ (snappedValue (entries[param::gateOn], fake.parameter (param::gateOn)), 1.0f);
    // With three choices, 0.4 * 2 = 0.8 is nearest to choice 1, stored as exactly 1 / 2. Unlike
    // the defaults, a snapped choice sits on its exact position.
    fake.parameter (param::ampType).setValue (0.4f);
    EXPECT_EQ (snappedValue (entries[param::ampType], fake.parameter (param::ampType)), 0.5f);

    // Goes the whole way through the object and the listener, so the state must hold 1 and not the
    // raw 0.7.
    fake.setLive (param::limiterOn, 0.7f);
    EXPECT_EQ (fake.getState().getStoredParameterValue (param::limiterOn), 1.0f);
}

TEST (LockList, InputChannelStartsLockedAndOnlyKnownIdsChange)
{
    processor_test::FakeProcessor fake;
    auto& state = fake.getState();
    EXPECT_TRUE (state.isParameterLocked ("inputChannel"));
    EXPECT_TRUE (state.isParameterIndexLocked (param::inputChannel));
    // BVsl_000010 is the identifier of inputChannel, but locks are looked up by name, so it is not
    // found.
    EXPECT_FALSE (state.isParameterLocked ("BVsl_000010"));
    EXPECT_FALSE (state.isParameterLocked ("onBypass"));

    // onBypass is not in the lock list, and asking to lock it does not add it. For inputChannel,
    // which is listed, the state does change.
    state.setParameterLocked ("onBypass", true);
    EXPECT_FALSE (state.isParameterLocked ("onBypass"));
    state.setParameterLocked ("inputChannel", false);
    EXPECT_FALSE (state.isParameterLocked ("inputChannel"));
}

TEST (TextParameter, OneEntryForTheImpulseResponsePath)
{
    processor_test::FakeProcessor fake;
    const auto& state = fake.getState();
    EXPECT_EQ (state.getTextParameterName (0), "irPathText");
    EXPECT_EQ (state.getDefaultTextParameter (0), "");
    EXPECT_EQ (state.getTextParameterName (1), "");
    // Looking up by name must lead back to the index that returned that name.
    EXPECT_EQ (state.findTextParameter ("irPathText"), 0);
}

// JUCE's VST3 wrapper gives each parameter the 31-multiplier hash of its identifier's UTF-32
// characters, with the top bit cleared (its default JUCE_USE_STUDIO_ONE_COMPATIBLE_PARAMETERS).
// Hosts store these numbers in their projects, so they must never move.
std::uint32_t vst3ParamId (const char* identifier)
{
    // Unsigned arithmetic wraps modulo 2^32, which the hash depends on. The identifiers are plain
    // ASCII, so each byte equals its UTF-32 character.
    std::uint32_t hash = 0;
    for (const char* c = identifier; *c != 0; ++c)
        hash = 31u * hash + (std::uint32_t) (unsigned char) *c;
    return hash & 0x7fffffffu;
}

TEST (Vst3ParameterIds, ArePinned)
{
    // clang-format off
    constexpr std::uint32_t pinned[numParameters] = {
        1467117778u, 1467117809u, 1467117840u, 1467117871u, 1467117902u, 1467117933u, 1467117964u,
        1467117995u, 1467118026u, 1467118057u, 1467118739u, 1467118770u, 1467118801u, 1467118832u,
        1467118863u, 1467118894u, 1467118925u, 1467118956u, 1467118987u, 1467119018u, 1467119700u,
        1467119731u, 1467119762u, 1467119793u, 1467119824u, 1467119855u, 1467119886u, 1467119917u,
        1467119948u, 1467119979u, 1467120661u, 1467120692u, 1467120723u, 1467120754u, 1467120785u,
        1467120816u, 1467120847u, 1467120878u, 1467120909u, 1467120940u, 1467121622u, 1467121684u,
        1467121715u, 1467121746u,
    };
    // clang-format on

    std::set<std::uint32_t> unique;
    // The tens digit is weighted by 31, so neighbours usually differ by 31: 1467117778 and
    // 1467117809. From 090 to 100 the step is 961 - 9 * 31 = 682, and over the gap from 400 to 420
    // it is 62.
    for (int k = 0; k < numParameters; ++k)
    {
        const char* identifier = parameterSpecs()[(std::size_t) k].identifier;
        SCOPED_TRACE (identifier);
        EXPECT_EQ (vst3ParamId (identifier), pinned[k]);
        // JUCE's own hash must give the same number, which ties the helper above to the library
        // instead of only to the pinned list.
        EXPECT_EQ ((std::uint32_t) juce::String (identifier).hashCode() & 0x7fffffffu, pinned[k]);
        unique.insert (pinned[k]);
    }
    // Clearing the top bit could make two ids collide, so uniqueness is checked on the final
    // numbers.
    EXPECT_EQ (unique.size(), (std::size_t) numParameters);
    EXPECT_EQ (vst3ParamId ("BVsl_000000"), 1467117778u);
}
} // namespace
