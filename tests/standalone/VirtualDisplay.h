#pragma once

#include <sys/types.h>

namespace standalone_test
{
/** A private X server (Xvfb) for the tests' windows: started on a free display number that the
    server picks itself (-displayfd, no race between test programs run in parallel), DISPLAY set
    for the process and its children, stopped at destruction. */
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
