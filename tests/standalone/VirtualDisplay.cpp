#include "tests/standalone/VirtualDisplay.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <poll.h>

namespace standalone_test
{
VirtualDisplay::VirtualDisplay()
{
    int fds[2];
    if (pipe (fds) != 0)
        return;

    server = fork();
    if (server == 0)
    {
        close (fds[0]);
        prctl (PR_SET_PDEATHSIG, SIGTERM); // the server never outlives the test program
        const auto fd = std::to_string (fds[1]);
        std::freopen ("/dev/null", "w", stdout);
        std::freopen ("/dev/null", "w", stderr);
        execlp ("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                "-noreset", // a reset when the last client leaves would drop the atoms the programs rely on
                (char*) nullptr);
        _exit (127);
    }
    close (fds[1]);
    if (server < 0)
    {
        close (fds[0]);
        return;
    }

    std::string text;
    pollfd p { fds[0], POLLIN, 0 };
    char c = 0;
    while (poll (&p, 1, 10000) > 0 && read (fds[0], &c, 1) == 1 && c != '\n')
        text += c;
    close (fds[0]);

    if (text.empty())
    {
        kill (server, SIGTERM);
        waitpid (server, nullptr, 0);
        server = -1;
        return;
    }
    number = std::atoi (text.c_str());
    setenv ("DISPLAY", (":" + text).c_str(), 1);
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
