// An impulse-response file that is slow to open (a slow or dead network mount) holds up nothing
// but its own load: a program change or a state restore made while the file's open is stuck
// returns at once and its output fades back in, with audio running or not. When the file opens at
// last, the response of the last path asked for is the one in use.

#include "dsp/io/RegularFile.h"
#include "tests/processor/ProcessorFixture.h"
#include "tests/support/Signals.h"
#include "tests/support/WavFixture.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

namespace processor_test
{
namespace
{
    constexpr double rate = 48000.0;
    constexpr int block = 128;
    // Only a fault makes a wait reach this; the checks do not depend on how fast anything is.
    constexpr auto deadline = std::chrono::seconds (10);

    /** Opens files as the loader does, but while closed holds every open until it is opened. */
    class FileGate
    {
    public:
        std::unique_ptr<juce::InputStream> open (const juce::File& file)
        {
            {
                std::unique_lock<std::mutex> lock (mutex);
                ++waiting;
                changed.notify_all();
                changed.wait (lock, [this] { return ! closed; });
                --waiting;
            }
            auto stream = std::make_unique<dsp::RegularFileInputStream> (file);
            if (! stream->openedOk())
                return nullptr;
            return stream;
        }

        void close()
        {
            std::lock_guard<std::mutex> lock (mutex);
            closed = true;
        }

        void openUp()
        {
            std::lock_guard<std::mutex> lock (mutex);
            closed = false;
            changed.notify_all();
        }

        /** Whether an open is being held; waits for one up to the deadline. */
        bool waitForHeldOpen()
        {
            std::unique_lock<std::mutex> lock (mutex);
            return changed.wait_for (lock, deadline, [this] { return waiting > 0; });
        }

        bool isHolding()
        {
            std::lock_guard<std::mutex> lock (mutex);
            return waiting > 0;
        }

    private:
        std::mutex mutex;
        std::condition_variable changed;
        bool closed = false;
        int waiting = 0;
    };

    enum class Change
    {
        program,
        stateRestore
    };

    struct SlowFileCase
    {
        const char* name;
        Change change;
        bool audioRuns;
    };

    const SlowFileCase slowFileCases[] = {
        { "ProgramChangeWithoutAudio", Change::program, false },
        { "StateRestoreWithoutAudio", Change::stateRestore, false },
        { "ProgramChangeWhileAudioRuns", Change::program, true },
        { "StateRestoreWhileAudioRuns", Change::stateRestore, true },
    };

    class ProcessorSlowFileTest : public ::testing::TestWithParam<SlowFileCase>
    {
    protected:
        void SetUp() override
        {
            folder = juce::File::createTempFile ("slow-irs");
            ASSERT_TRUE (folder.createDirectory());
            // Program 0: a one-channel response; program 1: a two-channel one.
            for (int channels : { 1, 2 })
            {
                std::vector<float> interleaved;
                for (int i = 0; i < 64; ++i)
                    for (int c = 0; c < channels; ++c)
                        interleaved.push_back (i == c ? 0.8f : 0.0f);
                const auto file = folder.getChildFile ("ir" + juce::String (channels) + ".wav");
                ASSERT_TRUE (test_support::writeFile (file, test_support::makeFloatWav (interleaved, channels, 48000)));
            }
        }

        void TearDown() override { folder.deleteRecursively(); }

        juce::File folder;
    };

