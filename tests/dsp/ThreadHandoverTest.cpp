/*
 * Checks two ways of passing state between threads: objects published by a builder thread while a
 * reader keeps taking the newest, and a flag that folds repeated raises into one take. Each object
 * holds one number 256 times, so a mixture of two publishes shows up as unequal values.
 */
#include "dsp/ThreadHandover.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <thread>

namespace
{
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
        backwards |= v < lastSeen;
        lastSeen = v;
    };
    while (! done)
        check();
    builder.join();
    // The builder may publish after the loop's last check, so only this one is certain to see
    // 20000.
    check();

    EXPECT_FALSE (torn);
    EXPECT_FALSE (backwards);
    EXPECT_EQ (lastSeen, publishes) << "the newest object always reaches the reader";
    EXPECT_FALSE (latest.takeNewest());
}

TEST (PendingFlag, TakenOncePerRaise)
{
    dsp::PendingFlag flag;
    EXPECT_FALSE (flag.take());
    flag.raise();
    flag.raise();
    EXPECT_TRUE (flag.take());
    EXPECT_FALSE (flag.take());
}
} // namespace
