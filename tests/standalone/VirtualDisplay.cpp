#include "tests/standalone/VirtualDisplay.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace standalone_test
{
namespace
{
    bool exists (const std::string& path)
    {
        struct stat info;
        return stat (path.c_str(), &info) == 0;
    }
} // namespace

// Display numbers from a high, per-process start: never :0, where JUCE programs without a
// DISPLAY of their own would connect (and die with the server when this test program ends).
VirtualDisplay::VirtualDisplay()
{
    const int first = 300 + (int) (getpid() % 600);
    for (int candidate = first; candidate < first + 40 && number < 0; ++candidate)
    {
        const auto name = ":" + std::to_string (candidate);
        if (exists ("/tmp/.X" + std::to_string (candidate) + "-lock"))
            continue;

        server = fork();
        if (server == 0)
        {
            prctl (PR_SET_PDEATHSIG, SIGTERM); // the server never outlives the test program
            std::freopen ("/dev/null", "w", stdout);
            std::freopen ("/dev/null", "w", stderr);
            execlp ("Xvfb", "Xvfb", name.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                    "-noreset", // a reset when the last client leaves would drop the atoms the programs rely on
                    (char*) nullptr);
            _exit (127);
        }
        if (server < 0)
            return;

        // Up when its socket exists; gone when another server took the number first.
        const auto socket = "/tmp/.X11-unix/X" + std::to_string (candidate);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds (10);
        while (std::chrono::steady_clock::now() < end)
        {
            int raw = 0;
            if (waitpid (server, &raw, WNOHANG) == server)
            {
                server = -1;
                break;
            }
            if (exists (socket))
            {
                number = candidate;
                break;
            }
            std::this_thread::sleep_for (std::chrono::milliseconds (10));
        }
        if (number < 0 && server > 0)
        {
            kill (server, SIGTERM);
            waitpid (server, nullptr, 0);
            server = -1;
        }
    }
    if (number >= 0)
        setenv ("DISPLAY", (":" + std::to_string (number)).c_str(), 1);
}

VirtualDisplay::~VirtualDisplay()
{
    if (server > 0)
    {
        kill (server, SIGTERM);
        waitpid (server, nullptr, 0);
    }
}
} // namespace standalone_test
