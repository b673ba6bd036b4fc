// A program change that reached the processor on the audio thread (the VST3 wrapper applies a
// host's automated program parameter inside the process call) is carried out on the worker. The
// host deactivates the plug-in (releaseResources) before it tears the wrapper down: by the time
// that returns, the change is complete and every notification it sends the host has been sent;
// none arrives later, from any thread, when the wrapper's edit controller would already be
// terminated. The listener below stands in for that controller.

#include "tests/processor/ProcessorFixture.h"
#include "tests/support/Signals.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace processor_test
{
namespace
{
    /** Counts the notifications that arrive once `closed` is set. */
    struct ControllerStandIn final : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { note(); }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override { note(); }
        void note() { (closed.load() ? late : early).fetch_add (1); }

        std::atomic<bool> closed { false };
        std::atomic<int> early { 0 }, late { 0 };
    };

    struct TeardownCase
    {
        const char* name;
        int program;
        int waitMs; // between the block that asked for the change and the deactivation
    };

    void PrintTo (const TeardownCase& c, std::ostream* os) { *os << c.name; }

    const TeardownCase teardownCases[] = {
        { "Program3_AtOnce", 3, 0 },
        { "Program7_AtOnce", 7, 0 },
        { "Program11_After1ms", 11, 1 },
        { "Program3_After3ms", 3, 3 },
        { "Program7_After3ms", 7, 3 },
        { "Program11_After5ms", 11, 5 },
    };

    class ProcessorTeardownTest : public ::testing::TestWithParam<TeardownCase>
    {
    };
} // namespace

TEST_P (ProcessorTeardownTest, DeactivationFinishesQueuedWorkBeforeItReturns)
{
    const auto& c = GetParam();
    ProcessorHarness h (2, 2, 48000.0, 128, false); // real time: the worker carries the change out
    ControllerStandIn controller;
    h.processor->addListener (&controller);

    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, 128);
        for (int b = 0; b < 4; ++b)
        {
            buffer.clear();
            h.processBlock (buffer);
        }
        h.processor->setCurrentProgram (c.program); // as the wrapper does inside its process call
    });
    audio.join();
    std::this_thread::sleep_for (std::chrono::milliseconds (c.waitMs));

    h.processor->releaseResources();
    controller.closed = true;
    const int programWhenReleased = h.processor->getCurrentProgram();
    std::this_thread::sleep_for (std::chrono::milliseconds (200));
    h.processor->removeListener (&controller);

    EXPECT_EQ (controller.late.load(), 0) << "notifications after the deactivation returned";
    EXPECT_GT (controller.early.load(), 0) << "the program change never notified the host";
    EXPECT_EQ (programWhenReleased, c.program) << "the program change was not complete";
}

INSTANTIATE_TEST_SUITE_P (Teardown, ProcessorTeardownTest, ::testing::ValuesIn (teardownCases),
                          [] (const auto& row) { return std::string (row.param.name); });
} // namespace processor_test
