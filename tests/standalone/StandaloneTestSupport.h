#pragma once

#include "processor/BrumvaleVistrelAudioProcessor.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include <array>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace standalone_test
{
/** A fresh folder for one test's settings file; removed afterwards. */
struct TemporaryFolder
{
    TemporaryFolder();
    ~TemporaryFolder() { folder.deleteRecursively(); }
    juce::File folder;
};

/** The standalone settings options pointing at `file`. */
std::unique_ptr<juce::PropertiesFile> openSettings (const juce::File& file);

/** [message thread] Runs the message loop until `done` or the time is up; returns done(). */
bool pumpMessagesUntil (const std::function<bool()>& done, int timeoutMs);

/** The 44 stored values of both sides of all twelve programs, and the current program. */
struct ProgramsSnapshot
{
    std::array<std::array<std::array<float, processor::numParameters>, processor::numChannels>, processor::numPrograms> values {};
    std::array<int, processor::numPrograms> activeSide {};
    int currentProgram = 0;
};
ProgramsSnapshot snapshotOf (const processor::BrumvaleVistrelAudioProcessor& p);

/** A full state in which every program and side differs from the defaults and from every other:
    each program's side A and B get their own values of a few parameters, program 7 is current. */
juce::MemoryBlock makeDistinctProgramsState();

/** makeDistinctProgramsState with the first occurrence of `original` in its XML text replaced by
    `damaged`, of the same length (a test failure when there is none). */
juce::MemoryBlock makeDamagedState (const char* original, const char* damaged);

/** The state block decoded into a fresh processor. */
ProgramsSnapshot snapshotOfState (const juce::MemoryBlock& state);

/** Parameter index by name ("onBypass" ...), -1 if none. */
int parameterIndex (const processor::BrumvaleVistrelAudioProcessor& p, const juce::String& name);

/** Calls of the processor the holder made, in order ("restoreState", "prepareToPlay"). */
struct ProcessorCallLog
{
    void add (std::string call);
    std::vector<std::string> take();

    std::mutex lock;
    std::vector<std::string> calls;
    juce::AudioProcessor::WrapperType lastWrapperType = juce::AudioProcessor::wrapperType_Undefined;
};
ProcessorCallLog& processorCallLog();
} // namespace standalone_test
