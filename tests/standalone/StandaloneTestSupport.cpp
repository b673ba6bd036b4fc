/*
 * Provides what the standalone tests share: temporary folders, settings files, a bounded run of
 * the message loop, and plug-in states to build, damage and compare. It also defines
 * createPluginFilter, from which JUCE's standalone code gets its processor, so the holder under
 * test receives one that notes calls in a shared log and then passes them on. Snapshots are plain
 * copies and can be compared after their processor is gone.
 */
#include "tests/standalone/StandaloneTestSupport.h"

#include "standalone/SettingsLocation.h"
#include "ui/editor/ProcessorEditorFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

namespace juce
{
// The message loop's single step (JUCE's own, used by its dispatch loop); without modal loops
// JUCE offers no public way to run the loop for a while.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace standalone_test
{
TemporaryFolder::TemporaryFolder()
    : folder (juce::File::createTempFile ("bv-standalone-test"))
{
    // createTempFile only picks an unused name; the folder exists from here on.
    folder.createDirectory();
}

// Uses JUCE's own reader and writer with the program's options, as an independent check on what
// the program stores.
std::unique_ptr<juce::PropertiesFile> openSettings (const juce::File& file)
{
    return std::make_unique<juce::PropertiesFile> (file, standalone::settingsFileOptions());
}

bool pumpMessagesUntil (const std::function<bool()>& done, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    // Handles one message per round and sleeps only when the queue is empty. If the condition
    // already holds, no message is handled.
    while (! done() && juce::Time::getMillisecondCounter() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
    // Asked once more, as the last message may have met the condition just as the time ran out.
    return done();
}

// Values are loaded one at a time, so the result is a consistent picture only while nothing else
// is changing the processor.
ProgramsSnapshot snapshotOf (const processor::BrumvaleVistrelAudioProcessor& p)
{
    ProgramsSnapshot s;
    const auto& bank = p.getState().getPrograms();
    for (int prog = 0; prog < processor::numPrograms; ++prog)
    {
        const auto& slot = bank.slot (prog);
        s.activeSide[(size_t) prog] = slot.activeChannel.load();
        for (int side = 0; side < processor::numChannels; ++side)
            for (int k = 0; k < processor::numParameters; ++k)
                s.values[(size_t) prog][(size_t) side][(size_t) k] = slot.channel[(size_t) side].values[(size_t) k].load();
    }
    s.currentProgram = bank.getCurrentProgram();
    return s;
}

// Gives -1 for an unknown name, which callers must check before using it as an index.
int parameterIndex (const processor::BrumvaleVistrelAudioProcessor& p, const juce::String& name)
{
    for (int k = 0; k < processor::numParameters; ++k)
        if (p.getParamId (k) == name)
            return k;
    return -1;
}

juce::MemoryBlock makeDistinctProgramsState()
{
    processor::BrumvaleVistrelAudioProcessor p;
    // Float parameters spread over the table, each program and side with its own values.
    const std::array<const char*, 3> names { "ampGain", "ampLow", "ampHigh" };
    for (int prog = 0; prog < processor::numPrograms; ++prog)
    {
        p.setCurrentProgram (prog);
        // Runs downwards so that side 0 is the one left active in each program. The program and
        // side must be selected before the values are set, since a value goes to the current ones.
        for (int side = processor::numChannels - 1; side >= 0; --side)
        {
            p.switchChannelAB (side);
            // Program 2, side 1, third name gives 0.05 + 0.14 + 0.02 + 0.006 = 0.216.
            for (size_t n = 0; n < names.size(); ++n)
                if (const int k = parameterIndex (p, names[n]); k >= 0)
                    p.setParameterValueNotifyingHost (k, 0.05f + 0.07f * (float) prog + 0.02f * (float) side + 0.003f * (float) n);
        }
    }
    p.setCurrentProgram (7);
    // The state is taken only after pending work is done, so that it holds all the changes made
    // above.
    p.waitForPendingWork();
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

juce::MemoryBlock makeDamagedState (const char* original, const char* damaged)
{
    auto block = makeDistinctProgramsState();
    const auto length = std::strlen (original);
    // With equal lengths the block keeps its size and the bytes after the text stay where they
    // are, so the text is the only damage.
    EXPECT_EQ (std::strlen (damaged), length);
    auto* bytes = static_cast<char*> (block.getData());
    auto* end = bytes + block.getSize();
    // Searches the raw bytes, since a state may contain zeros, and finds the first occurrence
    // only.
    auto* at = std::search (bytes, end, original, original + length);
    EXPECT_NE (at, end) << original;
    // EXPECT_NE records a failure but does not stop, so this keeps memcpy from writing past the
    // end.
    if (at != end)
        std::memcpy (at, damaged, length);
    return block;
}

ProgramsSnapshot snapshotOfState (const juce::MemoryBlock& state)
{
    processor::BrumvaleVistrelAudioProcessor p;
    p.setStateInformation (state.getData(), (int) state.getSize());
    p.waitForPendingWork();
    return snapshotOf (p);
}

void ProcessorCallLog::add (std::string call)
{
    std::lock_guard<std::mutex> guard (lock);
    calls.push_back (std::move (call));
}

// Reads and empties the log under one lock, so a call added by another thread lands in this result
// or the next and is not lost.
std::vector<std::string> ProcessorCallLog::take()
{
    std::lock_guard<std::mutex> guard (lock);
    return std::exchange (calls, {});
}

ProcessorCallLog& processorCallLog()
{
    static ProcessorCallLog log;
    return log;
}

namespace
{
    /** The real processor, with the calls the holder makes recorded. */
    class RecordingProcessor final : public processor::BrumvaleVistrelAudioProcessor
    {
    public:
        // The AudioProcessor base sets wrapperType during its own construction, so it is known
        // here. Only the latest processor's type is kept.
        RecordingProcessor() { processorCallLog().lastWrapperType = wrapperType; }

        void prepareToPlay (double sampleRate, int samplesPerBlock) override
        {
            // Noted before the call is passed on, so the log shows the order in which calls began.
            processorCallLog().add ("prepareToPlay");
            BrumvaleVistrelAudioProcessor::prepareToPlay (sampleRate, samplesPerBlock);
        }

        // setStateInformation comes here too.
        bool restoreState (const void* data, int sizeInBytes) override
        {
            processorCallLog().add ("restoreState");
            return BrumvaleVistrelAudioProcessor::restoreState (data, sizeInBytes);
        }
    };
} // namespace
} // namespace standalone_test

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // The factory is set before the processor exists, so its editor can be created at any time
    // after. The caller owns the returned processor.
    processor::BrumvaleVistrelAudioProcessor::setEditorFactory (&ui::createProcessorEditor);
    return new standalone_test::RecordingProcessor();
}
