// Processing at every sample rate the tables cover and every block size a host may use: fixed
// sizes, random sizes with empty calls among them, and a second prepare at another rate without
// releaseResources. The output is finite and free of denormals on noise and on the silence after
// it (where decaying filter and reverb-like tails would turn subnormal), and the default setting
// makes sound.

#include "tests/support/RowName.h"
#include "tests/vst3/HostedPlugin.h"

#include <gtest/gtest.h>

#include <random>

namespace vst3_test
{
namespace
{
    constexpr double rates[] = { 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0, 384000.0 };
    constexpr int blockSizes[] = { 1, 7, 32, 64, 192, 441, 512, 1024, 4096 };

    enum class Pattern
    {
        Fixed,    // every call `maxBlock` samples
        Variable, // seeded random sizes from 0 to `maxBlock`, one call in five empty
        Reprepare // `Fixed` at `rate`, then prepared again at `otherRate` and run there
    };

    struct ProcessingCase
    {
        std::string name;
        double rate;
        int maxBlock;
        Pattern pattern;
        int noiseSamples; // then as many samples of silence
        double otherRate = 0.0;
    };

    void PrintTo (const ProcessingCase& c, std::ostream* os) { *os << c.name; }

    std::string rateName (double rate) { return std::to_string ((int) rate); }

    std::vector<ProcessingCase> processingCases()
    {
        std::vector<ProcessingCase> cases;
        // The whole matrix, briefly: a few blocks of noise, as many of silence.
        for (double rate : rates)
            for (int block : blockSizes)
                cases.push_back ({ "Fixed_" + rateName (rate) + "Hz_" + std::to_string (block), rate, block,
                                   Pattern::Fixed, juce::jmax (3 * block, 2048) });
        // A quarter of a second at a typical block size at every rate.
        for (double rate : rates)
            cases.push_back ({ "Long_" + rateName (rate) + "Hz_512", rate, 512, Pattern::Fixed, (int) (rate / 4) });
        for (double rate : rates)
            cases.push_back ({ "Variable_" + rateName (rate) + "Hz", rate, 1024, Pattern::Variable, (int) (rate / 8) });
        for (std::size_t k = 0; k < std::size (rates); ++k)
        {
            const double rate = rates[k], other = rates[(k + 3) % std::size (rates)];
            cases.push_back ({ "Reprepare_" + rateName (rate) + "Hz_to_" + rateName (other) + "Hz", rate, 512,
                               Pattern::Reprepare, 8192, other });
        }
        return cases;
    }

    class Vst3ProcessingTest : public ::testing::TestWithParam<ProcessingCase>
    {
    protected:
        /** Runs `total` samples in calls of the pattern's sizes; noise for the first `noise`
            samples, silence after. Returns the output energy of the noise part. */
        double run (HostedPlugin& plugin, int maxBlock, Pattern pattern, int noise, int total, std::uint32_t seed)
        {
            juce::AudioBuffer<float> buffer (plugin.channels(), maxBlock);
            std::mt19937 sizes (seed);
            std::uniform_int_distribution<int> size (1, maxBlock);
            double energy = 0.0;
            for (int done = 0; done < total;)
            {
                int n = juce::jmin (maxBlock, total - done);
                if (pattern == Pattern::Variable)
                    n = sizes() % 5 == 0 ? 0 : juce::jmin (size (sizes), total - done);
                if (done < noise)
                    fillNoise (buffer, n, seed + (std::uint32_t) done, 0.5f);
                else
                    buffer.clear();
                plugin.process (buffer, n);
                const auto bad = findAbnormalSample (buffer, n);
                if (! bad.empty())
                {
                    ADD_FAILURE() << bad << " in the call at sample " << done << " of " << n << " samples";
                    return energy;
                }
                if (done < noise)
                    for (int c = 0; c < buffer.getNumChannels(); ++c)
                        for (int i = 0; i < n; ++i)
                            energy += (double) buffer.getSample (c, i) * buffer.getSample (c, i);
                done += n;
            }
            return energy;
        }
    };
} // namespace

TEST_P (Vst3ProcessingTest, OutputIsFiniteAndNormal)
{
    const auto& c = GetParam();
    HostedPlugin plugin (c.rate, c.maxBlock);
    ASSERT_NE (plugin.instance, nullptr);

    EXPECT_GT (run (plugin, c.maxBlock, c.pattern, c.noiseSamples, 2 * c.noiseSamples, 11), 0.0);
    if (c.pattern == Pattern::Reprepare)
    {
        plugin.prepare (c.otherRate, c.maxBlock);
        EXPECT_GT (run (plugin, c.maxBlock, Pattern::Fixed, c.noiseSamples, 2 * c.noiseSamples, 23), 0.0)
            << "after the second prepare";
    }
}

INSTANTIATE_TEST_SUITE_P (Processing, Vst3ProcessingTest, ::testing::ValuesIn (processingCases()),
                          test_support::rowName);
} // namespace vst3_test
