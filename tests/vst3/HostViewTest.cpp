// The host's view of the parameters after a change of the whole setting. A JUCE host keeps its
// own copy of every value (its parameter objects, filled from the edit controller); after a
// program change, the Program parameter automated from the audio thread, or a restored state,
// every one of them reads the new setting once the message loop has run. The reference is a
// second instance given the first one's state afterwards: the host sets every value of a
// restored instance from the controller itself.

#include "tests/vst3/HostedPlugin.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace vst3_test
{
namespace
{
    constexpr int programParameter = numPluginParameters + 1; // after the wrapper's bypass
    constexpr int block = 128;
    constexpr int program = 5;
    constexpr int ampGain = 11, cabTypeA = 20;

    enum class BulkChange
    {
        HostSetsProgram,
        ProgramParameterFromTheAudioThread,
        StateRestored
    };

    struct HostViewCase
    {
        const char* name;
        BulkChange change;
        bool audioRuns;
    };

    void PrintTo (const HostViewCase& c, std::ostream* os) { *os << c.name; }

    const HostViewCase hostViewCases[] = {
        { "HostSetsProgram", BulkChange::HostSetsProgram, false },
        { "HostSetsProgramWhileAudioRuns", BulkChange::HostSetsProgram, true },
        { "ProgramParameterFromTheAudioThread", BulkChange::ProgramParameterFromTheAudioThread, true },
        { "StateRestored", BulkChange::StateRestored, false },
        { "StateRestoredWhileAudioRuns", BulkChange::StateRestored, true },
    };

    class Vst3HostViewTest : public ::testing::TestWithParam<HostViewCase>
    {
    };

    /** A state whose current program is `program`, from an instance of its own. */
    juce::MemoryBlock stateOfProgram (int index)
    {
        HostedPlugin source (48000.0, block);
        juce::MemoryBlock state;
        if (source.instance == nullptr)
            return state;
        source.instance->setCurrentProgram (index);
        HostedPlugin::pumpMessages (50);
        source.instance->getStateInformation (state);
        return state;
    }

    /** Live edits that differ from program 5: amplifier A, gain 0.1, the first cabinet. */
    void editLive (HostedPlugin& plugin)
    {
        plugin.set (param::ampType, 0.0f);
        plugin.set (ampGain, 0.1f);
        plugin.set (cabTypeA, 0.0f);
        HostedPlugin::pumpMessages (50);
    }
} // namespace

TEST_P (Vst3HostViewTest, EveryHostParameterReadsTheNewSetting)
{
    const auto& c = GetParam();
    const auto restored = c.change == BulkChange::StateRestored ? stateOfProgram (program) : juce::MemoryBlock {};
    HostedPlugin plugin (48000.0, block);
    ASSERT_NE (plugin.instance, nullptr);
    editLive (plugin);
    ASSERT_FLOAT_EQ (plugin.parameter (ampGain).getValue(), 0.1f);

    std::atomic<bool> stop { false };
    std::atomic<bool> programOnAudioThread { false };
    std::thread audio;
    if (c.audioRuns)
        audio = std::thread ([&] {
            juce::AudioBuffer<float> buffer (plugin.channels(), block);
            for (int b = 0; ! stop.load(); ++b)
            {
                if (programOnAudioThread.exchange (false))
                    plugin.set (programParameter, (float) program / 11.0f);
                fillNoise (buffer, block, (std::uint32_t) b, 0.1f);
                plugin.process (buffer);
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
            }
        });

    switch (c.change)
    {
        case BulkChange::HostSetsProgram: plugin.instance->setCurrentProgram (program); break;
        case BulkChange::ProgramParameterFromTheAudioThread: programOnAudioThread = true; break;
        case BulkChange::StateRestored: plugin.instance->setStateInformation (restored.getData(), (int) restored.getSize()); break;
    }
    // The host hands the Program parameter to the controller from its message loop (at 60 Hz);
    // the change and the host's update follow there.
    HostedPlugin::pumpMessages (150);
    stop = true;
    if (audio.joinable())
        audio.join();

    juce::MemoryBlock now;
    plugin.instance->getStateInformation (now);
    HostedPlugin reference (48000.0, block);
    ASSERT_NE (reference.instance, nullptr);
    reference.instance->setStateInformation (now.getData(), (int) now.getSize());
    HostedPlugin::pumpMessages (20);
    ASSERT_EQ (reference.instance->getCurrentProgram(), program);
    // The program's own values, not the live edits (a check of the reference itself).
    ASSERT_NE (reference.parameter (ampGain).getValue(), 0.1f);

    for (int k = 0; k < numPluginParameters; ++k)
        EXPECT_NEAR (plugin.parameter (k).getValue(), reference.parameter (k).getValue(), 1.0e-6)
            << "parameter " << k << " (" << plugin.parameter (k).getName (40) << ")";
}

INSTANTIATE_TEST_SUITE_P (HostView, Vst3HostViewTest, ::testing::ValuesIn (hostViewCases),
                          [] (const auto& row) { return std::string (row.param.name); });
} // namespace vst3_test
