#include "tests/standalone/program/ProgramFixture.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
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

namespace
{
struct SecondStartCase
{
    const char* name;
    bool runtimeFolderSet; // else the lock lives in the settings folder
    bool otherUser;        // the second start has a home, configuration and runtime folder of its own
};

class SecondStartTest : public ProgramFixture, public ::testing::WithParamInterface<SecondStartCase>
{
};

const SecondStartCase secondStartCases[] = {
    { "SameUserRuntimeFolder", true, false },
    { "SameUserSettingsFolder", false, false },
    { "OtherUser", true, true },
};
} // namespace

// One copy per user: a second start of the same user asks the running copy to bring its window to
// the front (the request a window manager acts on), says why it ends, and ends with status 0; the
// first keeps running and its settings file is not touched. Another user's start runs beside it.
TEST_P (SecondStartTest, OneCopyPerUser)
{
    const auto& row = GetParam();
    auto env = environment();
    if (! row.runtimeFolderSet)
        env["XDG_RUNTIME_DIR"] = "";

    auto first = start (env);
    const auto window = findWindow (first->pid(), windowTitle, 20000);
    ASSERT_NE (window, 0u) << log.loadFileAsString();
    ASSERT_TRUE (waitForStartUp (env, 20000)) << log.loadFileAsString(); // its first save is done
    const auto settingsBefore = settingsFile().loadFileAsString();
    const auto modifiedBefore = settingsFile().getLastModificationTime();

    auto secondEnv = env;
    const auto otherRoot = temp.folder.getChildFile ("other");
    if (row.otherUser)
    {
        ASSERT_TRUE (makePrivateFolder (otherRoot.getChildFile ("runtime")));
        ASSERT_TRUE (otherRoot.getChildFile ("home").createDirectory().wasOk());
        secondEnv["HOME"] = otherRoot.getChildFile ("home").getFullPathName().toStdString();
        secondEnv["XDG_CONFIG_HOME"] = otherRoot.getChildFile ("config").getFullPathName().toStdString();
        secondEnv["XDG_RUNTIME_DIR"] = otherRoot.getChildFile ("runtime").getFullPathName().toStdString();
    }
    const auto secondLog = temp.folder.getChildFile ("second.log");
    ActivationWatch activations;
    const auto started = std::chrono::steady_clock::now();
    auto second = start (secondEnv, secondLog);

    if (row.otherUser)
    {
        const auto otherWindow = findWindow (second->pid(), windowTitle, 20000);
        ASSERT_NE (otherWindow, 0u) << "the other user's copy did not start; its output:\n"
                                    << secondLog.loadFileAsString();
        EXPECT_TRUE (first->isRunning());
        EXPECT_EQ (closeAndWait (*second, otherWindow), std::optional<int> (0));
        const auto otherSettings = otherRoot.getChildFile ("config/Pravok/BrumvaleVistrel.settings");
        EXPECT_TRUE (openSettings (otherSettings)->getValue ("mainWindowPos").isNotEmpty());
    }
    else
    {
        // The second start waits for the running copy's answer (at most 5 s when there is none).
        const auto status = second->waitForExit (10000);
        ASSERT_TRUE (status.has_value()) << "the second start still runs after 10 s";
        const auto seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - started).count();
        RecordProperty ("second_start_seconds", std::to_string (seconds));
        std::printf ("second start ended after %.3f s\n", seconds);
        EXPECT_EQ (*status, 0) << secondLog.loadFileAsString();
        EXPECT_TRUE (activations.waitForRequestFor (window, 2000))
            << "the running copy did not ask for its window to come to the front";
        const auto said = secondLog.loadFileAsString();
        EXPECT_TRUE (said.contains ("already running for this user")) << said;
        EXPECT_TRUE (said.contains ("(process " + juce::String (first->pid()) + ")")) << said;

        std::this_thread::sleep_for (std::chrono::milliseconds (300));
        EXPECT_TRUE (first->isRunning());
        EXPECT_EQ (settingsFile().loadFileAsString(), settingsBefore);
        EXPECT_EQ (settingsFile().getLastModificationTime(), modifiedBefore);
    }

    EXPECT_EQ (closeAndWait (*first, window), std::optional<int> (0));
    EXPECT_TRUE (openSettings (settingsFile())->getValue ("mainWindowPos").isNotEmpty());
}

INSTANTIATE_TEST_SUITE_P (Locks, SecondStartTest, ::testing::ValuesIn (secondStartCases),
                          [] (const auto& caseInfo) { return std::string (caseInfo.param.name); });

