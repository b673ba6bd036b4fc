/*
 * Watches and drives an X desktop from outside the program under test. A WindowManager owns the
 * manager's process; the lookup functions find the program's windows by process id, title and
 * visibility, and others read geometry and pixels, click through xdotool or send window events.
 * Functions that talk to X open a short-lived Connection to the server DISPLAY names, so calls
 * share no X state except the process-wide error handler. Window ids belong to the server, so one
 * found by one call can be passed to the next. A typical test starts the manager, finds the
 * window, waits until its area has settled and then clicks.
 */
#include "tests/standalone/program/DesktopSession.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <cstdlib>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Handed to posix_spawnp unchanged, and copied with another HOME for the window manager.
extern char** environ;

namespace standalone_test
{
namespace
{
    // Xlib's default handler ends the process on a protocol error. With this one the failing
    // request just reports failure, which the callers test for.
    int ignoreXErrors (Display*, XErrorEvent*)
    {
        return 0; // a window may go away while it is read
    }

    // One connection for the length of a scope. The display is null when no server answers, so
    // users check it first. The error handler is process-wide and stays installed after the
    // connection closes.
    struct Connection
    {
        Connection() : display (XOpenDisplay (nullptr))
        {
            XSetErrorHandler (ignoreXErrors);
        }
        ~Connection()
        {
            if (display != nullptr)
                XCloseDisplay (display);
        }
        Display* display;
    };

    // Reads the first 32-bit item of a property. The result is empty when the atom was never
    // created, the window is gone, or the property is absent or has another type.
    std::optional<unsigned long> cardinalProperty (Display* display, Window window, const char* name, Atom type)
    {
        const Atom atom = XInternAtom (display, name, True);
        if (atom == None)
            return std::nullopt;
        Atom actualType = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        std::optional<unsigned long> value;
        if (XGetWindowProperty (display, window, atom, 0, 1, False, type, &actualType, &format, &count, &after, &data) == Success
            && data != nullptr)
        {
            // Xlib delivers format 32 items as C longs, even where a long has 64 bits, so the data
            // is read as unsigned long and not as a 32-bit type.
            if (count == 1 && format == 32)
                value = *reinterpret_cast<unsigned long*> (data);
            XFree (data);
        }
        return value;
    }

    // Prefers the UTF-8 title and falls back to the older WM_NAME when that is missing or empty.
    // The length is counted in 32-bit units, so 1024 reads at most 4096 bytes.
    std::string titleOf (Display* display, Window window)
    {
        const Atom netName = XInternAtom (display, "_NET_WM_NAME", False);
        for (const Atom property : { netName, (Atom) XA_WM_NAME })
        {
            Atom type = None;
            int format = 0;
            unsigned long count = 0, after = 0;
            unsigned char* data = nullptr;
            std::string title;
            if (XGetWindowProperty (display, window, property, 0, 1024, False, AnyPropertyType, &type, &format, &count,
                                    &after, &data)
                    == Success
                && data != nullptr)
            {
                if (format == 8)
                    title.assign (reinterpret_cast<const char*> (data), count);
                XFree (data);
            }
            if (! title.empty())
                return title;
        }
        return {};
    }

    // IsViewable requires the window and all its ancestors to be mapped, so a client inside a
    // hidden frame does not count.
    bool isViewable (Display* display, Window window)
    {
        XWindowAttributes attributes;
        return XGetWindowAttributes (display, window, &attributes) != 0 && attributes.map_state == IsViewable;
    }

    /** Every window below `parent`, depth first. */
    void collectWindows (Display* display, Window parent, std::vector<Window>& out)
    {
        Window root = 0, up = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree (display, parent, &root, &up, &children, &count) == 0)
            return;
        // The recursion is needed because a window manager puts the client window inside a frame,
        // where it is no longer a child of the root.
        for (unsigned int i = 0; i < count; ++i)
        {
            out.push_back (children[i]);
            collectWindows (display, children[i], out);
        }
        if (children != nullptr)
            XFree (children);
    }

    /** The root window's children (topLevelOnly) or every window. */
    std::vector<Window> windowsOf (Display* display, pid_t pid, const std::string& title, bool topLevelOnly = false)
    {
        std::vector<Window> all, found;
        if (topLevelOnly)
        {
            Window root = 0, up = 0;
            Window* children = nullptr;
            unsigned int count = 0;
            if (XQueryTree (display, DefaultRootWindow (display), &root, &up, &children, &count) != 0)
                all.assign (children, children + count);
            if (children != nullptr)
                XFree (children);
        }
        else
            collectWindows (display, DefaultRootWindow (display), all);
        // A window without _NET_WM_PID yields an empty optional, which never equals the wanted id.
        // The title must match exactly.
        for (const auto window : all)
            if (cardinalProperty (display, window, "_NET_WM_PID", XA_CARDINAL) == std::optional<unsigned long> ((unsigned long) pid)
                && titleOf (display, window) == title && isViewable (display, window))
                found.push_back (window);
        return found;
    }

