// The plug-in opened exactly as a host opens it: instantiated and prepared, with no bus layout
// set by the host. The main buses must then be stereo in and stereo out and active, so that the
// default setting turns a guitar-like tone into sound on both outputs; a host that does not enable
// buses itself gets no audio otherwise.

#include "tests/vst3/HostedPlugin.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vst3_test
{
namespace
{
    struct DefaultBusCase
    {
        const char* name;
        double rate;
        int block;
    };

    void PrintTo (const DefaultBusCase& c, std::ostream* os) { *os << c.name; }

    const DefaultBusCase defaultBusCases[] = {
        { "Rate44100_Block512", 44100.0, 512 },
        { "Rate48000_Block128", 48000.0, 128 },
        { "Rate96000_Block1024", 96000.0, 1024 },
    };

    class Vst3DefaultBusTest : public ::testing::TestWithParam<DefaultBusCase>
    {
    };
} // namespace

TEST_P (Vst3DefaultBusTest, DefaultSettingSoundsOnBothOutputsWithoutAHostLayout)
{
    const auto& c = GetParam();
    HostedPlugin plugin (c.rate, c.block, HostedPlugin::hostDefaultLayout);
    ASSERT_NE (plugin.instance, nullptr);
    auto& p = *plugin.instance;

    ASSERT_EQ (p.getBusCount (true), 1);
    ASSERT_EQ (p.getBusCount (false), 1);
    EXPECT_TRUE (p.getBus (true, 0)->isEnabled()) << "main input bus not active by default";
    EXPECT_TRUE (p.getBus (false, 0)->isEnabled()) << "main output bus not active by default";
    const auto stereo = juce::AudioChannelSet::stereo().getDescription().toStdString();
    EXPECT_EQ (p.getBus (true, 0)->getCurrentLayout().getDescription().toStdString(), stereo);
    EXPECT_EQ (p.getBus (false, 0)->getCurrentLayout().getDescription().toStdString(), stereo);
    ASSERT_EQ (p.getTotalNumInputChannels(), 2);
    ASSERT_EQ (p.getTotalNumOutputChannels(), 2);

    // The host's buffer has as many channels as the plug-in reports. A 196 Hz tone at -12 dBFS on
    // both inputs for one second; the level is measured over the last half.
    const int channels = juce::jmax (p.getTotalNumInputChannels(), p.getTotalNumOutputChannels());
    juce::AudioBuffer<float> buffer (channels, c.block);
    const int total = (int) c.rate, measureFrom = total / 2;
    std::vector<double> energy ((std::size_t) channels, 0.0);
    const double w = 2.0 * juce::MathConstants<double>::pi * 196.0 / c.rate;
    for (int start = 0; start < total; start += c.block)
    {
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < c.block; ++i)
                buffer.setSample (ch, i, (float) (0.25 * std::sin (w * (start + i))));
        plugin.process (buffer);
        const auto bad = findAbnormalSample (buffer, c.block);
        ASSERT_TRUE (bad.empty()) << bad << " at sample " << start;
        if (start >= measureFrom)
            for (int ch = 0; ch < channels; ++ch)
                for (int i = 0; i < c.block; ++i)
                    energy[(std::size_t) ch] += (double) buffer.getSample (ch, i) * buffer.getSample (ch, i);
    }
    for (int ch = 0; ch < 2; ++ch)
    {
        const double rms = std::sqrt (energy[(std::size_t) ch] / (double) (total - measureFrom));
        EXPECT_GT (rms, 1.0e-3) << "output " << ch << " is silent (rms " << rms << ")";
    }
}

INSTANTIATE_TEST_SUITE_P (DefaultBuses, Vst3DefaultBusTest, ::testing::ValuesIn (defaultBusCases),
                          [] (const auto& info) { return std::string (info.param.name); });
} // namespace vst3_test