// A lock held by a copy that does not answer (hung, or its socket gone): the second start says
// why it ends and ends with a failure status, without opening a window.
TEST_F (ProgramFixture, SecondStartSaysWhyItEndsWhenTheRunningCopyDoesNotAnswer)
{
    const auto lockFile = runtimeHome.getChildFile ("Pravok/BrumvaleVistrel.lock");
    ASSERT_TRUE (lockFile.getParentDirectory().createDirectory().wasOk());
    const int fd = open (lockFile.getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE (fd, 0);
    struct flock whole
    {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    ASSERT_EQ (fcntl (fd, F_SETLK, &whole), 0);

    auto second = start (environment());
    const auto status = second->waitForExit (20000);
    close (fd);
    ASSERT_TRUE (status.has_value()) << "the start still runs after 20 s";
    EXPECT_EQ (*status, 1);
    const auto said = log.loadFileAsString();
    EXPECT_TRUE (said.contains ("(process " + juce::String (getpid()) + ")")) << said;
    EXPECT_TRUE (said.contains ("did not answer")) << said;
    EXPECT_TRUE (said.contains (lockFile.getFullPathName())) << said;
    EXPECT_FALSE (settingsFile().exists());
}

// A copy that was killed leaves its lock file and socket behind, but not its lock: the next start
// runs.
TEST_F (ProgramFixture, KilledCopyDoesNotStopTheNextStart)
{
    const auto socket = runtimeHome.getChildFile ("Pravok/BrumvaleVistrel.socket");
    {
        auto killed = start (environment());
        ASSERT_NE (findWindow (killed->pid(), windowTitle, 20000), 0u) << log.loadFileAsString();
        // Its socket is opened once the window is made.
        for (int wait = 0; wait < 500 && ! socket.exists(); ++wait)
            std::this_thread::sleep_for (std::chrono::milliseconds (10));
        kill (killed->pid(), SIGKILL);
        ASSERT_TRUE (killed->waitForExit (5000).has_value());
    }
    ASSERT_TRUE (socket.exists());
    ASSERT_EQ (runAndClose (environment()), std::optional<int> (0));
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

namespace
{
struct DamagedStateCase
{
    const char* name;
    const char* original;
    const char* damaged;
};

class DamagedStateTest : public ProgramFixture, public ::testing::WithParamInterface<DamagedStateCase>
{
};

const DamagedStateCase damagedStateCases[] = {
    { "NotUtf8Byte", "gateThr", "gate\xd4hr" },
    { "MismatchedCloseTag", "</DeviceName>", "</DeviceNamf>" },
    { "MismatchedOpenTag", "<pravokPatch", "<pravokPatcj" },
};
} // namespace

// Twelve stored programs with one damaged byte: the settings file is kept as ".bak", the user is
// told which file was kept, and the damaged programs are not overwritten at exit.
TEST_P (DamagedStateTest, StoredProgramsAreKeptAndTheUserIsTold)
{
    const auto& row = GetParam();
    const auto storedState = makeDamagedState (row.original, row.damaged).toBase64Encoding();
    {
        auto settings = openSettings (settingsFile());
        settings->setValue ("filterState", storedState);
        ASSERT_TRUE (settings->save());
    }
    const auto fileBefore = settingsFile().loadFileAsString();

    ASSERT_EQ (runAndClose (environment()), std::optional<int> (0));

    const auto backup = settingsFile().getSiblingFile ("BrumvaleVistrel.settings.bak");
    ASSERT_TRUE (backup.existsAsFile());
    EXPECT_EQ (backup.loadFileAsString(), fileBefore);
    EXPECT_EQ (openSettings (settingsFile())->getValue ("filterState"), storedState);
    const auto said = log.loadFileAsString();
    EXPECT_TRUE (said.contains ("kept as \"" + backup.getFullPathName() + "\"")) << said;
}

INSTANTIATE_TEST_SUITE_P (StoredStates, DamagedStateTest, ::testing::ValuesIn (damagedStateCases),
                          [] (const auto& caseInfo) { return std::string (caseInfo.param.name); });

// A FIFO in the factory-preset set (a damaged installation) is skipped: the first editor copies
// the presets and the window appears at once.
TEST_F (ProgramFixture, FifoInTheFactorySetDoesNotStopTheWindow)
{
    const auto common = temp.folder.getChildFile ("common");
    const auto set = common.getChildFile ("Pravok/Default Presets/BrumvaleVistrel/Ver.1.0.0");
    ASSERT_TRUE (set.createDirectory().wasOk());
    ASSERT_TRUE (set.getChildFile ("Lead.pvsp").replaceWithText ("a factory preset"));
    ASSERT_EQ (mkfifo (set.getChildFile ("Pipe.pvsp").getFullPathName().toRawUTF8(), 0600), 0);
    auto env = environment();
    env["BRUMVALE_VISTREL_COMMON_DATA"] = common.getFullPathName().toStdString();

    auto program = start (env);
    const auto window = findWindow (program->pid(), windowTitle, 5000);
    ASSERT_NE (window, 0u) << "no window within 5 s; the program's output:\n"
                           << log.loadFileAsString();
    EXPECT_EQ (closeAndWait (*program, window), std::optional<int> (0));

    const auto user = home.getChildFile ("Documents/Pravok/Presets/BrumvaleVistrel");
    EXPECT_EQ (user.getChildFile ("Lead.pvsp").loadFileAsString(), "a factory preset");
    EXPECT_FALSE (user.getChildFile ("Pipe.pvsp").exists());
}
