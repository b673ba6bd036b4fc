// Host automation: random values for random parameters between 32-sample blocks, and, for the
// sample-accurate case, at a random point inside each block. JUCE's VST3 host delivers every
// change at the start of a process call, so a change inside a block is delivered the way hosts
// do it for such plug-ins: the block is split at the change into two calls.
//
// Every parameter: the output stays finite and bounded.
//
// Continuity, for the parameters whose changes act through a ramp, a glide or a crossfade (gains,
// bypass, module switches, gate, amplifier and output-filter controls): the output's sample-to-
// sample step where a change takes effect is no larger than the steps the signal takes anyway.
// An unramped gain or a switched-in signal would show its jump exactly there. The cabinet's
// response choices (cabinet, microphone, position, panning, levels, mix, stereo) and the loader's
// resample switch are in it: their rebuilt responses cross over from the old ones. Left out of
// that check: the input routing, which decides per block whether the right output is its own
// signal path or a copy of the left.

#include "tests/support/RowName.h"
#include "tests/vst3/HostedPlugin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace vst3_test
{
namespace
{
    struct AutomationCase
    {
        const char* name;
        double rate;
        bool insideBlocks;
        double seconds;
        bool onlyRamped; // automate only the ramped parameters and check continuity
    };

    bool isRamped (int index)
    {
        return index != param::inputChannel;
    }

    void PrintTo (const AutomationCase& c, std::ostream* os) { *os << c.name; }

    const AutomationCase automationCases[] = {
        { "EveryParameterBetweenBlocks_44100Hz", 44100.0, false, 0.5, false },
        { "EveryParameterInsideBlocks_96000Hz", 96000.0, true, 0.25, false },
        { "RampedBetweenBlocks_44100Hz", 44100.0, false, 0.5, true },
        { "RampedBetweenBlocks_96000Hz", 96000.0, false, 0.25, true },
        { "RampedBetweenBlocks_192000Hz", 192000.0, false, 0.125, true },
        { "RampedInsideBlocks_48000Hz", 48000.0, true, 0.5, true },
        { "RampedInsideBlocks_176400Hz", 176400.0, true, 0.125, true },
    };

    class Vst3AutomationTest : public ::testing::TestWithParam<AutomationCase>
    {
    };
} // namespace

TEST_P (Vst3AutomationTest, OutputStaysFiniteAndContinuous)
{
    const auto& c = GetParam();
    constexpr int block = 32, changesPerBlock = 3;
    HostedPlugin plugin (c.rate, block);
    ASSERT_NE (plugin.instance, nullptr);
    if (c.onlyRamped)
    {
        // The continuity rows run in the host's offline mode: the heavy work a change starts
        // (warm-ups, oversampling changes) then finishes before the block that needs it, so the
        // steps measured are the ramps' own and not where a loaded machine let the worker finish.
        plugin.instance->setNonRealtime (true);
        plugin.prepare (c.rate, block);
    }

    std::mt19937 rng (5);
    std::vector<int> automated;
    for (int k = 0; k < numPluginParameters; ++k)
        if (! c.onlyRamped || isRamped (k))
            automated.push_back (k);
    std::uniform_int_distribution<std::size_t> pick (0, automated.size() - 1);
    std::uniform_int_distribution<int> offset (1, block - 1);
    std::uniform_real_distribution<float> value (0.0f, 1.0f);

    juce::AudioBuffer<float> buffer (2, block);
    const int blocks = (int) (c.seconds * c.rate) / block;
    float previous[2] = { 0.0f, 0.0f };
    float stepAtChanges = 0.0f, stepElsewhere = 0.0f;
    int worstBlock = -1;
    long t = 0;
    for (int b = 0; b < blocks; ++b)
    {
        for (int i = 0; i < block; ++i, ++t)
        {
            const float x = 0.25f * (float) std::sin (2.0 * M_PI * 110.0 * (double) t / c.rate);
            buffer.setSample (0, i, x);
            buffer.setSample (1, i, x);
        }
        const int split = c.insideBlocks ? offset (rng) : 0;
        auto automate = [&] {
            for (int k = 0; k < changesPerBlock; ++k)
                plugin.set (automated[pick (rng)], value (rng));
        };
        auto call = [&] (int start, int n) {
            juce::AudioBuffer<float> part (buffer.getArrayOfWritePointers(), 2, start, n);
            plugin.process (part);
        };
        automate();
        if (split > 0)
        {
            call (0, split);
            automate();
            call (split, block - split);
        }
        else
            call (0, block);

        const auto bad = findAbnormalSample (buffer, block);
        ASSERT_TRUE (bad.empty()) << bad << " in block " << b;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < block; ++i)
            {
                const float y = buffer.getSample (ch, i);
                const float step = std::fabs (y - previous[ch]);
                previous[ch] = y;
                ASSERT_LT (std::fabs (y), 16.0f) << "block " << b;
                if (i == 0 || i == split)
                {
                    if (step > stepAtChanges)
                        worstBlock = b;
                    stepAtChanges = std::max (stepAtChanges, step);
                }
                else
                    stepElsewhere = std::max (stepElsewhere, step);
            }
    }
    EXPECT_GT (stepElsewhere, 0.0f);
    if (c.onlyRamped)
    {
        EXPECT_LE (stepAtChanges, 1.5f * stepElsewhere + 1e-3f) << "worst at block " << worstBlock;
    }
}

INSTANTIATE_TEST_SUITE_P (Automation, Vst3AutomationTest, ::testing::ValuesIn (automationCases),
                          test_support::rowName);
} // namespace vst3_test
