#pragma once

namespace amps
{
/** Whether a model processes at all, and what holds back its stages: a model never activated
    passes every block untouched; stages cleared on bypass are cold until warmed up; and a request
    to turn on waits while the stages it would sound are cold or being rebuilt, so the fade in
    starts after the warm-up.

    Threads: the owner's audio thread, or the control thread while processing is suspended. */
class ActivationGate
{
public:
    bool isActivated() const noexcept { return activated; }
    void deactivate() noexcept { activated = false; }
    /** Processing starts with warm stages and no request waiting. */
    void activate() noexcept
    {
        onOffPending = warmUpPending = false;
        activated = true;
    }

    bool isCold() const noexcept { return warmUpPending; }
    void markCold() noexcept { warmUpPending = true; }
    void markWarm() noexcept { warmUpPending = false; }

    void requestOnOff() noexcept { onOffPending = true; }

    /** True when the waiting on/off request is to start its fade now. `on` is the requested
        state, `wasOn` the state faded to last; `stagesBusy`: a new factor waits or the stages
        heard are being rebuilt. */
    bool takeOnOff (bool on, bool wasOn, bool bypassed, bool stagesBusy) noexcept
    {
        if (! onOffPending)
            return false;
        if (on == wasOn)
        {
            onOffPending = false;
            return false;
        }
        if (on && bypassed && (warmUpPending || stagesBusy))
            return false;
        onOffPending = false;
        return true;
    }

private:
    bool activated = false; // false: blocks pass untouched
    bool onOffPending = false;
    bool warmUpPending = false;
};
} // namespace amps