    // The x and y among the attributes are relative to the parent, which may be a frame. The
    // window's own origin is therefore translated to the root: a client at (1, 20) in a borderless
    // frame at (199, 130) is reported at (200, 150).
    std::optional<juce::Rectangle<int>> screenBoundsOf (Display* display, Window window)
    {
        XWindowAttributes attributes;
        if (XGetWindowAttributes (display, window, &attributes) == 0)
            return std::nullopt;
        int x = 0, y = 0;
        Window child = 0;
        if (! XTranslateCoordinates (display, window, DefaultRootWindow (display), 0, 0, &x, &y, &child))
            return std::nullopt;
        return juce::Rectangle<int> (x, y, attributes.width, attributes.height);
    }

    // The root's property names a window the manager owns. It can outlast a manager that died, so
    // the announcement counts only if that window still exists.
    bool windowManagerAnnounced (Display* display)
    {
        const auto check = cardinalProperty (display, DefaultRootWindow (display), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
        if (! check.has_value())
            return false;
        XWindowAttributes attributes;
        return XGetWindowAttributes (display, (Window) *check, &attributes) != 0;
    }
} // namespace

// Returns once the manager has announced itself, its process has ended or ten seconds are over;
// callers ask isReady which it was. An empty name stands for a desktop without a manager and is
// ready at once.
WindowManager::WindowManager (const std::string& name, const std::string& home)
{
    if (name.empty())
    {
        ready = true;
        return;
    }
    Connection x;
    if (x.display == nullptr)
        return;
    // Everything the child needs is made before fork: between fork and exec only async-signal-safe
    // calls (this process has threads).
    std::vector<std::string> entries;
    // Drops the inherited HOME so that the child sees just the one added below. The prefix test
    // includes the "=", so an entry such as HOMEDIR=x is kept.
    for (char** e = environ; *e != nullptr; ++e)
        if (std::string (*e).rfind ("HOME=", 0) != 0)
            entries.emplace_back (*e);
    entries.push_back ("HOME=" + home);
    // These pointers lead into the strings of entries, which must not grow or change from here
    // until execve.
    std::vector<char*> envp;
    for (auto& entry : entries)
        envp.push_back (entry.data());
    envp.push_back (nullptr);
    std::string program;
    juce::StringArray folders;
    // execve does not search PATH, so the search is done here, before the fork. The first folder
    // with an executable of that name wins.
    folders.addTokens (juce::SystemStats::getEnvironmentVariable ("PATH", "/usr/bin:/bin"), ":", {});
    for (const auto& folder : folders)
    {
        const auto candidate = folder.toStdString() + "/" + name;
        if (program.empty() && access (candidate.c_str(), X_OK) == 0)
            program = candidate;
    }
    if (program.empty())
        return;
    char* argv[] = { program.data(), nullptr };

    process = fork();
    if (process == 0)
    {
        // Linux sends this signal when the thread that forked ends, so the object has to be made
        // on a thread that lives as long as the manager is needed.
        prctl (PR_SET_PDEATHSIG, SIGTERM); // never outlives the test program
        const int null = open ("/dev/null", O_RDWR);
        if (null >= 0)
        {
            dup2 (null, 0);
            dup2 (null, 1);
            dup2 (null, 2);
        }
        execve (argv[0], argv, envp.data());
        // Reached only if execve failed. _exit skips the exit handlers and stdio buffers copied
        // from the parent.
        _exit (127);
    }
    if (process < 0)
        return;
    // A manager that ended before (another test's) may have left its announcement: wait for a live one.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds (10);
    while (std::chrono::steady_clock::now() < end)
    {
        int status = 0;
        if (waitpid (process, &status, WNOHANG) == process)
        {
            // The child has been reaped here, so its id may be reused; -1 keeps the destructor
            // from signalling it. After a timeout the id is kept and the destructor ends the
            // process.
            process = -1;
            return;
        }
        if (windowManagerAnnounced (x.display))
        {
            ready = true;
            return;
        }
        std::this_thread::sleep_for (std::chrono::milliseconds (20));
    }
}

WindowManager::~WindowManager()
{
    if (process <= 0)
        return;
    // A manager busy with its own shutdown is not waited for long.
    kill (process, SIGTERM);
    // 150 rounds of 20 ms give the manager about three seconds to end before SIGKILL. Either way
    // it is reaped, so no zombie remains.
    for (int i = 0; i < 150; ++i)
    {
        if (waitpid (process, nullptr, WNOHANG) == process)
            return;
        std::this_thread::sleep_for (std::chrono::milliseconds (20));
    }
    kill (process, SIGKILL);
    waitpid (process, nullptr, 0);
}

// Looks at least once, even with a timeout of 0, and returns 0 when nothing matched. The whole
// window tree is searched, so the window is found with or without a frame.
unsigned long findProgramWindow (pid_t pid, const std::string& title, int timeoutMs)
{
    Connection x;
    if (x.display == nullptr)
        return 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);
    do
    {
        const auto found = windowsOf (x.display, pid, title);
        if (! found.empty())
            return found.front();
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    } while (std::chrono::steady_clock::now() < end);
    return 0;
}

