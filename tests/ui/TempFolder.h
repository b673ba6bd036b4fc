#pragma once

#include <juce_core/juce_core.h>

#include <sys/resource.h>

#include <csignal>

namespace ui_test
{
/** A fresh folder under the system's temporary folder (unique across the test processes that
    ctest runs in parallel), deleted with its contents at the end. */
class TempFolder
{
public:
    TempFolder()
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getChildFile ("bv-ui-test-" + juce::Uuid().toString()))
    {
        folder.createDirectory();
    }
    ~TempFolder() { folder.deleteRecursively(); }

    const juce::File& get() const noexcept { return folder; }
    juce::File operator/ (const juce::String& relative) const { return folder.getChildFile (relative); }

    /** Writes text into a file below the folder, creating its parents. */
    juce::File write (const juce::String& relative, const juce::String& text) const
    {
        const auto file = folder.getChildFile (relative);
        file.getParentDirectory().createDirectory();
        file.replaceWithText (text);
        return file;
    }

private:
    juce::File folder;
};

/** Makes every write of the process past a few hundred bytes fail (as a full disk does) for the
    scope; works for root, whom file permissions do not stop. */
class ScopedWriteLimit
{
public:
    explicit ScopedWriteLimit (rlim_t bytes = 256)
    {
        previousHandler = std::signal (SIGXFSZ, SIG_IGN);
        getrlimit (RLIMIT_FSIZE, &previous);
        rlimit limit = previous;
        limit.rlim_cur = bytes;
        setrlimit (RLIMIT_FSIZE, &limit);
    }
    ~ScopedWriteLimit()
    {
        setrlimit (RLIMIT_FSIZE, &previous);
        std::signal (SIGXFSZ, previousHandler);
    }

private:
    rlimit previous {};
    void (*previousHandler) (int) = nullptr;
};
} // namespace ui_test
