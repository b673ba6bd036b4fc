#include "dsp/Worker.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <pthread.h>
#include <stdexcept>
#include <string>

namespace dsp
{
Worker::Worker (const char* name)
{
    if (sem_init (&wakeSignal, 0, 0) != 0)
        throw std::runtime_error ("Worker: no semaphore");
    thread = std::thread ([this] { threadLoop(); });
    pthread_setname_np (thread.native_handle(), std::string (name).substr (0, 15).c_str());
}

Worker::~Worker()
{
    stopping.store (true);
    wake();
    thread.join();
    sem_destroy (&wakeSignal);
}

void Worker::wake() noexcept
{
    // Fails only when the count would overflow: the worker has that many wake-ups pending.
    sem_post (&wakeSignal);
}

void Worker::request (Job& job) noexcept
{
    job.requested.raise();
    // The raise comes first: the worker, once woken, sees the flag.
    if (auto* worker = job.owner.load (std::memory_order_acquire))
        worker->wake();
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
            job.owner.store (this, std::memory_order_release);
            if (job.requested.isRaised())
                wake(); // asked for before it was registered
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
        Worker* self = this;
        job.owner.compare_exchange_strong (self, nullptr, std::memory_order_acq_rel);
    }
    std::lock_guard<std::mutex> waitForRun (job.running);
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
    for (;;)
    {
        // Asleep until a request (or the destructor) posts; the posts made while the last sweep
        // ran are taken together, as one more sweep sees every flag they were posted for.
        while (sem_wait (&wakeSignal) != 0 && errno == EINTR)
        {
        }
        while (sem_trywait (&wakeSignal) == 0)
        {
        }
        if (stopping.load())
            return;
        wakeUps.fetch_add (1, std::memory_order_relaxed);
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
    }
}
} // namespace dsp
