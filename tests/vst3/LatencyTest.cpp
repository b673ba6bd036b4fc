// The latency the host is told equals the delay an impulse takes through the plug-in, at every
// sample rate, and is already right before the first block (hosts read it after prepare).

#include "tests/support/RowName.h"
#include "tests/vst3/HostedPlugin.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

namespace vst3_test
{
namespace
{
    struct LatencyCase
    {
        const char* name;
        double rate;
        bool limiterOn;
    };

    void PrintTo (const LatencyCase& c, std::ostream* os) { *os << c.name; }

    const LatencyCase latencyCases[] = {
        { "At44100Hz", 44100.0, false },
        { "At48000Hz", 48000.0, false },
        { "At88200Hz", 88200.0, false },
        { "At96000Hz", 96000.0, false },
        { "At176400Hz", 176400.0, false },
        { "At192000Hz", 192000.0, false },
        { "At384000Hz", 384000.0, false },
        { "LimiterOnAt48000Hz", 48000.0, true },
    };

    class Vst3LatencyTest : public ::testing::TestWithParam<LatencyCase>
    {
    };
} // namespace

TEST_P (Vst3LatencyTest, ReportedEqualsMeasured)
{
    const auto& c = GetParam();
    constexpr int block = 512;
    HostedPlugin plugin (c.rate, block);
    ASSERT_NE (plugin.instance, nullptr);
    const int reported = plugin.instance->getLatencySamples();

    setTransparent (plugin);
    plugin.set (param::limiterOn, c.limiterOn ? 1.0f : 0.0f);
    juce::AudioBuffer<float> buffer (2, block);
    // Past every module's fade. The heavy work the settings start (cabinet and amplifier
    // preparation) runs on the plug-in's worker while the host processes, as in a real host; the
    // pause gives it time on a loaded machine before the blocks that follow take its result over.
    for (int round = 0; round < 2; ++round)
    {
        for (int b = 0; b < 3 * 8192 / block; ++b)
        {
            buffer.clear();
            plugin.process (buffer);
        }
        std::this_thread::sleep_for (std::chrono::milliseconds (100));
    }
    EXPECT_EQ (plugin.instance->getLatencySamples(), reported) << "changed after the first blocks";

    // An impulse well below the limiter's threshold, then the first sample where it appears.
    constexpr float height = 0.1f;
    int found = -1;
    for (int b = 0; b < 64 && found < 0; ++b)
    {
        buffer.clear();
        if (b == 0)
        {
            buffer.setSample (0, 0, height);
            buffer.setSample (1, 0, height);
        }
        plugin.process (buffer);
        for (int i = 0; i < block && found < 0; ++i)
            if (std::fabs (buffer.getSample (0, i)) > 0.5f * height)
                found = b * block + i;
    }
    ASSERT_GE (found, 0) << "the impulse never came out";
    EXPECT_EQ (found, reported);
}

INSTANTIATE_TEST_SUITE_P (Latency, Vst3LatencyTest, ::testing::ValuesIn (latencyCases),
                          test_support::rowName);
} // namespace vst3_test
