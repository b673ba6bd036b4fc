#pragma once

#include "tests/standalone/StandaloneTestSupport.h"
#include "tests/standalone/program/ProgramProcess.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include <sys/stat.h>

namespace standalone_test
{
/** One run of the built program in a home folder of its own, on the test program's X server. */
struct ProgramFixture : public ::testing::Test
{
    static constexpr const char* windowTitle = "Brumvale Vistrel";

    void SetUp() override
    {
        if (std::getenv ("DISPLAY") == nullptr)
            GTEST_SKIP() << "no display: Xvfb could not be started";
        home.createDirectory();
        // The program's one-copy lock lives here: a copy of anyone else (another test, another
        // user) never meets this run's lock.
        ASSERT_TRUE (makePrivateFolder (runtimeHome));
        internWindowManagerAtoms();
    }

    /** The environment of a run: this home, this configuration and runtime folder; JACK pointed
        at a server that does not exist unless a test sets one. */
    std::map<std::string, std::string> environment() const
    {
        return { { "HOME", home.getFullPathName().toStdString() },
                 { "XDG_CONFIG_HOME", configHome.getFullPathName().toStdString() },
                 { "XDG_RUNTIME_DIR", runtimeHome.getFullPathName().toStdString() },
                 { "JACK_DEFAULT_SERVER", "bv-none-" + std::to_string (getpid()) },
                 { "JACK_NO_START_SERVER", "1" } };
    }

    /** Starts the program; its output goes to `outputFile` (the fixture's log unless given). */
    std::unique_ptr<ProgramProcess> start (const std::map<std::string, std::string>& env,
                                           const juce::File& outputFile = {})
    {
        const auto& output = outputFile == juce::File() ? log : outputFile;
        return std::make_unique<ProgramProcess> (BV_STANDALONE_BINARY, env, output.getFullPathName().toStdString());
    }

    /** Starts a command line (the program, or a wrapper that ends by exec'ing it). */
    std::unique_ptr<ProgramProcess> startCommand (const std::vector<std::string>& commandLine,
                                                  const std::map<std::string, std::string>& env,
                                                  unsigned long dataLimitBytes = 0)
    {
        return std::make_unique<ProgramProcess> (commandLine, env, log.getFullPathName().toStdString(), dataLimitBytes);
    }

    /** Waits until the program started by `env` has finished its start (it then answers second
        starts on its socket); false after the time. */
    static bool waitForStartUp (const std::map<std::string, std::string>& env, int timeoutMs)
    {
        const auto runtime = env.find ("XDG_RUNTIME_DIR");
        const auto folder = runtime != env.end() && ! runtime->second.empty()
                                ? juce::File (runtime->second)
                                : juce::File (env.at ("XDG_CONFIG_HOME"));
        const auto socket = folder.getChildFile ("Pravok/BrumvaleVistrel.socket");
        for (int waited = 0; waited < timeoutMs && ! socket.exists(); waited += 10)
            juce::Thread::sleep (10);
        return socket.exists();
    }

    /** A folder only its owner may enter, as a runtime folder is. */
    static bool makePrivateFolder (const juce::File& folder)
    {
        return folder.createDirectory().wasOk() && chmod (folder.getFullPathName().toRawUTF8(), 0700) == 0;
    }

    /** Starts the program, waits for its window, presses the close button; the exit status. */
    std::optional<int> runAndClose (const std::map<std::string, std::string>& env)
    {
        auto program = start (env);
        const auto window = findWindow (program->pid(), windowTitle, 20000);
        if (window == 0)
        {
            ADD_FAILURE() << "no window appeared; the program's output:\n"
                          << log.loadFileAsString();
            return std::nullopt;
        }
        return closeAndWait (*program, window);
    }

    /** Presses the close button and waits for the end. A request that reaches the program while
        it is still starting can be read into Xlib's queue by a call of its own start-up; JUCE
        waits on the connection, not on that queue, so it acts on the request with the next X event
        (for a user, the next mouse move). Pressed again after a second, at most five times. */
    static std::optional<int> closeAndWait (ProgramProcess& program, unsigned long window)
    {
        for (int press = 0; press < 5; ++press)
        {
            pressCloseButton (window);
            if (const auto status = program.waitForExit (1000))
            {
                if (press > 0)
                    std::printf ("the program ended after %d presses of the close button\n", press + 1);
                return status;
            }
        }
        return program.waitForExit (15000);
    }

    juce::File settingsFile() const { return configHome.getChildFile ("Pravok/BrumvaleVistrel.settings"); }

    TemporaryFolder temp;
    juce::File home { temp.folder.getChildFile ("home") };
    juce::File configHome { temp.folder.getChildFile ("config") };
    juce::File runtimeHome { temp.folder.getChildFile ("runtime") };
    juce::File log { temp.folder.getChildFile ("program.log") };
};
} // namespace standalone_test
