#pragma once

#include "dsp/ThreadHandover.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <semaphore.h>
#include <thread>

namespace dsp
{
/** One background thread per processor for heavy preparation: impulse-response rebuilds, file
    loads, amplifier warm-ups. A job is a long-lived object registered once; asking for it to run
    is an atomic flag, so any thread, the audio thread included, may request work without waiting.

    A job's own mutex serialises its runs, whichever thread runs it: the worker, or a control or
    offline-audio thread that runs pending work synchronously. The audio thread of a real-time
    host never runs jobs and never takes these mutexes.

    The thread sleeps until work is asked for: a request raises the job's flag, then posts the
    worker's semaphore (sem_post is lock-free and never blocks: it may be called on the audio
    thread, even from a signal handler). */
class Worker
{
public:
    class Job
    {
    public:
        virtual ~Job() = default;

        /** [worker or control thread] Does the work; called with the job's mutex held. */
        virtual void run() = 0;

    private:
        friend class Worker;
        PendingFlag requested;
        std::mutex running;
        std::atomic<Worker*> owner { nullptr }; // the worker it is registered on
    };

    static constexpr int maxJobs = 16;

    /** name: the thread's name as system tools show it (15 characters at most). */
    explicit Worker (const char* name = "bv-worker");
    ~Worker();

    Worker (const Worker&) = delete;
    Worker& operator= (const Worker&) = delete;

    /** [control thread] Registers a job; it must outlive the worker or be removed first. */
    void add (Job& job);

    /** [control thread] Unregisters a job, waiting for a run in progress to end. */
    void remove (Job& job);

    /** [any thread, audio thread included] Asks for the job to run and wakes its worker (a job
        not registered only raises its flag). Never blocks, allocates nothing, takes no lock. */
    static void request (Job& job) noexcept;

    /** [control thread] The same as `request`. */
    void requestAndWake (Job& job) { request (job); }

    /** [control or offline thread] Runs every requested job on the calling thread, waiting for a
        run in progress on the worker. */
    void runPendingNow();

    /** Runs the job now on the calling thread if it was requested. */
    static bool runIfRequested (Job& job);

    /** [control thread, tests] Blocks until no job is requested or running. */
    void waitForPendingWork();

    /** [control thread] Runs every requested job on the calling thread (and what those runs
        request in turn) and waits for runs in progress on the worker: when it returns, nothing
        is requested or running. The owner's teardown calls it while everything the jobs reach is
        still there. Does nothing on the worker thread itself (inside a job). */
    void drain();

    /** [control thread] Withdraws a request of the job that has not started, and waits for a
        run in progress to end: afterwards the job does not run until it is requested again. */
    void cancel (Job& job);

    /** [any thread, tests] How many times the thread has woken to look for work. */
    std::uint64_t getWakeUps() const noexcept { return wakeUps.load (std::memory_order_relaxed); }

private:
    void threadLoop();
    bool anyRequested() const;
    void wake() noexcept;

    mutable std::mutex registry;
    std::array<Job*, maxJobs> jobs {};
    sem_t wakeSignal;
    std::atomic<bool> stopping { false };
    std::atomic<int> runningJobs { 0 };
    std::atomic<std::uint64_t> wakeUps { 0 };
    std::thread thread;
};
} // namespace dsp
