/*
 * Checks the bank of program slots kept in the processor's state, and the program name derived
 * from a stored preset path. Each bank test builds its own FakeProcessor and reaches the bank
 * through its state, so edits to a slot never carry over to another test. The tests write straight
 * into the slots' fields, then call the bank and read the same fields back. The table-driven test
 * at the end calls the name function directly, without a processor.
 */
#include "FakeProcessor.h"
#include "processor/ProgramSlot.h"

#include <gtest/gtest.h>

using namespace processor;

namespace
{
TEST (ProgramBank, StartsWithDefaultsEverywhere)
{
    processor_test::FakeProcessor fake;
    const auto& programs = fake.getState().getPrograms();
    EXPECT_EQ (programs.getCurrentProgram(), 0);
    for (int i = 0; i < numPrograms; ++i)
    {
        const auto& slot = programs.slot (i);
        EXPECT_EQ (slot.activeChannel.load(), 0);
        EXPECT_EQ (programs.getProgramName (i), "C2 Heavy Riffing");
        for (int side = 0; side < numChannels; ++side)
        {
            EXPECT_EQ (slot.presetPath[(std::size_t) side], "C2 Heavy Riffing.pvsp");
            EXPECT_EQ (slot.channel[(std::size_t) side].texts[0], "");
            for (int k = 0; k < numParameters; ++k)
                EXPECT_EQ (slot.channel[(std::size_t) side].values[(std::size_t) k].load(),
                           fake.getState().getDefaultValue (k));
        }
    }
    // The two indices just outside the valid range give an empty name instead of reading a slot.
    EXPECT_EQ (programs.getProgramName (-1), "");
    EXPECT_EQ (programs.getProgramName (numPrograms), "");

    // The live parameters hold their defaults too.
    EXPECT_EQ (dynamic_cast<juce::AudioParameterChoice&> (fake.parameter (param::ampType)).getIndex(), 2);
    // Casting to a reference throws std::bad_cast if the parameter has another type, so a changed
    // parameter type fails the test too.
    EXPECT_FLOAT_EQ (dynamic_cast<juce::AudioParameterFloat&> (fake.parameter (param::ampGain)).get(), 0.76f);
}

TEST (ProgramBank, CopyChannelCopiesValuesAndTextOnly)
{
    processor_test::FakeProcessor fake;
    auto& programs = fake.getState().getPrograms();
    // Program 3 and not 0, so that the last check can tell a copy into the current program from
    // one into the first slot.
    programs.setCurrentProgram (3);
    auto& slot = programs.currentSlot();
    slot.channel[0].values[param::ampGain].store (0.25f);
    slot.channel[0].texts[0] = "/irs/room.wav";
    // The two sides get different paths; if the copy took the path along, side 1 would read
    // "A.pvsp" below.
    slot.presetPath[0] = "A.pvsp";
    slot.presetPath[1] = "B.pvsp";
    // Read before the copy, because the value must come out unchanged: copying between stored
    // sides may not touch the live parameters.
    const float liveGain = dynamic_cast<juce::AudioParameterFloat&> (fake.parameter (param::ampGain)).get();

    programs.copyChannel (0, 1);

    for (int k = 0; k < numParameters; ++k)
        EXPECT_EQ (slot.channel[1].values[(std::size_t) k].load(), slot.channel[0].values[(std::size_t) k].load());
    EXPECT_EQ (slot.channel[1].texts[0], "/irs/room.wav");
    EXPECT_EQ (slot.presetPath[1], "B.pvsp");
    EXPECT_EQ (slot.activeChannel.load(), 0);
    EXPECT_EQ (dynamic_cast<juce::AudioParameterFloat&> (fake.parameter (param::ampGain)).get(), liveGain);
    EXPECT_EQ (programs.slot (0).channel[1].values[param::ampGain].load(), fake.getState().getDefaultValue (param::ampGain));
}

TEST (ProgramBank, OutOfRangeIndicesAreIgnored)
{
    processor_test::FakeProcessor fake;
    auto& programs = fake.getState().getPrograms();
    // A valid program other than 0 comes first, so a refused index that fell back to 0 would be
    // noticed.
    programs.setCurrentProgram (5);
    programs.setCurrentProgram (12);
    programs.setCurrentProgram (-1);
    EXPECT_EQ (programs.getCurrentProgram(), 5);
    // No expectation follows these two calls; they check only that a bad side index, as target or
    // as source, is survived.
    programs.copyChannel (0, 2); // nothing to copy into
    programs.copyChannel (-1, 0);
}

TEST (ProgramBank, ProgramNameFollowsTheActiveSide)
{
    processor_test::FakeProcessor fake;
    auto& programs = fake.getState().getPrograms();
    // Side 0 is still active here, so the name must not change until activeChannel is stored as 1.
    // The name therefore has to be worked out from the active side at each call.
    programs.slot (4).presetPath[1] = "Clean/Lead 2.pvsp";
    EXPECT_EQ (programs.getProgramName (4), "C2 Heavy Riffing");
    programs.slot (4).activeChannel.store (1);
    EXPECT_EQ (programs.getProgramName (4), "Lead 2");
}

struct NameCase
{
    // Used as the test's name, so it must be unique in the table and hold only letters, digits and
    // underscores.
    const char* name;
    // UTF-8 bytes. A hex escape swallows any hex digits that follow it, which is why rows split
    // their literals, as in "\xe2\x80\xaa" "b".
    const char* storedPath;
    const char* programName;
};

class ProgramNameTest : public ::testing::TestWithParam<NameCase>
{
};

TEST_P (ProgramNameTest, IsTheLastComponentWithoutExtension)
{
    // Only the last extension goes: "Lead v1.2.pvsp" gives "Lead v1.2". A refused path such as
    // "../x.pvsp" gives an empty name, not "x".
    EXPECT_EQ (programNameFromPresetPath (juce::String::fromUTF8 (GetParam().storedPath)),
               juce::String::fromUTF8 (GetParam().programName));
}

// clang-format off
const NameCase nameCases[] = {
    { "topLevel", "C2 Heavy Riffing.pvsp", "C2 Heavy Riffing" },
    { "subFolder", "Clean/Lead 2.pvsp", "Lead 2" },
    { "windowsSeparator", "Clean\\Lead 2.pvsp", "Lead 2" },
    { "deepFolders", "a/b/c/Crunch.pvsp", "Crunch" },
    { "dotsInName", "Lead v1.2.pvsp", "Lead v1.2" },
    { "noExtension", "Plain", "Plain" },
    { "empty", "", "" },
    { "refusedParent", "../x.pvsp", "" },
    { "refusedAbsolute", "/etc/passwd", "" },
    // Bidirectional controls would let a file name show itself reversed in a host's program list
    // ("Lead <U+202E>gpj.exe" shows as "Lead exe.jpg"); they are removed, other characters kept.
    { "rightToLeftOverride", "Lead \xe2\x80\xaegpj.exe.pvsp", "Lead gpj.exe" },
    { "everyBidiControl",
      "a" "\xe2\x80\xaa" "b" "\xe2\x80\xab" "c" "\xe2\x80\xac" "d" "\xe2\x80\xad" "e" "\xe2\x80\xae" "f"
      "\xe2\x81\xa6" "g" "\xe2\x81\xa7" "h" "\xe2\x81\xa8" "i" "\xe2\x81\xa9" "j" "\xe2\x80\x8e" "k"
      "\xe2\x80\x8f" "l" "\xd8\x9c" "m.pvsp",
      "abcdefghijklm" },
    { "bidiControlsInFolders", "\xe2\x80\xae" "A/B" "\xe2\x81\xa6" ".pvsp", "B" },
    { "otherLettersAndJoinersKept", "Caf\xc3\xa9 \xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d\xe2\x80\x8d.pvsp",
      "Caf\xc3\xa9 \xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d\xe2\x80\x8d" },
};
// clang-format on

INSTANTIATE_TEST_SUITE_P (Paths, ProgramNameTest, ::testing::ValuesIn (nameCases),
                          [] (const auto& row) { return std::string (row.param.name); });
} // namespace
