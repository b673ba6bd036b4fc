#include "tests/standalone/program/ProgramFixture.h"

#include <chrono>
#include <thread>

using namespace standalone_test;

namespace
{
struct FirstRunCase
{
    const char* name;
    bool configHomeSet;
    const char* expectedFolder; // relative to the fixture's home or configuration folder
};

class FirstRunTest : public ProgramFixture, public ::testing::WithParamInterface<FirstRunCase>
{
};

const FirstRunCase firstRunCases[] = {
    { "ConfigHomeSet", true, "Pravok" },
    { "ConfigHomeUnset", false, ".config/Pravok" },
};
} // namespace

// First run without a settings file: the close button quits with status 0, and the three keys
// are in the settings file under the user's configuration folder (none in a visible ~/Pravok).
TEST_P (FirstRunTest, CloseButtonQuitsAndTheThreeKeysAreWritten)
{
    const auto& row = GetParam();
    auto env = environment();
    if (! row.configHomeSet)
        env["XDG_CONFIG_HOME"] = "";

    const auto status = runAndClose (env);
    ASSERT_TRUE (status.has_value()) << "the program did not end after the close button";
    EXPECT_EQ (*status, 0);

    const auto base = row.configHomeSet ? configHome : home;
    const auto file = base.getChildFile (row.expectedFolder).getChildFile ("BrumvaleVistrel.settings");
    ASSERT_TRUE (file.existsAsFile()) << file.getFullPathName();
    const auto keys = openSettings (file)->getAllProperties().getAllKeys();
    for (const auto* key : { "audioDeviceState", "filterState", "mainWindowPos" })
        EXPECT_TRUE (keys.contains (key)) << key;
    EXPECT_FALSE (home.getChildFile ("Pravok").exists());
    EXPECT_TRUE (openSettings (file)->getValue ("filterState").isNotEmpty());
}

INSTANTIATE_TEST_SUITE_P (Locations, FirstRunTest, ::testing::ValuesIn (firstRunCases),
                          [] (const auto& caseInfo) { return std::string (caseInfo.param.name); });

// All twelve programs, both sides of each and the current program come back after two runs, and
// the window comes back where it was.
TEST_F (ProgramFixture, AllProgramsSurviveRestarts)
{
    const auto seeded = makeDistinctProgramsState();
    {
        auto settings = openSettings (settingsFile());
        settings->setValue ("filterState", seeded.toBase64Encoding());
        ASSERT_TRUE (settings->save());
    }

    ASSERT_EQ (runAndClose (environment()), std::optional<int> (0));
    const auto firstPosition = openSettings (settingsFile())->getValue ("mainWindowPos");
    ASSERT_EQ (runAndClose (environment()), std::optional<int> (0));

    const auto settings = openSettings (settingsFile());
    EXPECT_EQ (settings->getValue ("mainWindowPos"), firstPosition);
    juce::MemoryBlock stored;
    ASSERT_TRUE (stored.fromBase64Encoding (settings->getValue ("filterState")));
    const auto expected = snapshotOfState (seeded);
    const auto actual = snapshotOfState (stored);
    EXPECT_EQ (actual.currentProgram, expected.currentProgram);
    EXPECT_EQ (actual.activeSide, expected.activeSide);
    for (int prog = 0; prog < processor::numPrograms; ++prog)
        EXPECT_EQ (actual.values[(size_t) prog], expected.values[(size_t) prog]) << "program " << prog;
}

// A second start while one runs ends at once with status 0; the first keeps running, and its
// settings file is not touched by the refused start.
TEST_F (ProgramFixture, SecondStartExitsAtOnceAndTheFirstKeepsRunning)
{
    auto first = start (environment());
    const auto window = findWindow (first->pid(), windowTitle, 20000);
    ASSERT_NE (window, 0u) << log.loadFileAsString();
    const auto settingsBefore = settingsFile().loadFileAsString();
    const auto modifiedBefore = settingsFile().getLastModificationTime();

    const auto started = std::chrono::steady_clock::now();
    auto second = start (environment());
    const auto status = second->waitForExit (1000);
    const auto seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - started).count();
    ASSERT_TRUE (status.has_value()) << "the second start still runs after a second";
    EXPECT_EQ (*status, 0);
    RecordProperty ("second_start_seconds", std::to_string (seconds));
    std::printf ("second start ended after %.3f s\n", seconds);

    std::this_thread::sleep_for (std::chrono::milliseconds (300));
    EXPECT_TRUE (first->isRunning());
    EXPECT_EQ (settingsFile().loadFileAsString(), settingsBefore);
    EXPECT_EQ (settingsFile().getLastModificationTime(), modifiedBefore);

    EXPECT_EQ (closeAndWait (*first, window), std::optional<int> (0));
    EXPECT_TRUE (openSettings (settingsFile())->getValue ("mainWindowPos").isNotEmpty());
}

// A settings file that cannot be read at all (cut short by a crash) is kept as ".bak" before the
// program writes a new one at exit.
TEST_F (ProgramFixture, UnreadableSettingsFileIsKeptAsBackup)
{
    const juce::String damaged = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n  <VALUE name=\"filterSt";
    settingsFile().getParentDirectory().createDirectory();
    ASSERT_TRUE (settingsFile().replaceWithText (damaged));
    const auto stored = settingsFile().loadFileAsString();

    ASSERT_EQ (runAndClose (environment()), std::optional<int> (0));

    const auto backup = settingsFile().getSiblingFile ("BrumvaleVistrel.settings.bak");
    ASSERT_TRUE (backup.existsAsFile());
    EXPECT_EQ (backup.loadFileAsString(), stored);
    const auto keys = openSettings (settingsFile())->getAllProperties().getAllKeys();
    for (const auto* key : { "audioDeviceState", "filterState", "mainWindowPos" })
        EXPECT_TRUE (keys.contains (key)) << key;
}
