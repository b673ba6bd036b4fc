#include "dsp/Worker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace
{
struct CountingJob final : dsp::Worker::Job
{
    void run() override
    {
        ++runs;
        runThread = std::this_thread::get_id();
    }
    std::atomic<int> runs { 0 };
    std::thread::id runThread;
};

TEST (Worker, RequestedJobsRunOnTheWorkerThread)
{
    dsp::Worker worker;
    CountingJob job;
    worker.add (job);

    dsp::Worker::request (job); // as the audio thread would: no wake-up
    worker.waitForPendingWork();
    EXPECT_EQ (job.runs.load(), 1);
    EXPECT_NE (job.runThread, std::this_thread::get_id());

    worker.requestAndWake (job);
    worker.waitForPendingWork();
    EXPECT_EQ (job.runs.load(), 2);
    worker.remove (job);
}

TEST (Worker, RunPendingNowRunsSynchronously)
{
    dsp::Worker worker;
    CountingJob job;
    worker.add (job);
    for (int i = 0; i < 100; ++i)
    {
        dsp::Worker::request (job);
        worker.runPendingNow();
        worker.waitForPendingWork();
    }
    // Each request ran exactly once, on whichever thread took it first.
    EXPECT_EQ (job.runs.load(), 100);
    worker.remove (job);
}

/** Asks for a second job from inside its run, as a program change asks for a rebuild. */
struct ChainingJob final : dsp::Worker::Job
{
    void run() override
    {
        std::this_thread::sleep_for (std::chrono::milliseconds (20));
        ++runs;
        dsp::Worker::request (next);
    }
    CountingJob next;
    std::atomic<int> runs { 0 };
};

// Whether the worker has already taken the job or not when drain is called, drain returns with
// the job and what it asked for done, and nothing requested or running.
TEST (Worker, DrainFinishesRequestedRunningAndFollowOnWork)
{
    for (int waitMs : { 0, 5 })
    {
        dsp::Worker worker;
        ChainingJob job;
        worker.add (job);
        worker.add (job.next);
        dsp::Worker::request (job);
        std::this_thread::sleep_for (std::chrono::milliseconds (waitMs));
        worker.drain();
        EXPECT_EQ (job.runs.load(), 1) << "after " << waitMs << " ms";
        EXPECT_EQ (job.next.runs.load(), 1) << "after " << waitMs << " ms";
        worker.remove (job.next);
        worker.remove (job);
    }
}

TEST (Worker, CancelledRequestDoesNotRun)
{
    dsp::Worker worker;
    CountingJob job;
    dsp::Worker::request (job); // requested before it is registered, so the worker cannot take it
    worker.cancel (job);
    worker.add (job);
    std::this_thread::sleep_for (std::chrono::milliseconds (20));
    worker.waitForPendingWork();
    EXPECT_EQ (job.runs.load(), 0);
    worker.remove (job);
}
} // namespace

// The thread sleeps until work is asked for: an idle worker does not wake at all, and each
// request wakes it (the audio thread's request included) without any other call.
TEST (Worker, SleepsUntilWorkIsRequested)
{
    dsp::Worker worker;
    CountingJob job;
    worker.add (job);
    std::this_thread::sleep_for (std::chrono::milliseconds (60));
    EXPECT_EQ (worker.getWakeUps(), 0u) << "the worker woke with nothing asked for";

    for (int i = 1; i <= 5; ++i)
    {
        dsp::Worker::request (job);
        worker.waitForPendingWork();
        EXPECT_EQ (job.runs.load(), i);
    }
    const auto afterRequests = worker.getWakeUps();
    EXPECT_GE (afterRequests, 1u);
    EXPECT_LE (afterRequests, 5u);
    std::this_thread::sleep_for (std::chrono::milliseconds (60));
    EXPECT_EQ (worker.getWakeUps(), afterRequests) << "the worker woke again with nothing asked for";
    worker.remove (job);
}
