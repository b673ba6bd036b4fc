#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>
#include <string>
#include <vector>
#include <sys/types.h>

namespace standalone_test
{
/** A window manager (openbox, fluxbox) on the display named by DISPLAY, as a user's desktop runs
    one: started with its own home folder, ready once it announces itself on the root window
    (_NET_SUPPORTING_WM_CHECK names a live window), stopped at destruction. An empty name runs
    none. */
class WindowManager
{
public:
    WindowManager (const std::string& name, const std::string& home);
    ~WindowManager();

    bool isReady() const noexcept { return ready; }

private:
    pid_t process = -1;
    bool ready = false;
};

/** Where a top-level window is on the screen, its client area (without the manager's frame). */
struct ClientArea
{
    juce::Rectangle<int> bounds; // in screen coordinates
    bool framed = false;         // reparented into a window manager's frame
};

/** The mapped window of process `pid` named `title`, anywhere in the window tree (a window
    manager reparents it into its frame), waited for up to the time; 0 when there is none. */
unsigned long findProgramWindow (pid_t pid, const std::string& title, int timeoutMs);

/** The client area of the window now; nothing when it is gone. */
std::optional<ClientArea> clientAreaOf (unsigned long window);

/** The client area once it has stayed the same for `stableMs` (a window manager and the program
    may each move and resize the window a few times after it is mapped), at most `timeoutMs`. */
std::optional<ClientArea> settledClientAreaOf (unsigned long window, int stableMs, int timeoutMs);

/** The screen's size. */
juce::Rectangle<int> screenArea();

/** The area of the screen as an image (what a user sees there, other windows on top included). */
juce::Image captureScreen (juce::Rectangle<int> area);

/** Writes the image as a PNG for a person to look at; false when that failed. */
bool writePng (const juce::Image& image, const juce::File& file);

/** Runs xdotool with the arguments and waits for it; true when it ended with status 0. */
bool xdotool (const std::vector<std::string>& arguments);

/** A left click at the screen point as a person clicks (xdotool: move, press, release a tenth of
    a second later). */
bool clickAt (juce::Point<int> screenPoint);

/** The mapped pop-up menu windows of process `pid` (JUCE names them "menu"), with their bounds. */
std::vector<juce::Rectangle<int>> openMenusOf (pid_t pid);

/** Sends the window the ConfigureNotify a window manager sends when it answers a request without
    moving or resizing the window (synthetic, the window's own place and size, ICCCM 4.1.5). */
bool sendUnchangedConfigureNotify (unsigned long window);

/** Moves the window (without a window manager: the X server moves it and tells it so). */
bool moveWindowTo (unsigned long window, juce::Point<int> topLeft);

/** The children of process `pid` that have ended and were not reaped ("Z" in /proc). */
std::vector<pid_t> zombieChildrenOf (pid_t pid);
} // namespace standalone_test
