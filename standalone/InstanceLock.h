#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace standalone
{
/** One running copy of the program per user. The running copy holds an exclusive lock on
    "BrumvaleVistrel.lock" in `folder` (the user's runtime folder, see `instanceLockFolder`) and
    listens on the local socket "BrumvaleVistrel.socket" next to it; a second start finds the lock
    held, asks the running copy over that socket to show its window, and ends.

    Another user's copy (another runtime and configuration folder) never meets this lock: unlike
    JUCE's own single-instance lock, which lives in /var/tmp for the whole machine. A copy that
    crashed leaves its files behind, but not its lock (the system drops it with the process), so
    the next start takes over. [message thread] */
class InstanceLock
{
public:
    enum class Outcome
    {
        acquired,      // this is the running copy
        heldByAnother, // another copy of this user runs
        unavailable    // no lock could be made (the folder cannot be written): run unguarded
    };

    /** Tries the lock at once, without waiting. */
    explicit InstanceLock (const juce::File& folder);
    ~InstanceLock();

    Outcome getOutcome() const noexcept { return outcome; }
    juce::File getLockFile() const { return lockFile; }
    /** Why the lock is unavailable (the system's error text), empty otherwise. */
    juce::String getError() const { return error; }
    /** The process that holds the lock when it is held by another, else 0 (also when unknown). */
    int getOtherProcessId() const noexcept { return otherProcessId; }

    /** When acquired: calls `onSecondStart` on the message thread each time a second start asks
        for the window; each asker is answered once the call has been made. False when the socket
        could not be opened (a second start then only says why it ends). */
    bool listenForSecondStarts (std::function<void()> onSecondStart);

    /** When held by another: asks the running copy to show its window and waits up to the time
        for its answer (it may still be starting). True when it answered. */
    bool askRunningCopyToShowItsWindow (int timeoutMs) const;

private:
    void acceptSecondStarts();

    juce::File lockFile, socketFile;
    Outcome outcome = Outcome::unavailable;
    juce::String error;
    int otherProcessId = 0;
    int lockFd = -1, listenFd = -1;
    std::function<void()> secondStartCallback;

    JUCE_DECLARE_NON_COPYABLE (InstanceLock)
};
} // namespace standalone
