/*
 * Keeps the parameter records, lock list and text entries, and routes stored values and texts to
 * the program and side that the bank currently selects. The constructor moves the records in and
 * then fills the bank's slots from them. Lookups by name are linear searches giving a position,
 * and that position also indexes the setting's value or text array. Switching program or side
 * therefore redirects the store and get methods without copying anything.
 */
#include "processor/ProcessorState.h"

namespace processor
{
ProcessorState::ProcessorState (std::vector<ParameterEntry> entries)
    : parameterEntries (std::move (entries)),
      lockableParameters { { { "inputChannel", true, param::inputChannel } } },
      textParameterEntries { { { 0, irPathTextName, "" } } }
{
    // This must read the member: `entries` has already been moved from, so passing it here would
    // lose the defaults.
    programs.initialise (parameterEntries, textParameterEntries);
}

int ProcessorState::findParameter (const juce::String& paramId) const noexcept
{
    for (std::size_t k = 0; k < parameterEntries.size(); ++k)
        if (parameterEntries[k].paramID == paramId)
            return (int) k;
    return -1;
}

juce::String ProcessorState::getParamId (int index) const
{
    return isValidParameter (index) ? parameterEntries[(std::size_t) index].paramID : juce::String();
}

float ProcessorState::getDefaultValue (int index) const noexcept
{
    // The 0 for a bad index looks the same as a real default of 0, so callers that care must ask
    // isValidParameter first.
    return isValidParameter (index) ? normalisedDefault (parameterEntries[(std::size_t) index]) : 0.0f;
}

float ProcessorState::getStoredParameterValue (int index) const noexcept
{
    // The record vector's length comes from the caller, the value array's from numParameters, so
    // an index has to fit both.
    if (! isValidParameter (index) || index >= numParameters)
        return 0.0f;
    return programs.currentSetting().values[(std::size_t) index].load();
}

void ProcessorState::storeParameterValue (int index, float value) noexcept
{
    if (isValidParameter (index) && index < numParameters)
        programs.currentSetting().values[(std::size_t) index].store (value);
}

// False covers both an unlocked parameter and one that is not in the lock list; isLockable tells
// the two apart.
bool ProcessorState::isParameterLocked (const juce::String& paramId) const noexcept
{
    for (const auto& lockable : lockableParameters)
        if (lockable.paramID == paramId)
            return lockable.locked.load();
    return false;
}

bool ProcessorState::isParameterIndexLocked (int index) const noexcept
{
    for (const auto& lockable : lockableParameters)
        if (lockable.parameterIndex == index)
            return lockable.locked.load();
    return false;
}

bool ProcessorState::isLockable (const juce::String& paramId) const noexcept
{
    for (const auto& lockable : lockableParameters)
        if (lockable.paramID == paramId)
            return true;
    return false;
}

void ProcessorState::setParameterLocked (const juce::String& paramId, bool locked) noexcept
{
    // No early exit here, unlike the queries, which stop at the first match: entries sharing an ID
    // stay in step.
    for (auto& lockable : lockableParameters)
        if (lockable.paramID == paramId)
            lockable.locked.store (locked);
}

int ProcessorState::findTextParameter (const juce::String& name) const noexcept
{
    for (std::size_t t = 0; t < textParameterEntries.size(); ++t)
        if (textParameterEntries[t].name == name)
            return (int) t;
    return -1;
}

juce::String ProcessorState::getTextParameterName (int index) const
{
    return isValidTextParameter (index) ? textParameterEntries[(std::size_t) index].name : juce::String();
}

juce::String ProcessorState::getDefaultTextParameter (int index) const
{
    return isValidTextParameter (index) ? textParameterEntries[(std::size_t) index].defaultText : juce::String();
}

juce::String ProcessorState::getStoredText (int index) const
{
    return isValidTextParameter (index) ? programs.currentSetting().texts[(std::size_t) index] : juce::String();
}

void ProcessorState::storeText (int index, const juce::String& text)
{
    // Plain string assignment, not an atomic store as for the values, so it must not overlap a
    // getStoredText on another thread.
    if (isValidTextParameter (index))
        programs.currentSetting().texts[(std::size_t) index] = text;
}
} // namespace processor
