#pragma once

#include "processor/ParameterRecords.h"
#include "processor/ProgramSlot.h"

#include <array>
#include <vector>

namespace processor
{
/** The processor's bookkeeping beside the framework's parameter objects: the records of the host
    parameters, the lock list, the text parameters and the program slots. The patch XML reads and
    writes this; the processor owns one.

    Thread rules: the parameter listener (any thread, the audio thread under VST3) only calls
    `storeParameterValue` and the lock queries; everything else runs on control threads under
    the processor's control mutex. */
class ProcessorState
{
public:
    /** entries: the records of the 44 parameters in index order (see addProcessorParameters).
        The lock list starts with `inputChannel` locked; the slots start at their defaults. */
    explicit ProcessorState (std::vector<ParameterEntry> entries);

    const std::vector<ParameterEntry>& getParameterEntries() const noexcept { return parameterEntries; }
    int getNumParameters() const noexcept { return (int) parameterEntries.size(); }
    bool isValidParameter (int index) const noexcept { return index >= 0 && index < getNumParameters(); }

    /** The index whose paramID is paramId; -1 when none. */
    int findParameter (const juce::String& paramId) const noexcept;

    /** The entry's paramID (the name, not the host identifier); "" out of range. */
    juce::String getParamId (int index) const;
    /** normalisedDefault of the entry; 0 out of range. */
    float getDefaultValue (int index) const noexcept;

    /** [any thread] The current setting's value of index; 0 out of range. */
    float getStoredParameterValue (int index) const noexcept;
    /** [any thread] Stores into the current setting; out of range ignored. */
    void storeParameterValue (int index, float value) noexcept;

    /** [any thread] `locked` of the first lockable parameter with that ID; false when none. */
    bool isParameterLocked (const juce::String& paramId) const noexcept;
    /** [any thread] Same, looked up by parameter index. */
    bool isParameterIndexLocked (int index) const noexcept;
    /** Whether any lockable parameter has that ID. */
    bool isLockable (const juce::String& paramId) const noexcept;
    /** Sets every lockable parameter with that ID; unknown IDs change nothing. */
    void setParameterLocked (const juce::String& paramId, bool locked) noexcept;
    const std::array<LockableParameter, numLockableParameters>& getLockableParameters() const noexcept
    {
        return lockableParameters;
    }

    const std::array<TextParameterEntry, numTextParameters>& getTextParameterEntries() const noexcept
    {
        return textParameterEntries;
    }
    static bool isValidTextParameter (int index) noexcept { return index >= 0 && index < numTextParameters; }
    /** The index of the text parameter with that name; -1 when none. */
    int findTextParameter (const juce::String& name) const noexcept;
    juce::String getTextParameterName (int index) const;
    juce::String getDefaultTextParameter (int index) const;
    /** The current setting's text; "" out of range. Read under the processor's control mutex,
        like every other string of the slots (`storeText` and the readers reassign them there). */
    juce::String getStoredText (int index) const;
    void storeText (int index, const juce::String& text);

    ProgramBank& getPrograms() noexcept { return programs; }
    const ProgramBank& getPrograms() const noexcept { return programs; }

private:
    std::vector<ParameterEntry> parameterEntries;
    std::array<LockableParameter, numLockableParameters> lockableParameters;
    std::array<TextParameterEntry, numTextParameters> textParameterEntries;
    ProgramBank programs;
};
} // namespace processor
