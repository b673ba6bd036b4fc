#pragma once

// File-system objects that are not regular files, for the tests of everything that opens a file
// the user or a state names, and a watchdog for calls that must return.

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>

namespace test_support
{
/** A temporary folder holding a FIFO without a writer, a folder, and symbolic links to
    /dev/zero and to the FIFO; removed afterwards. */
struct NonRegularFiles
{
    NonRegularFiles()
    {
        root = juce::File::getSpecialLocation (juce::File::tempDirectory)
                   .getChildFile ("bv_nonregular_" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()));
        root.createDirectory();
        fifo = root.getChildFile ("pipe.wav");
        EXPECT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
        folder = root.getChildFile ("folder.wav");
        folder.createDirectory();
        linkToZero = root.getChildFile ("zero.wav");
        EXPECT_EQ (::symlink ("/dev/zero", linkToZero.getFullPathName().toRawUTF8()), 0);
        linkToFifo = root.getChildFile ("link-to-pipe.wav");
        EXPECT_EQ (::symlink (fifo.getFullPathName().toRawUTF8(), linkToFifo.getFullPathName().toRawUTF8()), 0);
    }
    ~NonRegularFiles() { root.deleteRecursively(); }

    /** By name: "fifo", "folder", "zero" (/dev/zero itself), "link-to-zero", "link-to-fifo". */
    juce::File get (const juce::String& name) const
    {
        if (name == "fifo")
            return fifo;
        if (name == "folder")
            return folder;
        if (name == "zero")
            return juce::File ("/dev/zero");
        if (name == "link-to-zero")
            return linkToZero;
        return linkToFifo;
    }

    juce::File root, fifo, folder, linkToZero, linkToFifo;
};

/** Runs the call on its own thread and waits at most `seconds` for it. A call that does not
    return cannot be joined, so the test program then ends at once with a failure. */
inline void expectReturnsWithin (double seconds, const char* what, const std::function<void()>& call)
{
    std::atomic<bool> done { false };
    std::thread worker ([&] {
        call();
        done = true;
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double> (seconds);
    while (! done.load() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    if (! done.load())
    {
        ADD_FAILURE() << what << " did not return within " << seconds << " s";
        std::fflush (stdout);
        std::_Exit (1);
    }
    worker.join();
}
} // namespace test_support
