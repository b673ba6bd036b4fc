// The bus layouts a host may offer: the chain works on the first two channels; outputs without an
// input come out silent, and further channels that have an input are left as the host delivered
// them.

#include "tests/support/RowName.h"
#include "tests/vst3/HostedPlugin.h"

#include <gtest/gtest.h>

namespace vst3_test
{
namespace
{
    struct LayoutCase
    {
        const char* name;
        int inputs, outputs;
    };

    // GoogleTest finds this by argument-dependent lookup and prints a failing row by its name
    // instead of as raw bytes.
    void PrintTo (const LayoutCase& c, std::ostream* os) { *os << c.name; }

    // Surround51ToSurround51 is the one row with inputs beyond the second channel, so it alone
    // exercises the pass-through comparison; the other surround rows exercise the silence one.
    const LayoutCase layoutCases[] = {
        { "MonoToMono", 1, 1 },
        { "MonoToStereo", 1, 2 },
        { "StereoToStereo", 2, 2 },
        { "StereoToMono", 2, 1 },
        { "MonoToSurround51", 1, 6 },
        { "StereoToSurround51", 2, 6 },
        { "Surround51ToSurround51", 6, 6 },
    };

    class Vst3BusLayoutTest : public ::testing::TestWithParam<LayoutCase>
    {
    };
} // namespace

TEST_P (Vst3BusLayoutTest, FirstTwoChannelsProcessedTheRestAsTheHostGaveThem)
{
    const auto& c = GetParam();
    constexpr double rate = 48000.0;
    constexpr int block = 256, blocks = 48;
    HostedPlugin plugin (rate, block, c.inputs, c.outputs);
    ASSERT_NE (plugin.instance, nullptr);
    EXPECT_EQ (plugin.instance->getTotalNumInputChannels(), c.inputs);
    EXPECT_EQ (plugin.instance->getTotalNumOutputChannels(), c.outputs);

    juce::AudioBuffer<float> buffer (plugin.channels(), block), input (plugin.channels(), block);
    // Summed over all 48 blocks (12288 samples, 0.256 s), so a quiet start alone does not fail the
    // level check.
    std::vector<double> energy ((std::size_t) plugin.channels(), 0.0);
    for (int b = 0; b < blocks; ++b)
    {
        fillNoise (input, block, 100u + (std::uint32_t) b, 0.3f);
        // process() works in place, so the host's samples are kept in `input` for the comparison
        // below.
        buffer.makeCopyOf (input);
        plugin.process (buffer);
        const auto bad = findAbnormalSample (buffer, block);
        ASSERT_TRUE (bad.empty()) << bad << " in block " << b;
        for (int ch = 0; ch < plugin.channels(); ++ch)
        {
            for (int i = 0; i < block; ++i)
                energy[(std::size_t) ch] += (double) buffer.getSample (ch, i) * buffer.getSample (ch, i);
            for (int i = 0; i < block && ch >= 2; ++i)
            {
                // Compared exactly and at the same index, so a passed-through channel may be
                // neither scaled nor delayed. Channel 2 expects 0 with 2 inputs, but its own input
                // with 6.
                const float expected = ch < c.inputs ? input.getSample (ch, i) : 0.0f;
                ASSERT_EQ (buffer.getSample (ch, i), expected) << "channel " << ch << (ch < c.inputs ? "" : " has no input");
            }
        }
    }
    // With one input and two outputs, output 1 must sound as well. The threshold on the sum equals
    // an RMS of about 0.0003 over 12288 samples.
    for (int ch = 0; ch < juce::jmin (2, c.outputs); ++ch)
        EXPECT_GT (energy[(std::size_t) ch], 1e-3) << "output " << ch << " is silent";
}

INSTANTIATE_TEST_SUITE_P (BusLayouts, Vst3BusLayoutTest, ::testing::ValuesIn (layoutCases),
                          test_support::rowName);
} // namespace vst3_test
