#include "amps/common/AmpModelShell.h"

#include <mutex>

// The heavy operations of `AmpModelShell` off the audio thread: the worker that runs them, and
// what each task does to the stages [builder thread: the worker, an owner without one, or the
// offline audio thread]. Which task runs when is decided at the block start (AmpModelShell.cpp).
namespace amps
{
void AmpModelShell::shutDownStageWork()
{
    setWorker (nullptr);
    std::lock_guard<std::mutex> lock (slot.builderMutex());
    slot.dropWhileLocked();
}

void AmpModelShell::setWorker (dsp::Worker* newWorker)
{
    auto* previous = worker.load();
    if (previous == newWorker)
        return;
    if (previous != nullptr)
        previous->remove (stageJob);
    worker.store (newWorker);
    if (newWorker != nullptr)
        newWorker->add (stageJob);
}

void AmpModelShell::runRequestedStageWork()
{
    // With a worker attached the work is left to it: taking the job here would make the caller
    // wait for a warm-up the worker is running.
    if (worker.load() == nullptr)
        dsp::Worker::runIfRequested (stageJob);
}

void AmpModelShell::runStageWork()
{
    slot.runIssued ([this] (StageTask task) { performTask (task); });
}

void AmpModelShell::performTask (StageTask task)
{
    switch (task.kind)
    {
        case StageTaskKind::switchTo:
            reinitialiseChannel (task.channel, requestedFactorIndex.load());
            warmUpChannel (task.channel);
            break;
        case StageTaskKind::applyOversampling: applyOversampling (task.channel); break;
        case StageTaskKind::warmAfterBypass:
            clearStages();
            warmUpChannel (task.channel);
            break;
        case StageTaskKind::none: break;
    }
}

void AmpModelShell::warmUpChannel (int channel)
{
    // (int) (rate x 0.35) in single precision, truncated: 15435 frames at 44100 Hz.
    if (ChannelSwitch::isChannel (channel))
        warmUpChannelFrames (channel, (int) (sampleRate * warmUpSeconds));
}

void AmpModelShell::applyOversampling (int channel)
{
    if (! ChannelSwitch::isChannel (channel))
        return;
    applyOversamplingToChannel (channel, requestedFactorIndex.load());
    warmUpChannel (channel);
}
} // namespace amps
