#pragma once

#include <cstdlib>

namespace test_support
{
/** JUCE connects to ":0.0" when DISPLAY is unset; on a shared machine that is somebody else's X
    server, which may go away mid-run and take the test program with it. Call first in main:
    without a DISPLAY of its own the program runs headless (an address no server answers). */
inline void keepToOwnDisplay()
{
    const char* display = std::getenv ("DISPLAY");
    if (display == nullptr || *display == 0)
        setenv ("DISPLAY", ":-1", 1);
}
} // namespace test_support
