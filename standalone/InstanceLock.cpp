/*
 * Takes a per-user file lock in the constructor and, beside it, runs a small local socket exchange
 * between the copy holding the lock and later starts. The constructor settles the outcome once,
 * and the two socket methods check it: listening needs the lock acquired, asking needs it held by
 * another copy. An asker connects and sends nothing; the connection itself is the request, and the
 * fixed reply goes out after the callback has run. The lock lasts as long as its descriptor stays
 * open, so the object must outlive the guarded work.
 */
#include "standalone/InstanceLock.h"

#include <juce_events/juce_events.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace standalone
{
namespace
{
    constexpr char shownReply[] = "shown\n";

    juce::String systemError (int number)
    {
        return juce::String (std::strerror (number));
    }

    /** The socket address of `file`; false when its path does not fit (about 100 bytes). */
    bool makeAddress (const juce::File& file, sockaddr_un& address)
    {
        const juce::String path = file.getFullPathName();
        const auto bytes = path.getNumBytesAsUTF8();
        std::memset (&address, 0, sizeof (address));
        address.sun_family = AF_UNIX;
        // Equality is refused too, because the count leaves out the terminating zero: with a
        // 108-byte sun_path, 107 bytes fit and 108 do not. The memset above supplies that zero.
        if (bytes >= sizeof (address.sun_path))
            return false;
        std::memcpy (address.sun_path, path.toRawUTF8(), bytes);
        return true;
    }
} // namespace

InstanceLock::InstanceLock (const juce::File& folder)
    : lockFile (folder.getChildFile ("BrumvaleVistrel.lock")),
      socketFile (folder.getChildFile ("BrumvaleVistrel.socket"))
{
    if (! folder.isDirectory())
    {
        const auto created = folder.createDirectory();
        if (created.failed())
        {
            error = created.getErrorMessage();
            return;
        }
    }

    // Not following a link and not blocking: whatever sits at the name is only opened, never
    // waited on, and must be a regular file.
    lockFd = ::open (lockFile.getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK,
                     0600);
    if (lockFd < 0)
    {
        error = systemError (errno);
        return;
    }
    struct stat info;
    if (::fstat (lockFd, &info) != 0 || ! S_ISREG (info.st_mode))
    {
        error = "not a regular file";
        ::close (lockFd);
        lockFd = -1;
        return;
    }

    // Start and length stay zero, which covers the whole file however long it grows. Such a lock
    // belongs to the process: closing any other descriptor of this file in the same process would
    // drop it, and a second InstanceLock here would not be refused.
    struct flock whole;
    std::memset (&whole, 0, sizeof (whole));
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    if (::fcntl (lockFd, F_SETLK, &whole) == 0)
    {
        outcome = Outcome::acquired;
        return;
    }

    // Copied at once, since later calls may overwrite errno. POSIX allows either of the two codes
    // for a lock held elsewhere.
    const int failure = errno;
    if (failure == EACCES || failure == EAGAIN)
    {
        outcome = Outcome::heldByAnother;
        struct flock holder;
        std::memset (&holder, 0, sizeof (holder));
        holder.l_type = F_WRLCK;
        holder.l_whence = SEEK_SET;
        // The holder may have ended since the refused attempt; the type then reads F_UNLCK and the
        // process id stays 0.
        if (::fcntl (lockFd, F_GETLK, &holder) == 0 && holder.l_type != F_UNLCK)
            otherProcessId = (int) holder.l_pid;
    }
    else
    {
        error = systemError (failure);
    }
    ::close (lockFd);
    lockFd = -1;
}

InstanceLock::~InstanceLock()
{
    if (listenFd >= 0)
    {
        // Unregistered before the close, so the event loop never polls a closed or reused
        // descriptor.
        juce::LinuxEventLoop::unregisterFdCallback (listenFd);
        ::close (listenFd);
        // Removed while the lock is still held, so it is never another copy's socket.
        ::unlink (socketFile.getFullPathName().toRawUTF8());
    }
    if (lockFd >= 0)
        ::close (lockFd); // drops the lock
}

bool InstanceLock::listenForSecondStarts (std::function<void()> onSecondStart)
{
    sockaddr_un address;
    if (outcome != Outcome::acquired || listenFd >= 0 || ! makeAddress (socketFile, address))
        return false;

    // A socket left by a copy that crashed: nobody listens on it, and only the lock's holder
    // may replace it.
    ::unlink (address.sun_path);
    listenFd = ::socket (AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (listenFd < 0)
        return false;
    constexpr int pendingAsks = 8;
    // bind creates the socket file, so a failure from here on also removes it. The mode is
    // narrowed before listen, while connections are still refused.
    if (::bind (listenFd, reinterpret_cast<const sockaddr*> (&address), sizeof (address)) != 0
        || ::chmod (address.sun_path, 0600) != 0 || ::listen (listenFd, pendingAsks) != 0)
    {
        ::close (listenFd);
        listenFd = -1;
        ::unlink (address.sun_path);
        return false;
    }

    secondStartCallback = std::move (onSecondStart);
    juce::LinuxEventLoop::registerFdCallback (listenFd, [this] (int) { acceptSecondStarts(); });
    return true;
}

void InstanceLock::acceptSecondStarts()
{
    // Takes every waiting asker in one wake-up; the non-blocking accept fails once none is left,
    // which ends the loop.
    for (;;)
    {
        const int asker = ::accept4 (listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (asker < 0)
            return;
        if (secondStartCallback)
            secondStartCallback();
        // The asker waits for this; a full or closed socket only means it stopped waiting.
        [[maybe_unused]] const auto sent = ::send (asker, shownReply, sizeof (shownReply) - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
        ::close (asker);
    }
}

bool InstanceLock::askRunningCopyToShowItsWindow (int timeoutMs) const
{
    sockaddr_un address;
    if (outcome != Outcome::heldByAnother || ! makeAddress (socketFile, address))
        return false;

    using Clock = std::chrono::steady_clock;
    // One deadline covers all connection attempts and the reading of the reply.
    const auto end = Clock::now() + std::chrono::milliseconds (timeoutMs);
    constexpr auto retryInterval = std::chrono::milliseconds (50);
    const auto remainingMs = [&end] {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds> (end - Clock::now()).count();
        // Clamped at zero because poll takes a negative timeout as waiting without end.
        return (int) juce::jmax ((decltype (left)) 0, left);
    };

    // The running copy may hold the lock before its socket exists (it is still starting).
    for (;;)
    {
        const int fd = ::socket (AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return false;
        if (::connect (fd, reinterpret_cast<const sockaddr*> (&address), sizeof (address)) == 0)
        {
            char reply[sizeof (shownReply)] = {};
            size_t received = 0;
            // A stream may deliver the six bytes in pieces, say two and then four. After a timeout
            // or early close the rest of the buffer is still zero, so the comparison fails.
            while (received < sizeof (shownReply) - 1)
            {
                pollfd wait { fd, POLLIN, 0 };
                if (::poll (&wait, 1, remainingMs()) <= 0)
                    break;
                const auto n = ::recv (fd, reply + received, sizeof (shownReply) - 1 - received, 0);
                if (n <= 0)
                    break;
                received += (size_t) n;
            }
            ::close (fd);
            return std::memcmp (reply, shownReply, sizeof (shownReply) - 1) == 0;
        }
        ::close (fd);
        // Gives up when the next try would fall on or after the deadline: with 5000 ms, a failure
        // at 4960 ms is the last.
        if (Clock::now() + retryInterval >= end)
            return false;
        std::this_thread::sleep_for (retryInterval);
    }
}
} // namespace standalone
