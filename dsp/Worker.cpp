#include "dsp/Worker.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>

namespace dsp
{
namespace
{
    // Requests raised on the audio thread are not signalled (that would mean a syscall there);
    // the worker polls for them at this period instead.
    constexpr auto pollPeriod = std::chrono::milliseconds (2);
} // namespace

Worker::Worker() : thread ([this] { threadLoop(); }) {}

Worker::~Worker()
{
    stopping.store (true);
    {
        std::lock_guard<std::mutex> lock (wakeMutex);
    }
    wake.notify_all();
    thread.join();
}

void Worker::add (Job& job)
{
    std::lock_guard<std::mutex> lock (registry);
    for (auto*& slot : jobs)
    {
        if (slot == &job)
            return;
        if (slot == nullptr)
        {
            slot = &job;
            return;
        }
    }
    throw std::length_error ("Worker: too many jobs");
}

void Worker::remove (Job& job)
{
    {
        std::lock_guard<std::mutex> lock (registry);
        std::replace (jobs.begin(), jobs.end(), &job, static_cast<Job*> (nullptr));
    }
    std::lock_guard<std::mutex> waitForRun (job.running);
}

void Worker::requestAndWake (Job& job)
{
    request (job);
    {
        std::lock_guard<std::mutex> lock (wakeMutex);
    }
    wake.notify_one();
}

bool Worker::runIfRequested (Job& job)
{
    std::lock_guard<std::mutex> lock (job.running);
    if (! job.requested.take())
        return false;
    job.run();
    return true;
}

void Worker::runPendingNow()
{
    std::lock_guard<std::mutex> lock (registry);
    for (auto* job : jobs)
        if (job != nullptr)
            runIfRequested (*job);
}

bool Worker::anyRequested() const
{
    std::lock_guard<std::mutex> lock (registry);
    return std::any_of (jobs.begin(), jobs.end(), [] (Job* job) { return job != nullptr && job->requested.isRaised(); });
}

void Worker::waitForPendingWork()
{
    while (anyRequested() || runningJobs.load() > 0)
        std::this_thread::sleep_for (std::chrono::microseconds (200));
}

void Worker::drain()
{
    if (std::this_thread::get_id() == thread.get_id())
        return;
    // runPendingNow waits for the worker's sweep in progress (both hold the registry while jobs
    // run); a job taken by the worker meanwhile shows in runningJobs until its run ends.
    do
        runPendingNow();
    while (anyRequested() || runningJobs.load() > 0);
}

void Worker::cancel (Job& job)
{
    job.requested.take();
    std::lock_guard<std::mutex> waitForRun (job.running);
}

void Worker::threadLoop()
{
    while (! stopping.load())
    {
        {
            std::lock_guard<std::mutex> lock (registry);
            for (auto* job : jobs)
            {
                if (job == nullptr || ! job->requested.isRaised())
                    continue;
                runningJobs.fetch_add (1);
                runIfRequested (*job);
                runningJobs.fetch_sub (1);
            }
        }

        std::unique_lock<std::mutex> lock (wakeMutex);
        wake.wait_for (lock, pollPeriod, [this] { return stopping.load() || anyRequested(); });
    }
}
} // namespace dsp