std::optional<ClientArea> clientAreaOf (unsigned long window)
{
    Connection x;
    if (x.display == nullptr)
        return std::nullopt;
    const auto bounds = screenBoundsOf (x.display, (Window) window);
    if (! bounds.has_value())
        return std::nullopt;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree (x.display, (Window) window, &root, &parent, &children, &count) == 0)
        return std::nullopt;
    if (children != nullptr)
        XFree (children);
    // A parent other than the root means that a window manager has put the window into a frame.
    return ClientArea { *bounds, parent != root };
}

// Samples about every 20 ms, and each change of bounds or framing restarts the quiet period. With
// stableMs 700, a window that last moves after 600 ms is returned after about 1300 ms. When the
// time runs out the latest reading is returned although it may still be changing; a window that
// disappears gives an empty result.
std::optional<ClientArea> settledClientAreaOf (unsigned long window, int stableMs, int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);
    auto last = clientAreaOf (window);
    auto since = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() < end)
    {
        std::this_thread::sleep_for (std::chrono::milliseconds (20));
        const auto now = clientAreaOf (window);
        if (! now.has_value())
            return std::nullopt;
        if (! last.has_value() || now->bounds != last->bounds || now->framed != last->framed)
        {
            last = now;
            since = std::chrono::steady_clock::now();
        }
        else if (std::chrono::steady_clock::now() - since >= std::chrono::milliseconds (stableMs))
            return last;
    }
    return last;
}

juce::Rectangle<int> screenArea()
{
    Connection x;
    if (x.display == nullptr)
        return {};
    // The rectangle starts at (0, 0); on a 1280 x 1024 server it is (0, 0, 1280, 1024).
    return { DisplayWidth (x.display, DefaultScreen (x.display)), DisplayHeight (x.display, DefaultScreen (x.display)) };
}

juce::Image captureScreen (juce::Rectangle<int> area)
{
    Connection x;
    // XGetImage fails for an area that reaches off the root window, so the area is clipped first.
    // The image can thus be smaller than requested: x -40 with width 730 becomes x 0 with width
    // 690, and pixel (0, 0) is the corner of the clipped area.
    area = area.getIntersection (screenArea());
    if (x.display == nullptr || area.isEmpty())
        return {};
    XImage* shot = XGetImage (x.display, DefaultRootWindow (x.display), area.getX(), area.getY(), (unsigned int) area.getWidth(),
                              (unsigned int) area.getHeight(), AllPlanes, ZPixmap);
    if (shot == nullptr)
        return {};
    juce::Image image (juce::Image::RGB, area.getWidth(), area.getHeight(), false);
    {
        juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < area.getHeight(); ++y)
            for (int x0 = 0; x0 < area.getWidth(); ++x0)
            {
                // Takes the pixel as 0xRRGGBB, the usual layout of a 24-bit visual: 0xff8040 gives
                // red 255, green 128, blue 64.
                const auto p = XGetPixel (shot, x0, y);
                pixels.setPixelColour (x0, y, juce::Colour ((juce::uint8) ((p >> 16) & 0xff), (juce::uint8) ((p >> 8) & 0xff), (juce::uint8) (p & 0xff)));
            }
    }
    XDestroyImage (shot);
    return image;
}

bool writePng (const juce::Image& image, const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    // A JUCE FileOutputStream appends to an existing file, so an earlier picture has to go first.
    file.deleteFile();
    juce::FileOutputStream out (file);
    return out.openedOk() && image.isValid() && juce::PNGImageFormat().writeImageToStream (image, out);
}

