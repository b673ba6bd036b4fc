#pragma once

#include <array>
#include <cstddef>
#include <atomic>
#include <cstdint>
#include <type_traits>
#include <utility>

/*  The few types through which state crosses threads. No plain bool or float is shared between
    the audio thread and any other: a value that stands alone is a RelaxedValue, a flag that
    publishes other data is a PendingFlag, and a large object built off the audio thread (impulse
    responses, spectra, warmed-up stages) is handed over through a LatestObject. */

namespace dsp
{
/** A single value written by one thread and read by others; each access sees either the old or
    the new value, never a mix. */
template <typename T>
class RelaxedValue
{
    static_assert (std::is_trivially_copyable_v<T>);

public:
    constexpr RelaxedValue() noexcept = default;
    constexpr RelaxedValue (T initial) noexcept : value (initial) {}

    RelaxedValue (const RelaxedValue&) = delete;
    RelaxedValue& operator= (const RelaxedValue&) = delete;

    T load() const noexcept { return value.load (std::memory_order_relaxed); }
    void store (T newValue) noexcept { value.store (newValue, std::memory_order_relaxed); }
    T exchange (T newValue) noexcept { return value.exchange (newValue, std::memory_order_relaxed); }

    operator T() const noexcept { return load(); }
    RelaxedValue& operator= (T newValue) noexcept
    {
        store (newValue);
        return *this;
    }

private:
    std::atomic<T> value {};
};

/** Publishes data staged before `raise`: the thread that takes the flag sees everything written
    before it was raised. */
class PendingFlag
{
public:
    /** [any thread] Raise after staging. */
    void raise() noexcept { flag.store (true, std::memory_order_release); }

    /** [consumer] True once per raise; the staged data are visible after it returns true. */
    bool take() noexcept
    {
        if (! flag.load (std::memory_order_relaxed))
            return false;
        return flag.exchange (false, std::memory_order_acquire);
    }

    bool isRaised() const noexcept { return flag.load (std::memory_order_acquire); }
    void clear() noexcept { flag.store (false, std::memory_order_relaxed); }

private:
    std::atomic<bool> flag { false };
};

/** A triple buffer. A builder (off the audio thread; builders of one object are serialised by
    their owner) fills `spare()` completely and calls `publish()`; the audio thread calls
    `takeNewest()` at the start of a block and reads `current()`. No slot is ever written while
    the audio thread reads it, nothing is copied on the audio thread, and the newest published
    object always reaches the reader. All slots are constructed up front: nothing is allocated or
    freed at hand-over time.

    With four slots (`NumSlots` = 4) the reader may keep the object it used before the newest:
    `takeNewestKeepingPrevious()` makes the newest current and leaves the one it replaces readable
    as `previous()` until the next take (for a crossfade from the old object to the new one).

    Note that after a publish the spare slot holds an older object: a builder must write the whole
    of it (or copy from what it built last) before publishing again. */
template <typename T, std::size_t NumSlots = 3>
class LatestObject
{
    static_assert (NumSlots == 3 || NumSlots == 4);

public:
    template <typename... Args>
    explicit LatestObject (const Args&... args) : slots (makeSlots (std::make_index_sequence<NumSlots>(), args...))
    {
    }

    LatestObject (const LatestObject&) = delete;
    LatestObject& operator= (const LatestObject&) = delete;

    /** [builder thread] The slot to build into; not visible to the reader until published. */
    T& spare() noexcept { return slots[(std::size_t) back]; }

    /** [builder thread] Makes the spare slot the newest object. */
    void publish() noexcept
    {
        const auto previousMiddle = middle.exchange (back | freshBit, std::memory_order_acq_rel);
        back = previousMiddle & indexMask;
    }

    /** [audio thread] Switches `current()` to the newest published object, if there is one. */
    bool takeNewest() noexcept
    {
        if ((middle.load (std::memory_order_relaxed) & freshBit) == 0)
            return false;
        const auto previousMiddle = middle.exchange (front, std::memory_order_acq_rel);
        front = previousMiddle & indexMask;
        return true;
    }

    /** [audio thread, four slots] As `takeNewest`, and the object current until now stays
        readable as `previous()`; the one that was previous goes back to the builder. */
    bool takeNewestKeepingPrevious() noexcept
    {
        static_assert (NumSlots == 4);
        if ((middle.load (std::memory_order_relaxed) & freshBit) == 0)
            return false;
        const auto previousMiddle = middle.exchange (kept, std::memory_order_acq_rel);
        kept = front;
        front = previousMiddle & indexMask;
        return true;
    }

    /** [audio thread] The object in use. */
    T& current() noexcept { return slots[(std::size_t) front]; }
    const T& current() const noexcept { return slots[(std::size_t) front]; }

    /** [audio thread, four slots] The object that was current before the last
        `takeNewestKeepingPrevious`. */
    const T& previous() const noexcept { return slots[(std::size_t) kept]; }

    /** True while a published object has not been taken yet. */
    bool hasFresh() const noexcept { return (middle.load (std::memory_order_acquire) & freshBit) != 0; }

    /** [control thread, processing suspended] Direct access to every slot, for preparation. */
    std::array<T, NumSlots>& allSlots() noexcept { return slots; }

private:
    static constexpr std::uint32_t indexMask = 3;
    static constexpr std::uint32_t freshBit = 4;

    template <std::size_t... I, typename... Args>
    static std::array<T, NumSlots> makeSlots (std::index_sequence<I...>, const Args&... args)
    {
        return { { ((void) I, T (args...))... } };
    }

    std::array<T, NumSlots> slots;
    std::uint32_t front = 0; // audio thread only
    std::uint32_t kept = 3;  // audio thread only; with four slots
    std::uint32_t back = 2;  // builder only
    std::atomic<std::uint32_t> middle { 1 };
};
} // namespace dsp
