/*
 * Runs a builder thread that publishes numbered payloads as fast as it can while the test thread
 * keeps taking the newest one, then checks what the reader saw. The verdicts gather in plain
 * locals that only the test thread touches, and the expectations run after the join. The flag test
 * needs no second thread.
 */
#include "dsp/ThreadHandover.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <thread>

namespace
{
// Every element gets the same number, so a read that mixes two publishes shows up as unequal
// elements. The zero start matches lastSeen before anything is published.
struct Payload
{
    std::array<int, 256> values {};
};

TEST (LatestObject, ReaderSeesWholeObjectsInOrderAndTheLastOne)
{
    dsp::LatestObject<Payload> latest;
    constexpr int publishes = 20000;
    std::atomic<bool> done { false };

    std::thread builder ([&] {
        for (int v = 1; v <= publishes; ++v)
        {
            latest.spare().values.fill (v);
            latest.publish();
        }
        done = true;
    });

    int lastSeen = 0;
    bool torn = false, backwards = false;
    auto check = [&] {
        latest.takeNewest();
        const auto& p = latest.current();
        const int v = p.values[0];
        for (int x : p.values)
            torn |= x != v;
        // Equal numbers pass, since the reader may look again before the next publish, and so do
        // gaps such as 3 then 7.
        backwards |= v < lastSeen;
        lastSeen = v;
    };
    while (! done)
        check();
    builder.join();
    // The last publish may land after the loop's final take, so one more is needed after the join.
    check();

    EXPECT_FALSE (torn);
    EXPECT_FALSE (backwards);
    EXPECT_EQ (lastSeen, publishes) << "the newest object always reaches the reader";
    EXPECT_FALSE (latest.takeNewest());
}

// With four slots the reader keeps the object it used before the newest one: both stay whole
// (the builder never writes into either) while it keeps publishing.
TEST (LatestObject, FourSlotsKeepThePreviousObjectWhole)
{
    dsp::LatestObject<Payload, 4> latest;
    constexpr int publishes = 20000;
    std::atomic<bool> done { false };

    std::thread builder ([&] {
        for (int v = 1; v <= publishes; ++v)
        {
            latest.spare().values.fill (v);
            latest.publish();
        }
        done = true;
    });

    int lastSeen = 0;
    bool torn = false, backwards = false, previousChanged = false;
    auto whole = [] (const Payload& p) {
        for (int x : p.values)
            if (x != p.values[0])
                return false;
        return true;
    };
    auto check = [&] {
        // Must be read before the take, which may replace the current object.
        const int before = latest.current().values[0];
        const bool took = latest.takeNewestKeepingPrevious();
        // Re-read both several times while the builder runs: neither may change under the reader.
        for (int pass = 0; pass < 4; ++pass)
        {
            torn |= ! whole (latest.current()) || ! whole (latest.previous());
            // Compared only when a take succeeded; otherwise before is the current object's
            // number, not the previous one's.
            previousChanged |= took && latest.previous().values[0] != before;
        }
        const int v = latest.current().values[0];
        backwards |= v < lastSeen;
        lastSeen = v;
    };
    while (! done)
        check();
    builder.join();
    check();

    EXPECT_FALSE (torn);
    EXPECT_FALSE (backwards);
    EXPECT_FALSE (previousChanged) << "the previous object is the one current before the take";
    EXPECT_EQ (lastSeen, publishes);
    EXPECT_FALSE (latest.takeNewestKeepingPrevious());
}

TEST (PendingFlag, TakenOncePerRaise)
{
    dsp::PendingFlag flag;
    EXPECT_FALSE (flag.take());
    flag.raise();
    // Raises do not add up: two before a take yield one true, then false.
    flag.raise();
    EXPECT_TRUE (flag.take());
    EXPECT_FALSE (flag.take());
}
} // namespace
