// The host's bypass parameter: once bypassed the output is the input, delayed by the latency the
// plug-in reports (so that a host's delay compensation keeps bypassed tracks aligned), a mono
// input on every output; switching it either way is click-free.

#include "tests/support/RowName.h"
#include "tests/vst3/HostedPlugin.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vst3_test
{
namespace
{
    struct BypassCase
    {
        const char* name;
        double rate;
        int inputs, outputs;
    };

    void PrintTo (const BypassCase& c, std::ostream* os) { *os << c.name; }

    const BypassCase bypassCases[] = {
        { "Stereo_44100Hz", 44100.0, 2, 2 },
        { "MonoToStereo_96000Hz", 96000.0, 1, 2 },
        { "Stereo_192000Hz", 192000.0, 2, 2 },
    };

    constexpr int block = 256;
    constexpr int settleSamples = 3 * 8192; // longer than the longest bypass fade (8192 samples)

    class Vst3BypassTest : public ::testing::TestWithParam<BypassCase>
    {
    protected:
        /** Runs `samples` samples of a 220 Hz sine (the same on every input); returns channel 0
            and keeps the last block of every channel in `lastBlock`. */
        std::vector<float> run (HostedPlugin& plugin, int samples, long& t)
        {
            juce::AudioBuffer<float> buffer (plugin.channels(), block);
            std::vector<float> out;
            for (int done = 0; done < samples; done += block)
            {
                for (int i = 0; i < block; ++i, ++t)
                    for (int c = 0; c < buffer.getNumChannels(); ++c)
                        buffer.setSample (c, i, input (plugin.rate(), t));
                plugin.process (buffer);
                for (int i = 0; i < block; ++i)
                    out.push_back (buffer.getSample (0, i));
                lastBlock.makeCopyOf (buffer);
            }
            return out;
        }

        static float input (double rate, long t) { return 0.25f * (float) std::sin (2.0 * M_PI * 220.0 * (double) t / rate); }

        static float maxStep (const std::vector<float>& y, std::size_t from, std::size_t to)
        {
            float step = 0.0f;
            for (std::size_t i = from + 1; i < to; ++i)
                step = std::max (step, std::fabs (y[i] - y[i - 1]));
            return step;
        }

        juce::AudioBuffer<float> lastBlock;
    };
} // namespace

TEST_P (Vst3BypassTest, PassesTheInputThroughAndTogglesWithoutClicks)
{
    const auto& c = GetParam();
    HostedPlugin plugin (c.rate, block, c.inputs, c.outputs);
    ASSERT_NE (plugin.instance, nullptr);
    ASSERT_NE (plugin.bypass(), nullptr);
    const int latency = plugin.instance->getLatencySamples();

    long t = 0;
    const auto processed = run (plugin, settleSamples, t);
    plugin.bypass()->setValueNotifyingHost (1.0f);
    const auto fadingOut = run (plugin, settleSamples, t);
    const long bypassedStart = t;
    const auto bypassed = run (plugin, 4 * block, t);

    // Bypassed: the input, delayed by the reported latency, on every output.
    for (std::size_t i = 0; i < bypassed.size(); ++i)
        ASSERT_EQ (bypassed[i], input (c.rate, bypassedStart + (long) i - latency)) << "bypassed sample " << i;
    for (int ch = 1; ch < c.outputs; ++ch)
        for (int i = 0; i < block; ++i)
            ASSERT_EQ (lastBlock.getSample (ch, i), lastBlock.getSample (0, i)) << "channel " << ch;

    plugin.bypass()->setValueNotifyingHost (0.0f);
    const auto fadingIn = run (plugin, settleSamples, t);

    // Click-free: across each switch the output steps no further than the processed or the dry
    // signal do on their own (a hard switch jumps by their difference).
    const std::size_t n = processed.size();
    const float steady = std::max (maxStep (processed, n / 2, n), maxStep (bypassed, 0, bypassed.size()));
    std::vector<float> off (processed.end() - 1024, processed.end());
    off.insert (off.end(), fadingOut.begin(), fadingOut.end());
    std::vector<float> on (bypassed.end() - 1024, bypassed.end());
    on.insert (on.end(), fadingIn.begin(), fadingIn.end());
    EXPECT_LE (maxStep (off, 0, off.size()), 1.2f * steady + 1e-3f) << "switching the bypass on";
    EXPECT_LE (maxStep (on, 0, on.size()), 1.2f * steady + 1e-3f) << "switching the bypass off";
}

INSTANTIATE_TEST_SUITE_P (Bypass, Vst3BypassTest, ::testing::ValuesIn (bypassCases),
                          test_support::rowName);
} // namespace vst3_test
