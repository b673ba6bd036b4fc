#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>
#include <sys/types.h>

struct _XDisplay; // Xlib's Display

namespace standalone_test
{
/** The built standalone program run as a user runs it: its own process, with the environment of
    the test program changed by `environment` (an empty value removes the variable); its output
    goes to `logFile`. Killed at destruction if still running. */
class ProgramProcess
{
public:
    ProgramProcess (const std::string& binary, const std::map<std::string, std::string>& environment,
                    const std::string& logFile);
    /** commandLine: the program and its arguments (a wrapper that ends in exec keeps the process).
        dataLimitBytes: when not 0, the limit of the process's data (RLIMIT_DATA), so that a
        program that reads without end fails instead of filling the machine's memory. */
    ProgramProcess (const std::vector<std::string>& commandLine, const std::map<std::string, std::string>& environment,
                    const std::string& logFile, unsigned long dataLimitBytes = 0);
    ~ProgramProcess();

    pid_t pid() const noexcept { return child; }
    bool isRunning();
    /** The exit status once it ended within the time, else nothing (a signal gives 128 + n). */
    std::optional<int> waitForExit (int timeoutMs);

private:
    pid_t child = -1;
    std::optional<int> status;
};

/** The top-level X window of process `pid` with the title `title`, waited for up to the time;
    0 when there is none. Uses the display named by DISPLAY. */
unsigned long findWindow (pid_t pid, const std::string& title, int timeoutMs);

/** Creates the atoms a window manager would have created on the X server. JUCE looks its
    window-manager atoms up once at start, without creating them, so on a bare server without them
    it would not recognise the close button's message. */
void internWindowManagerAtoms();

/** Does what a window manager does when the user clicks the window's close button: sends it
    WM_DELETE_WINDOW. */
bool pressCloseButton (unsigned long window);

/** Watches the root window of the display named by DISPLAY for the request a program sends to
    have one of its windows raised and focused (_NET_ACTIVE_WINDOW), as a window manager receives
    it. Requests sent before construction are not seen. */
class ActivationWatch
{
public:
    ActivationWatch();
    ~ActivationWatch();
    /** True once a request for `window` arrived within the time. */
    bool waitForRequestFor (unsigned long window, int timeoutMs);

private:
    ::_XDisplay* display = nullptr;
    unsigned long activeWindowAtom = 0;
};
} // namespace standalone_test
