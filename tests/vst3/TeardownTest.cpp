// Tearing the plug-in down while an automated program change is still queued: the wrapper applies
// a host's program parameter inside the process call, and the plug-in carries the change out on
// its worker thread. The host deactivates the plug-in, then terminates and releases the edit
// controller and the component; the worker's change, with its notifications to the controller,
// must be over before the controller goes. Run in the ThreadSanitizer and AddressSanitizer builds,
// the repeated teardown checks for races with the wrapper's objects and for use after free.

#include "tests/vst3/HostedPlugin.h"

#include <gtest/gtest.h>

#include <thread>

namespace vst3_test
{
namespace
{
    constexpr int programParameter = numPluginParameters + 1; // after the wrapper's bypass
    constexpr int block = 128;

    /** On an audio thread of its own: a few blocks, then the host automates the program parameter
        to `program` and processes the block that delivers it. Returns once that block is done. */
    void automateProgramChange (HostedPlugin& plugin, int program)
    {
        std::thread audio ([&] {
            juce::AudioBuffer<float> buffer (plugin.channels(), block);
            for (int b = 0; b < 4; ++b)
            {
                fillNoise (buffer, block, (std::uint32_t) b, 0.1f);
                plugin.process (buffer);
            }
            plugin.set (programParameter, (float) program / 11.0f);
            fillNoise (buffer, block, 99u, 0.1f);
            plugin.process (buffer);
        });
        audio.join();
    }

    struct TeardownCase
    {
        const char* name;
        int program;
    };

    void PrintTo (const TeardownCase& c, std::ostream* os) { *os << c.name; }

    const TeardownCase teardownCases[] = { { "ToProgram3", 3 }, { "ToProgram7", 7 }, { "ToProgram11", 11 } };

    class Vst3TeardownTest : public ::testing::TestWithParam<TeardownCase>
    {
    };
} // namespace

// The whole teardown right after the block that asked for the program change, repeatedly, with
// the worker not yet started or already running.
TEST_P (Vst3TeardownTest, DestroyedWithProgramChangeQueued)
{
    for (int round = 0; round < 6; ++round)
    {
        auto plugin = std::make_unique<HostedPlugin> (48000.0, block);
        ASSERT_NE (plugin->instance, nullptr);
        automateProgramChange (*plugin, (GetParam().program + round) % 12);
        if (round % 2 == 1)
            std::this_thread::sleep_for (std::chrono::milliseconds (3)); // the worker has begun
        plugin.reset();
    }
}

INSTANTIATE_TEST_SUITE_P (Teardown, Vst3TeardownTest, ::testing::ValuesIn (teardownCases),
                          [] (const auto& row) { return std::string (row.param.name); });
} // namespace vst3_test
