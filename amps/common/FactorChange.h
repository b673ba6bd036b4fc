#pragma once

namespace amps
{
/** An oversampling factor asked for and not yet applied. A new factor is applied at the next
    silent or bypassed point: the owner fades to silence (when on), applies it off the audio
    thread, warms the channel up and fades back in. Requests while one waits are folded into it:
    the apply takes the newest factor.

    Threads: the owner's audio thread, or the control thread while processing is suspended. */
class FactorChange
{
public:
    /** No factor counts as applied (after a reset): the next request always applies again. */
    void forget() noexcept { appliedFactorIndex = -1; }

    /** True when `requested` is a factor other than the one last asked for; it then waits. */
    bool request (int requested) noexcept
    {
        if (appliedFactorIndex == requested)
            return false;
        appliedFactorIndex = requested;
        waiting = true;
        return true;
    }

    bool isPending() const noexcept { return waiting; }
    /** An apply dropped before it ran is asked for again. */
    void markPending() noexcept { waiting = true; }
    void clear() noexcept { waiting = false; }

private:
    int appliedFactorIndex = -1;
    bool waiting = false;
};
} // namespace amps