// Runs xdotool from the PATH of this process and waits for it to end. True only for a normal exit
// with status 0; a start that fails or an end by a signal gives false.
bool xdotool (const std::vector<std::string>& arguments)
{
    std::vector<std::string> words { "xdotool" };
    words.insert (words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& word : words)
        argv.push_back (word.data());
    argv.push_back (nullptr);
    pid_t child = -1;
    if (posix_spawnp (&child, "xdotool", nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    return waitpid (child, &status, 0) == child && WIFEXITED (status) && WEXITSTATUS (status) == 0;
}

bool clickAt (juce::Point<int> p)
{
    // Without --sync: it waits for a motion, and there is none when the pointer is already there.
    if (! xdotool ({ "mousemove", std::to_string (p.x), std::to_string (p.y) }))
        return false;
    // Gives the program time to handle the motion before the press arrives.
    std::this_thread::sleep_for (std::chrono::milliseconds (50));
    if (! xdotool ({ "mousedown", "1" }))
        return false;
    std::this_thread::sleep_for (std::chrono::milliseconds (100)); // as long as a person's click
    return xdotool ({ "mouseup", "1" });
}

// JUCE names its pop-up menu windows "menu", and that name is what is matched. Only viewable ones
// count, so an empty result means that no menu is showing, or that there is no display.
std::vector<juce::Rectangle<int>> openMenusOf (pid_t pid)
{
    Connection x;
    std::vector<juce::Rectangle<int>> menus;
    if (x.display == nullptr)
        return menus;
    // Pop-up menus are override-redirect windows: never reparented, always children of the root.
    for (const auto window : windowsOf (x.display, pid, "menu", true))
        if (const auto bounds = screenBoundsOf (x.display, window))
            menus.push_back (*bounds);
    return menus;
}

bool sendUnchangedConfigureNotify (unsigned long window)
{
    Connection x;
    if (x.display == nullptr)
        return false;
    // A synthetic ConfigureNotify carries positions relative to the root, not to the frame, so the
    // screen bounds are the values that tell the program nothing has changed.
    const auto bounds = screenBoundsOf (x.display, (Window) window);
    if (! bounds.has_value())
        return false;
    XEvent event {};
    event.xconfigure.type = ConfigureNotify;
    event.xconfigure.send_event = True;
    event.xconfigure.event = (Window) window;
    event.xconfigure.window = (Window) window;
    event.xconfigure.x = bounds->getX();
    event.xconfigure.y = bounds->getY();
    event.xconfigure.width = bounds->getWidth();
    event.xconfigure.height = bounds->getHeight();
    event.xconfigure.border_width = 0;
    event.xconfigure.above = None;
    event.xconfigure.override_redirect = False;
    // Goes to the clients that selected structure events on this window. True means the event was
    // sent, not that the program has handled it.
    const bool sent = XSendEvent (x.display, (Window) window, False, StructureNotifyMask, &event) != 0;
    XSync (x.display, False);
    return sent;
}

bool moveWindowTo (unsigned long window, juce::Point<int> topLeft)
{
    Connection x;
    if (x.display == nullptr)
        return false;
    // Under a window manager this is a request the manager receives and may adjust. True says only
    // that it was sent, so callers wait for the effect they expect.
    XMoveWindow (x.display, (Window) window, topLeft.x, topLeft.y);
    XSync (x.display, False);
    return true;
}

std::vector<pid_t> zombieChildrenOf (pid_t pid)
{
    std::vector<pid_t> zombies;
    // Linux lists children under the thread that started them, so every thread of the process is
    // visited.
    for (const auto& task : juce::File ("/proc/" + juce::String (pid) + "/task").findChildFiles (juce::File::findDirectories, false))
    {
        juce::StringArray children;
        children.addTokens (task.getChildFile ("children").loadFileAsString(), " \n", {});
        children.removeEmptyStrings();
        for (const auto& child : children)
        {
            const auto stat = juce::File ("/proc/" + child + "/stat").loadFileAsString();
            // The state letter follows the process name, which stands in parentheses and may
            // itself contain ")", hence the last one. "812 (sh) Z 790" leaves "Z 790" and counts
            // 812. A child reaped in the meantime reads as empty text and is not counted.
            if (stat.fromLastOccurrenceOf (")", false, false).trim().startsWith ("Z"))
                zombies.push_back ((pid_t) child.getIntValue());
        }
    }
    return zombies;
}
} // namespace standalone_test