    float peak (const juce::AudioBuffer<float>& buffer)
    {
        return buffer.getMagnitude (0, 0, buffer.getNumSamples());
    }
} // namespace

TEST_P (ProcessorSlowFileTest, AStuckOpenDelaysNoBulkChange)
{
    const auto& row = GetParam();
    ProcessorHarness h (2, 2, rate, block, false);
    auto& p = *h.processor;
    FileGate gate;
    p.getChain().irLoader().setFileOpener ([&gate] (const juce::File& file) { return gate.open (file); });

    p.setCurrentProgram (1);
    p.setCurrentIrPath (folder.getChildFile ("ir2.wav").getFullPathName());
    juce::MemoryBlock stateOnProgram1;
    p.getStateInformation (stateOnProgram1);
    p.setCurrentProgram (0);
    p.setCurrentIrPath (folder.getChildFile ("ir1.wav").getFullPathName());
    p.waitForPendingWork();
    ASSERT_TRUE (p.getChain().irLoader().isResponseLoaded());
    ASSERT_EQ (p.getChain().irLoader().getNumIrChannels(), 1);

    const auto tone = test_support::makeSine (block, 220.0, rate, 0.25f);
    juce::AudioBuffer<float> buffer (2, block);
    auto processOne = [&] {
        for (int c = 0; c < 2; ++c)
            buffer.copyFrom (c, 0, tone.data(), block);
        h.processBlock (buffer);
        return peak (buffer);
    };

    // The audio thread, when audio runs: blocks at the real-time pace; it notes the first
    // sounding block processed after the change's synchronisation was complete.
    std::atomic<bool> stop { false }, soundedAfterChange { false };
    std::atomic<std::uint32_t> completedBefore { ~0u };
    std::thread audio;
    if (row.audioRuns)
    {
        audio = std::thread ([&] {
            const auto start = std::chrono::steady_clock::now();
            for (long long b = 0; ! stop.load(); ++b)
            {
                std::this_thread::sleep_until (start + std::chrono::microseconds ((long long) ((double) b * block * 1.0e6 / rate)));
                const bool completed = p.getCompletedBulkChanges() > completedBefore.load();
                if (processOne() > 0.0f && completed)
                    soundedAfterChange = true;
            }
        });
        std::this_thread::sleep_for (std::chrono::milliseconds (100));
    }

    gate.close();
    completedBefore = p.getCompletedBulkChanges();
    // The change, on a thread of its own: a change that waited for the file would not return.
    auto changed = std::async (std::launch::async, [&] {
        if (row.change == Change::program)
            p.setCurrentProgram (1);
        else
            p.setStateInformation (stateOnProgram1.getData(), (int) stateOnProgram1.getSize());
    });
    const bool returned = changed.wait_for (deadline) == std::future_status::ready;
    EXPECT_TRUE (returned) << "the change waited for the file";
    EXPECT_TRUE (gate.waitForHeldOpen()) << "the new response's file was never opened";

    // The change is complete (its synchronisation done) and a block processed after that sounds.
    bool soundsAgain = false;
    const auto giveUp = std::chrono::steady_clock::now() + deadline;
    while (! soundsAgain && std::chrono::steady_clock::now() < giveUp)
    {
        if (row.audioRuns)
            soundsAgain = soundedAfterChange.load();
        else
            soundsAgain = p.getCompletedBulkChanges() > completedBefore.load() && processOne() > 0.0f;
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    }
    EXPECT_TRUE (soundsAgain) << "the output stayed silent behind the file";
    EXPECT_TRUE (gate.isHolding()) << "the file's open was let go before the output sounded";

    gate.openUp();
    stop = true;
    if (audio.joinable())
        audio.join();
    changed.wait();
    p.waitForPendingWork();
    EXPECT_EQ (p.getCurrentIrPath(), folder.getChildFile ("ir2.wav").getFullPathName());
    EXPECT_TRUE (p.getChain().irLoader().isResponseLoaded());
    EXPECT_EQ (p.getChain().irLoader().getNumIrChannels(), 2) << "the last path asked for is not the one loaded";
    p.getChain().irLoader().setFileOpener ({});
}

INSTANTIATE_TEST_SUITE_P (SlowFile, ProcessorSlowFileTest, ::testing::ValuesIn (slowFileCases),
                          [] (const ::testing::TestParamInfo<SlowFileCase>& row) { return std::string (row.param.name); });
} // namespace processor_test
