#include "dsp/Worker.h"

#include <gtest/gtest.h>

#include <atomic>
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
} // namespace
