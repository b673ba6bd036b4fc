// The host's state round trips: get -> set -> get, random values into a new instance, and a state
// saved at one sample rate restored at another.

#include "tests/support/RowName.h"
#include "tests/vst3/HostedPlugin.h"

#include <gtest/gtest.h>

#include <random>

namespace vst3_test
{
namespace
{
    /** Random values a host may send, already on the parameter's own grid: a switch 0 or 1, a
        choice of n items k / (n - 1), a float anywhere (the plug-in keeps it to 0.00001). */
    void setRandomValues (HostedPlugin& plugin, std::uint32_t seed)
    {
        std::mt19937 rng (seed);
        for (int k = 0; k < numPluginParameters; ++k)
        {
            const int steps = plugin.parameter (k).getNumSteps();
            // Drawn for every parameter, switches included, so a value depends only on the seed
            // and the index, not on the step counts of the parameters before it.
            const float v = std::uniform_real_distribution<float> (0.0f, 1.0f) (rng);
            // With 3 steps a draw of 0.6 becomes round(1.2) / 2 = 0.5. The lower limit keeps the
            // divisor above zero; from 1000 steps on the draw is sent as it is.
            plugin.set (k, steps > 1 && steps < 1000 ? std::round (v * (float) (steps - 1)) / (float) (steps - 1) : v);
        }
    }

    // Uses the same limits as setRandomValues(), so values sent on a grid are the ones later
    // compared exactly; change both together.
    bool isDiscrete (const juce::AudioProcessorParameter& p) { return p.getNumSteps() > 1 && p.getNumSteps() < 1000; }

    void processBlocks (HostedPlugin& plugin, int blocks)
    {
        juce::AudioBuffer<float> buffer (2, 512);
        for (int b = 0; b < blocks; ++b)
        {
            // Values set by the host reach the plug-in with a process call, so the tests run
            // blocks before they save a state.
            fillNoise (buffer, 512, (std::uint32_t) b, 0.2f);
            plugin.process (buffer);
        }
        EXPECT_TRUE (findAbnormalSample (buffer, 512).empty());
    }

    juce::MemoryBlock stateOf (HostedPlugin& plugin)
    {
        juce::MemoryBlock state;
        plugin.instance->getStateInformation (state);
        EXPECT_GT (state.getSize(), 0u);
        return state;
    }

    void restore (HostedPlugin& plugin, const juce::MemoryBlock& state)
    {
        plugin.instance->setStateInformation (state.getData(), (int) state.getSize());
        HostedPlugin::pumpMessages (20);
    }

    struct StateCase
    {
        const char* name;
        // `loadRate` matters only with `newInstance`; otherwise the state goes back into the
        // instance that saved it.
        double saveRate, loadRate;
        bool newInstance;
        bool randomValues;
    };

    void PrintTo (const StateCase& c, std::ostream* os) { *os << c.name; }

    const StateCase stateCases[] = {
        { "GetSetGetDefaults", 48000.0, 48000.0, false, false },
        { "GetSetGetRandom", 48000.0, 48000.0, false, true },
        { "RandomIntoNewInstance", 44100.0, 44100.0, true, true },
        { "Saved44100RestoredAt192000", 44100.0, 192000.0, true, true },
        { "Saved384000RestoredAt48000", 384000.0, 48000.0, true, true },
    };

    class Vst3StateTest : public ::testing::TestWithParam<StateCase>
    {
    };
} // namespace

TEST_P (Vst3StateTest, RestoresExactly)
{
    const auto& c = GetParam();
    HostedPlugin first (c.saveRate, 512);
    ASSERT_NE (first.instance, nullptr);
    if (c.randomValues)
        setRandomValues (first, 77);
    processBlocks (first, 4);
    const auto saved = stateOf (first);

    if (! c.newInstance)
    {
        restore (first, saved);
        processBlocks (first, 2);
        // Compares size and bytes, so any difference in the saved state fails, not just a changed
        // parameter.
        EXPECT_EQ (stateOf (first), saved) << "get -> set -> get changed the state";
        return;
    }

    HostedPlugin second (c.loadRate, 512);
    ASSERT_NE (second.instance, nullptr);
    restore (second, saved);
    processBlocks (second, 4);
    for (int k = 0; k < numPluginParameters; ++k)
    {
        const auto& p = second.parameter (k);
        // The value as the host sent it, before the plug-in's rounding.
        const float sent = first.parameter (k).getValue();
        if (isDiscrete (p))
            EXPECT_EQ (p.getValue(), sent) << p.getName (64);
        else
            EXPECT_NEAR (p.getValue(), sent, 0.5e-5f) << p.getName (64) << " (kept to 0.00001)";
    }
    const auto restored = stateOf (second);
    // No tolerance here: the second instance has run at its own rate by now, so a state that
    // carried the rate along would fail.
    EXPECT_EQ (restored, saved) << "the restored instance saves another state";

    // What the restored instance holds is restored exactly again.
    HostedPlugin third (c.saveRate, 512);
    ASSERT_NE (third.instance, nullptr);
    restore (third, restored);
    // Floats are compared exactly too, because the second instance's values have already been
    // through the rounding. No block has run in the third one, so the restore and the message loop
    // alone must deliver them.
    for (int k = 0; k < numPluginParameters; ++k)
        EXPECT_EQ (third.parameter (k).getValue(), second.parameter (k).getValue()) << second.parameter (k).getName (64);
}

INSTANTIATE_TEST_SUITE_P (State, Vst3StateTest, ::testing::ValuesIn (stateCases),
                          test_support::rowName);
} // namespace vst3_test
