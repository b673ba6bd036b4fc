// Parameters set from the message thread and from a second thread while a third thread processes
// 32-sample blocks, as hosts do with automation, a generic editor and a control surface. Run in
// the ThreadSanitizer build (-DBV_SANITIZER=thread) this is the plug-in's race check.

#include "tests/support/RowName.h"
#include "tests/vst3/HostedPlugin.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>

namespace vst3_test
{
namespace
{
    struct ThreadCase
    {
        const char* name;
        bool fromMessageThread, fromSecondThread;
    };

    void PrintTo (const ThreadCase& c, std::ostream* os) { *os << c.name; }

    const ThreadCase threadCases[] = {
        { "MessageThread", true, false },
        { "SecondThread", false, true },
        { "MessageAndSecondThread", true, true },
    };

    constexpr int rounds = 40; // each setter sets every parameter this many times

    void setEveryParameter (HostedPlugin& plugin, std::mt19937& rng)
    {
        std::uniform_real_distribution<float> value (0.0f, 1.0f);
        for (int k = 0; k < numPluginParameters; ++k)
            plugin.set (k, value (rng));
    }

    class Vst3ThreadTest : public ::testing::TestWithParam<ThreadCase>
    {
    };
} // namespace

TEST_P (Vst3ThreadTest, ProcessingWhileParametersChange)
{
    const auto& c = GetParam();
    constexpr int block = 32;
    HostedPlugin plugin (48000.0, block);
    ASSERT_NE (plugin.instance, nullptr);

    std::atomic<bool> settersDone { false };
    std::atomic<int> blocksProcessed { 0 };
    std::atomic<bool> abnormal { false };
    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, block);
        // Keep processing until the setters are done, and at least a quarter of a second.
        for (int b = 0; ! settersDone.load() || b < 375; ++b)
        {
            fillNoise (buffer, block, (std::uint32_t) b, 0.2f);
            plugin.process (buffer);
            if (! findAbnormalSample (buffer, block).empty())
                abnormal = true;
            blocksProcessed = b + 1;
        }
    });

    std::thread second;
    if (c.fromSecondThread)
        second = std::thread ([&] {
            std::mt19937 rng (2);
            for (int r = 0; r < rounds; ++r)
            {
                setEveryParameter (plugin, rng);
                std::this_thread::sleep_for (std::chrono::microseconds (200));
            }
        });

    std::mt19937 rng (1);
    for (int r = 0; r < rounds; ++r)
    {
        if (c.fromMessageThread)
            setEveryParameter (plugin, rng);
        HostedPlugin::pumpMessages (2); // the host's dispatch to the edit controller runs here
    }
    if (second.joinable())
        second.join();
    settersDone = true;
    audio.join();
    HostedPlugin::pumpMessages (20);

    EXPECT_FALSE (abnormal.load());
    EXPECT_GE (blocksProcessed.load(), 375);
}

INSTANTIATE_TEST_SUITE_P (Threads, Vst3ThreadTest, ::testing::ValuesIn (threadCases),
                          test_support::rowName);
} // namespace vst3_test
