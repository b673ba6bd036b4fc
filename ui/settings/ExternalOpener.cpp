#include "ui/settings/ExternalOpener.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace ui
{
namespace
{
    /** The first executable `name` on PATH; a non-existent File when there is none. */
    juce::File findOnPath (const juce::String& name)
    {
        juce::StringArray folders;
        folders.addTokens (juce::SystemStats::getEnvironmentVariable ("PATH", {}), ":", {});
        for (const auto& folder : folders)
        {
            if (! juce::File::isAbsolutePath (folder))
                continue;
            const auto candidate = juce::File (folder).getChildFile (name);
            if (candidate.existsAsFile() && access (candidate.getFullPathName().toRawUTF8(), X_OK) == 0)
                return candidate;
        }
        return {};
    }

    /** Starts `program address` two generations down: the child starts a grandchild and ends at
        once (and is reaped here at once); the grandchild, adopted by the system, runs the program,
        waits for it and writes one byte to the pipe, 0 when it exited with status 0; neither keeps
        any other descriptor of this process beyond standard input, output and error. Returns the
        pipe's reading end (non-blocking), -1 when nothing could be started. Between fork and exec
        only async-signal-safe calls. */
    int startDetached (const juce::File& program, const juce::String& address)
    {
        constexpr int answerFd = 3;
        const std::string path = program.getFullPathName().toStdString();
        const std::string argument = address.toStdString();
        std::vector<char*> argv { const_cast<char*> (path.c_str()), const_cast<char*> (argument.c_str()), nullptr };

        int fds[2];
        if (pipe2 (fds, O_CLOEXEC) != 0)
            return -1;

        const pid_t child = fork();
        if (child < 0)
        {
            close (fds[0]);
            close (fds[1]);
            return -1;
        }
        if (child == 0)
        {
            if (fork() != 0)
                _exit (0); // the grandchild (or nothing, when fork failed: the pipe then closes empty)
            setsid();
            signal (SIGPIPE, SIG_IGN); // the reading end may be gone when the answer comes
            // Only the answer's descriptor (as 3) is kept: the program's own (audio devices, the X
            // connection, its lock) must not stay open in a handler that outlives it.
            if (fds[1] != answerFd)
                dup2 (fds[1], answerFd);
            close_range (answerFd + 1, ~0U, 0);
            const pid_t handler = fork();
            if (handler == 0)
            {
                signal (SIGPIPE, SIG_DFL);
                close_range (answerFd, ~0U, 0);
                execve (argv[0], argv.data(), environ);
                _exit (127);
            }
            int status = 0;
            const char answer = handler > 0 && waitpid (handler, &status, 0) == handler && WIFEXITED (status)
                                        && WEXITSTATUS (status) == 0
                                    ? 0
                                    : 1;
            [[maybe_unused]] const auto written = write (answerFd, &answer, 1);
            _exit (0);
        }

        close (fds[1]);
        int ignored = 0;
        while (waitpid (child, &ignored, 0) < 0 && errno == EINTR)
        {
        }
        fcntl (fds[0], F_SETFL, O_NONBLOCK);
        return fds[0];
    }

    /** One handed-over address whose answer is awaited: polls the pipe. */
    class PendingAnswer final : private juce::Timer
    {
    public:
        PendingAnswer (int readEnd, ExternalOpener::Done whenDone, std::function<void (PendingAnswer*)> finished)
            : fd (readEnd), done (std::move (whenDone)), onFinished (std::move (finished))
        {
            startTimer (pollMs);
        }
        ~PendingAnswer() override
        {
            stopTimer();
            close (fd);
        }

    private:
        static constexpr int pollMs = 50;

        void timerCallback() override
        {
            char answer = 1;
            const auto got = read (fd, &answer, 1);
            waitedMs += pollMs;
            bool opened = true;
            if (got == 1)
                opened = answer == 0;
            else if (got == 0)
                opened = false; // ended without answering
            else if ((errno == EAGAIN || errno == EINTR) && waitedMs < ExternalOpener::handlerRunningAfterMs)
                return;
            stopTimer();
            // finished deletes this: nothing of it is touched afterwards.
            auto callback = std::move (done);
            const auto finished = onFinished;
            finished (this);
            if (callback)
                callback (opened);
        }

        int fd;
        int waitedMs = 0;
        ExternalOpener::Done done;
        std::function<void (PendingAnswer*)> onFinished;
    };

    class SystemOpener final : public ExternalOpener
    {
    public:
        void openUrl (const juce::URL& url, Done done) override
        {
            const auto handler = findOnPath ("xdg-open");
            const int fd = handler.existsAsFile() ? startDetached (handler, url.toString (true)) : -1;
            if (fd < 0)
            {
                if (done)
                    done (false);
                return;
            }
            pending.push_back (std::make_unique<PendingAnswer> (fd, std::move (done), [this] (PendingAnswer* p) {
                pending.erase (std::remove_if (pending.begin(), pending.end(), [p] (const auto& q) { return q.get() == p; }),
                               pending.end());
            }));
        }

    private:
        std::vector<std::unique_ptr<PendingAnswer>> pending;
    };
} // namespace

std::unique_ptr<ExternalOpener> ExternalOpener::createSystem()
{
    return std::make_unique<SystemOpener>();
}

bool openFolderCreatingIt (ExternalOpener& opener, const juce::File& folder, ExternalOpener::Done done)
{
    if (! folder.isDirectory() && ! folder.createDirectory())
        return false;
    opener.openFile (folder, std::move (done));
    return true;
}

juce::String versionText()
{
    // Eight-byte pointers give 8 * 8 = 64.
    constexpr int pointerBits = (int) sizeof (void*) * 8;
    return juce::String ("1.0.0 (") + juce::String (pointerBits) + "bit)";
}
} // namespace ui
