/*
 * Starts a program as a child process with an adjusted environment, polls it until it exits, and
 * plays the window manager's part towards its windows through Xlib. The pid of a started process
 * leads findWindow to its window, and that window id is what pressCloseButton and ActivationWatch
 * work with. The free functions open a display connection per call, while ActivationWatch holds
 * one for its lifetime because events are queued per connection. Waiting is done by polling
 * against a steady clock, so a change of the system time does not stretch or cut a timeout.
 */
#include "tests/standalone/program/ProgramProcess.h"

#include <juce_core/juce_core.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <iterator>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <thread>
#include <unistd.h>
#include <vector>
#include <sys/resource.h>
#include <sys/wait.h>

extern char** environ;

namespace standalone_test
{
ProgramProcess::ProgramProcess (const std::string& binary, const std::map<std::string, std::string>& environment,
                                const std::string& logFile)
    : ProgramProcess (std::vector<std::string> { binary }, environment, logFile)
{
}

ProgramProcess::ProgramProcess (const std::vector<std::string>& commandLine,
                                const std::map<std::string, std::string>& environment, const std::string& logFile,
                                unsigned long dataLimitBytes)
{
    // Keyed by name so that an override replaces the inherited entry instead of adding a second
    // one: inherited HOME=/a with HOME=/b in `environment` gives the single entry HOME=/b.
    std::map<std::string, std::string> merged;
    for (char** e = environ; *e != nullptr; ++e)
    {
        const std::string entry (*e);
        // Splits at the first '=', so "A=b=c" becomes name A with value "b=c".
        const auto eq = entry.find ('=');
        if (eq != std::string::npos)
            merged[entry.substr (0, eq)] = entry.substr (eq + 1);
    }
    for (const auto& [name, value] : environment)
    {
        if (value.empty())
            merged.erase (name);
        else
            merged[name] = value;
    }
    std::vector<std::string> entries;
    for (const auto& [name, value] : merged)
        entries.push_back (name + "=" + value);
    // These pointers refer to the characters inside `entries`, which must not change from here
    // until execve. Everything that allocates is done before fork: in the child of a
    // multi-threaded process another thread's heap lock could stay held for good.
    std::vector<char*> envp;
    for (auto& entry : entries)
        envp.push_back (entry.data());
    envp.push_back (nullptr);
    std::vector<std::string> arguments (commandLine);
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back (argument.data());
    argv.push_back (nullptr);

    child = fork();
    if (child == 0)
    {
        // Append mode lets several runs share one log without erasing what an earlier run wrote.
        const int fd = open (logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (fd >= 0)
        {
            dup2 (fd, 1);
            dup2 (fd, 2);
        }
        // Reads from standard input meet end of file at once instead of waiting on the terminal of
        // the test run.
        const int null = open ("/dev/null", O_RDONLY);
        if (null >= 0)
            dup2 (null, 0);
        if (dataLimitBytes != 0)
        {
            // Soft and hard limit are set together, so an unprivileged program cannot raise its
            // own limit again. The limit survives execve and so also holds behind a wrapper.
            const rlimit limit { (rlim_t) dataLimitBytes, (rlim_t) dataLimitBytes };
            setrlimit (RLIMIT_DATA, &limit);
        }
        // There is no search through PATH, so the first element of the command line must be a
        // path.
        execve (argv[0], argv.data(), envp.data());
        // Reached when execve failed; the caller sees exit status 127. _exit skips the exit
        // handlers and stdio buffers copied from the test program, which would otherwise run or be
        // written twice.
        _exit (127);
    }
}

ProgramProcess::~ProgramProcess()
{
    if (isRunning())
    {
        // isRunning has just ruled out a child of -1, for which kill would signal every process it
        // may reach. The wait that follows collects the killed child so that it does not stay a
        // zombie.
        kill (child, SIGKILL);
        waitForExit (5000);
    }
}

bool ProgramProcess::isRunning()
{
    // A collected pid may be given to another process, so once `status` is set the pid is not
    // asked about again.
    if (child <= 0 || status.has_value())
        return false;
    int raw = 0;
    const auto result = waitpid (child, &raw, WNOHANG);
    if (result == 0)
        return true;
    // waitpid hands out an exit once, so the result is stored for later calls. An exit with 1
    // gives 1; an end by SIGKILL (9) gives 128 + 9 = 137.
    status = WIFEXITED (raw) ? WEXITSTATUS (raw) : 128 + WTERMSIG (raw);
    return false;
}

std::optional<int> ProgramProcess::waitForExit (int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);
    // isRunning comes first, so even a timeout of 0 checks the child once. Running out of time
    // changes nothing, and a later call can go on waiting.
    while (isRunning() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    return status;
}

namespace
{
    int ignoreXErrors (Display*, XErrorEvent*);

    struct DisplayConnection
    {
        // The error handler belongs to the whole process, not to this connection, and stays
        // installed after it closes. Xlib's default handler would end the test program on the
        // first error.
        DisplayConnection() : display (XOpenDisplay (nullptr)) { XSetErrorHandler (ignoreXErrors); }
        ~DisplayConnection()
        {
            if (display != nullptr)
                XCloseDisplay (display);
        }
        Display* display;
    };

    long windowPid (Display* display, Window window)
    {
        // True means the atom is looked up, not created: if it does not exist, no window can carry
        // the property.
        const Atom pidAtom = XInternAtom (display, "_NET_WM_PID", True);
        if (pidAtom == None)
            return -1;
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        long pid = -1;
        if (XGetWindowProperty (display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data)
                == Success
            && data != nullptr)
        {
            // Xlib returns format 32 items as C longs, which take 8 bytes each on 64-bit Linux,
            // hence the cast to unsigned long.
            if (count == 1 && format == 32)
                pid = (long) *reinterpret_cast<unsigned long*> (data);
            XFree (data);
        }
        return pid;
    }

    // JUCE names its windows in UTF-8 (_NET_WM_NAME, and WM_NAME as UTF8_STRING).
    std::string windowTitle (Display* display, Window window)
    {
        const Atom netName = XInternAtom (display, "_NET_WM_NAME", False);
        const Atom utf8 = XInternAtom (display, "UTF8_STRING", False);
        std::string title;
        // The second property is read when the first yields no text. The length of 1024 counts
        // 32-bit units, so up to 4096 bytes of a title are read.
        for (const Atom property : { netName, (Atom) XA_WM_NAME })
        {
            Atom type = None;
            int format = 0;
            unsigned long count = 0, after = 0;
            unsigned char* data = nullptr;
            if (XGetWindowProperty (display, window, property, 0, 1024, False, AnyPropertyType, &type, &format, &count,
                                    &after, &data)
                    == Success
                && data != nullptr)
            {
                if (format == 8 && (type == utf8 || type == XA_STRING))
                    title.assign (reinterpret_cast<const char*> (data), count);
                XFree (data);
            }
            if (! title.empty())
                break;
        }
        return title;
    }

    // A window may go away between listing and reading it; that is not an error here.
    int ignoreXErrors (Display*, XErrorEvent*)
    {
        return 0;
    }
} // namespace

unsigned long findWindow (pid_t pid, const std::string& title, int timeoutMs)
{
    DisplayConnection x;
    if (x.display == nullptr)
        return 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);
    // The body runs before the clock is checked, so there is one look even with a timeout of 0.
    do
    {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        Window found = 0;
        // Lists direct children of the root, so a window that a window manager has put inside a
        // frame of its own is not among them.
        if (XQueryTree (x.display, DefaultRootWindow (x.display), &root, &parent, &children, &count) != 0)
        {
            for (unsigned int i = 0; i < count && found == 0; ++i)
                if (windowPid (x.display, children[i]) == (long) pid && windowTitle (x.display, children[i]) == title)
                {
                    XWindowAttributes attributes;
                    // A window can exist with its title set before it is shown; waiting for
                    // IsViewable keeps callers from acting on it too early.
                    if (XGetWindowAttributes (x.display, children[i], &attributes) != 0 && attributes.map_state == IsViewable)
                        found = children[i];
                }
            if (children != nullptr)
                XFree (children);
        }
        if (found != 0)
            return found;
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    } while (std::chrono::steady_clock::now() < end);
    return 0;
}

void internWindowManagerAtoms()
{
    DisplayConnection x;
    if (x.display == nullptr)
        return;
    const char* names[] = { "WM_PROTOCOLS", "WM_DELETE_WINDOW", "WM_TAKE_FOCUS", "_NET_WM_PING", "WM_STATE",
                            "WM_CHANGE_STATE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN", "_NET_WM_WINDOW_TYPE",
                            "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_FRAME_EXTENTS", "_NET_WORKAREA" };
    // Atoms belong to the server, not to the client that made them, so they outlast this
    // connection until the server resets.
    Atom atoms[std::size (names)];
    XInternAtoms (x.display, const_cast<char**> (names), (int) std::size (names), False, atoms);
    XSync (x.display, False);
}

bool pressCloseButton (unsigned long window)
{
    DisplayConnection x;
    if (x.display == nullptr)
        return false;
    XEvent event;
    std::memset (&event, 0, sizeof (event));
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom (x.display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long) XInternAtom (x.display, "WM_DELETE_WINDOW", False);
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event to the client that created the
    // window. A true result means the request was sent, not that the program acted on it.
    const bool sent = XSendEvent (x.display, window, False, NoEventMask, &event) != 0;
    XFlush (x.display);
    return sent;
}

ActivationWatch::ActivationWatch() : display (XOpenDisplay (nullptr))
{
    if (display == nullptr)
        return;
    activeWindowAtom = XInternAtom (display, "_NET_ACTIVE_WINDOW", False);
    // A client message sent to the root with the substructure masks reaches every client that
    // selected either of them; the redirect mask is the window manager's, the notify mask anyone's.
    XSelectInput (display, DefaultRootWindow (display), SubstructureNotifyMask);
    // Waits until the server has processed the selection, so a request made after the constructor
    // returns is seen. Create the watch before starting whatever should trigger the request.
    XSync (display, False);
}

ActivationWatch::~ActivationWatch()
{
    if (display != nullptr)
        XCloseDisplay (display);
}

bool ActivationWatch::waitForRequestFor (unsigned long window, int timeoutMs)
{
    if (display == nullptr)
        return false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);
    do
    {
        // XNextEvent blocks on an empty queue, so XPending guards it to keep the timeout working.
        // Events that do not match are dropped, including requests for other windows, and a later
        // call will not find them.
        while (XPending (display) > 0)
        {
            XEvent event;
            XNextEvent (display, &event);
            if (event.type == ClientMessage && event.xclient.message_type == activeWindowAtom
                && event.xclient.window == window)
                return true;
        }
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    } while (std::chrono::steady_clock::now() < end);
    return false;
}
} // namespace standalone_test
