#pragma once

#include <sys/types.h>

namespace standalone_test
{
/** A private X server (Xvfb) for the tests' windows: started on a free display number (a server
    that finds its number taken ends, and the next number is tried, so test programs run in
    parallel do not collide), DISPLAY set for the process and its children, stopped at
    destruction. */
class VirtualDisplay
{
public:
    VirtualDisplay();
    ~VirtualDisplay();

    bool isRunning() const noexcept { return number >= 0; }

private:
    pid_t server = -1;
    int number = -1;
};
} // namespace standalone_test
