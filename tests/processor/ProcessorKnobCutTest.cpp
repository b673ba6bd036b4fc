// A fast downward cut of "ampGain" or "ampMaster" through the whole default chain (host parameter,
// dispatch, amplifier, cabinet, limiter) does not choke: the level after the cut never falls more
// than 3 dB below the lower of the steady levels before the cut and at the new setting. Levels are
// relative to the chain's own steady levels, so they hold whatever the cabinet's voicing. A bulk
// change to a lower setting still sets it at once.

#include "tests/processor/ProcessorFixture.h"
#include "tests/support/ShortWindowLevel.h"
#include "tests/support/Signals.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace processor_test
{
namespace
{
    struct ChainCut
    {
        const char* name;
        int ampType; // 0 "A", 1 "B", 2 "C"
        int channel;
        int knob;
        float from, to;
        float inputDb;
        bool clean;
    };

    struct ChainRun
    {
        double rate;
        int blockSize;
        bool offline;
    };

    struct ChainCase
    {
        ChainCut cut;
        ChainRun run;
    };

    constexpr double settleSeconds = 0.6, afterSeconds = 1.0;

    /** The default setting with the model, channel and knob given, prepared again so that the
        setting is taken over at once; a 220 Hz sine on both inputs; at the first block from
        settleSeconds on the knob is set to cutTo through its parameter (cutTo >= 0). Left
        output. */
    std::vector<float> renderChain (const ChainCase& c, float knobValue, float cutTo, std::size_t& cutAt)
    {
        ProcessorHarness h (2, 2, c.run.rate, c.run.blockSize, c.run.offline);
        h.choose (param::ampType, c.cut.ampType);
        h.choose (param::ampChannel, c.cut.channel);
        h.set (c.cut.knob, knobValue);
        h.prepare (c.run.rate, c.run.blockSize);

        const auto length = (std::size_t) (c.run.rate * (settleSeconds + afterSeconds));
        const auto input = test_support::makeSine ((int) length, 220.0, c.run.rate, std::pow (10.0f, c.cut.inputDb / 20.0f));
        const auto cutSample = (std::size_t) (c.run.rate * settleSeconds);
        cutAt = cutTo >= 0.0f ? (cutSample + (std::size_t) c.run.blockSize - 1) / (std::size_t) c.run.blockSize
                                    * (std::size_t) c.run.blockSize
                              : 0;
        std::vector<float> first (input.begin(), input.begin() + (std::ptrdiff_t) (cutTo >= 0.0f ? cutAt : length));
        auto out = h.run ({ first }, c.run.blockSize)[0];
        if (cutTo < 0.0f)
            return out;
        h.set (c.cut.knob, cutTo);
        std::vector<float> rest (input.begin() + (std::ptrdiff_t) cutAt, input.end());
        const auto after = h.run ({ rest }, c.run.blockSize)[0];
        out.insert (out.end(), after.begin(), after.end());
        return out;
    }

    class ProcessorKnobCut : public ::testing::TestWithParam<ChainCase>
    {
    };
} // namespace

TEST_P (ProcessorKnobCut, LevelStaysWithinThreeDecibelsOfTheLowerSteadyLevel)
{
    const auto& c = GetParam();
    const double rate = c.run.rate;
    std::size_t cutAt = 0, unused = 0;
    const auto cut = renderChain (c, c.cut.from, c.cut.to, cutAt);
    const auto atNew = renderChain (c, c.cut.to, -1.0f, unused);

    const auto tail = (std::size_t) (rate * 0.3);
    const double before = test_support::steadyLevelDb (cut, cutAt - tail, cutAt);
    const double settled = test_support::steadyLevelDb (atNew, atNew.size() - tail, atNew.size());
    const double lower = std::min (before, settled);
    const auto window = (std::size_t) (rate * 0.02), hop = (std::size_t) (rate * 0.005);
    const auto levels = test_support::shortWindowLevelsDb (cut, cutAt, cut.size(), window, hop);
    const double deepest = *std::min_element (levels.begin(), levels.end());
    std::printf ("chain %s at %.0f Hz, %d-sample blocks, %s: before %.1f dB, settled %.1f dB, deepest %.1f dB "
                 "(%.1f dB below the lower)\n",
                 c.cut.name, rate, c.run.blockSize, c.run.offline ? "offline" : "real time", before, settled, deepest,
                 lower - deepest);

    EXPECT_GE (deepest, lower - 3.0) << c.cut.name;
    EXPECT_NEAR (test_support::steadyLevelDb (cut, cut.size() - tail, cut.size()), settled, 0.3) << c.cut.name;
    if (c.cut.clean)
    {
        // Down to the new level without a rise on the way; there the cabinet's low resonances
        // (a linear ringing of the tone's envelope, which the amplifier alone does not show) may
        // swing it by a few tenths of a decibel around the settled level, no more.
        const double near = 0.3;
        bool arrived = false;
        for (std::size_t w = 1; w < levels.size(); ++w)
        {
            arrived = arrived || levels[w] <= settled + near;
            if (arrived)
                EXPECT_NEAR (levels[w], settled, near) << c.cut.name << ", window " << w;
            else
                EXPECT_LE (levels[w], levels[w - 1] + 0.05) << c.cut.name << ", window " << w;
        }
        EXPECT_GE (deepest, settled - near) << c.cut.name;
    }
}

namespace
{
    std::vector<ChainCase> everyChainCase()
    {
        const ChainCut cuts[] = {
            { "C_ch2_Gain_076_to_020_at_m20dB", 2, 1, param::ampGain, 0.76f, 0.2f, -20.0f, false },
            { "A_ch1_Gain_076_to_020_at_m6dB", 0, 0, param::ampGain, 0.76f, 0.2f, -6.0f, false },
            { "B_ch2_Gain_076_to_020_at_m20dB", 1, 1, param::ampGain, 0.76f, 0.2f, -20.0f, false },
            { "A_ch1_Master_090_to_010_at_m20dB", 0, 0, param::ampMaster, 0.9f, 0.1f, -20.0f, false },
            { "A_ch2_Master_090_to_010_at_m20dB", 0, 1, param::ampMaster, 0.9f, 0.1f, -20.0f, false },
            { "B_ch1_Master_090_to_010_at_m20dB", 1, 0, param::ampMaster, 0.9f, 0.1f, -20.0f, false },
            { "B_ch2_Master_090_to_010_at_m20dB", 1, 1, param::ampMaster, 0.9f, 0.1f, -20.0f, false },
            { "C_ch1_Master_090_to_010_at_m20dB", 2, 0, param::ampMaster, 0.9f, 0.1f, -20.0f, false },
            { "C_ch2_Master_090_to_010_at_m20dB", 2, 1, param::ampMaster, 0.9f, 0.1f, -20.0f, false },
            { "C_ch2_Gain_040_to_010_at_m60dB", 2, 1, param::ampGain, 0.4f, 0.1f, -60.0f, true },
        };
        const ChainRun runs[] = { { 44100.0, 512, true }, { 48000.0, 128, false } };
        std::vector<ChainCase> cases;
        for (const auto& cut : cuts)
            for (const auto& run : runs)
                cases.push_back ({ cut, run });
        return cases;
    }

    std::string chainCaseName (const ::testing::TestParamInfo<ChainCase>& info)
    {
        const auto& c = info.param;
        return std::string (c.cut.name) + "_" + std::to_string ((int) c.run.rate) + "Hz_"
               + std::to_string (c.run.blockSize) + (c.run.offline ? "_offline" : "_realtime");
    }
} // namespace

INSTANTIATE_TEST_SUITE_P (Cuts, ProcessorKnobCut, ::testing::ValuesIn (everyChainCase()), chainCaseName);

// Side A at "ampMaster" 0.9, side B at 0.1: the A/B switch fades out, sets side B at once and fades
// in at its level; no fall of the knob over the next few hundred milliseconds.
TEST (ProcessorKnobCutBulk, AnABSwitchToALowerMasterSetsItAtOnce)
{
    constexpr double rate = 44100.0;
    constexpr int block = 256;
    ProcessorHarness h (2, 2, rate, block, true);
    h.processor->switchChannelAB (1);
    h.set (param::ampMaster, 0.1f);
    h.processor->switchChannelAB (0);
    h.set (param::ampMaster, 0.9f);
    h.prepare (rate, block);

    const auto tone = test_support::makeSine ((int) (rate * 0.6), 220.0, rate, 0.1f);
    h.run ({ tone }, block);
    h.processor->switchChannelAB (1);
    const auto afterSwitch = h.run ({ tone }, block)[0];

    const auto steady = test_support::steadyLevelDb (afterSwitch, afterSwitch.size() - (std::size_t) (rate * 0.2),
                                                     afterSwitch.size());
    const auto levels = test_support::shortWindowLevelsDb (afterSwitch, (std::size_t) (rate * 0.1), afterSwitch.size(),
                                                           (std::size_t) (rate * 0.02), (std::size_t) (rate * 0.005));
    for (std::size_t w = 0; w < levels.size(); ++w)
        EXPECT_NEAR (levels[w], steady, 1.0) << "window " << w << " (from 100 ms after the switch)";
}
} // namespace processor_test
