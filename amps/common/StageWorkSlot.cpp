/*
 * Hands out one task at a time: a nonzero `inFlightCode` blocks `issue` until `takeCompleted` sees
 * that same code in `completed`, or the slot is dropped.
 */
#include "amps/common/StageWorkSlot.h"

namespace amps
{
bool StageWorkSlot::issue (StageTask task) noexcept
{
    if (inFlightCode != 0 || task.isNone())
        return false;
    // 24 bits of serial; 0 is never used, so a code is never 0.
    nextSerial = (nextSerial & 0xffffffu) + 1;
    inFlightCode = encode (task, nextSerial);
    issued.store (inFlightCode, std::memory_order_release);
    return true;
}

bool StageWorkSlot::takeCompleted (StageTask& finished) noexcept
{
    if (inFlightCode == 0 || completed.load (std::memory_order_acquire) != inFlightCode)
        return false;
    finished = decode (inFlightCode);
    inFlightCode = 0;
    return true;
}

// `nextSerial` is kept, so the next task does not reuse the dropped one's serial.
void StageWorkSlot::dropWhileLocked() noexcept
{
    issued.store (0, std::memory_order_relaxed);
    completed.store (0, std::memory_order_relaxed);
    inFlightCode = 0;
}
} // namespace amps
