#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

namespace amps
{
/** The heavy operations a model runs on the stages of one channel: they take a third of a second
    of audio (several times that at 8x) and never run on a real-time audio thread. */
enum class StageTaskKind : int
{
    none = 0,
    switchTo = 1,          // reinitialise the channel switched to, then warm it up
    applyOversampling = 2, // apply the new factor to the channel, then warm it up
    warmAfterBypass = 3    // clear all four stages after a fade to bypass, then warm the channel up
};

struct StageTask
{
    StageTaskKind kind = StageTaskKind::none;
    int channel = -1;

    bool isNone() const noexcept { return kind == StageTaskKind::none; }

    /** Whether the builder may be writing the channel's stages while the task is in flight. */
    bool touches (int ch) const noexcept
    {
        if (kind == StageTaskKind::warmAfterBypass)
            return true;
        return kind != StageTaskKind::none && ch == channel;
    }
};

/** One piece of stage work at a time between the audio thread, which decides what is needed, and
    a builder (the worker, an owner without one calling `runRequestedStageWork`, or an offline
    render thread), which does it.

    Hand-over: the audio thread writes the task with release; a builder claims it once, under the
    builders' mutex, does the work and stores the same code as completed with release; the audio
    thread sees the completion with acquire, so every write the builder made to the stages is
    visible before the audio thread touches them again. While a task is in flight the audio thread
    leaves the stages it touches alone. Each issue carries a serial number, so a completion is
    never mistaken for that of a later task. The audio thread never takes the mutex. */
class StageWorkSlot
{
public:
    /** [audio thread] Hands the task to the builders; false (and nothing issued) while another is
        in flight. */
    bool issue (StageTask task) noexcept;

    /** [audio thread] The task in flight; none when the slot is idle. */
    StageTask inFlight() const noexcept { return decode (inFlightCode); }

    /** [audio thread] True once, when the task in flight has completed; the slot is then idle. */
    bool takeCompleted (StageTask& finished) noexcept;

    /** [builder thread] Claims the issued task, if there is one not yet claimed, and runs
        perform (task) with the builders' mutex held. Returns whether it ran a task. */
    template <typename Perform>
    bool runIssued (Perform&& perform)
    {
        std::lock_guard<std::mutex> lock (builders);
        const auto code = issued.exchange (0, std::memory_order_acq_rel);
        if (code == 0)
            return false;
        perform (decode (code));
        completed.store (code, std::memory_order_release);
        return true;
    }

    /** [control thread, processing suspended] The mutex that serialises every writer of the
        stages other than the audio thread. */
    std::mutex& builderMutex() noexcept { return builders; }

    /** [control thread, processing suspended, builderMutex held] Drops the issued task, claimed
        or not; the slot is idle afterwards. */
    void dropWhileLocked() noexcept;

private:
    static std::uint32_t encode (StageTask task, std::uint32_t serial) noexcept
    {
        return (serial << 8) | ((std::uint32_t) task.kind << 4) | ((std::uint32_t) (task.channel + 1) & 0xfu);
    }

    static StageTask decode (std::uint32_t code) noexcept
    {
        if (code == 0)
            return {};
        return { (StageTaskKind) ((code >> 4) & 0xfu), (int) (code & 0xfu) - 1 };
    }

    std::atomic<std::uint32_t> issued { 0 };
    std::atomic<std::uint32_t> completed { 0 };
    std::uint32_t inFlightCode = 0; // audio thread (and control thread while processing is suspended)
    std::uint32_t nextSerial = 1;   // audio thread
    std::mutex builders;
};
} // namespace amps
