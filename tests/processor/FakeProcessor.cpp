/*
 * Connects the real parameter objects, state and patch reader without any audio modules. A value
 * written through setLive goes to the parameter object, whose listener call stores the snapped
 * value in the current setting. Preset loading uses the same path, and counters and flags record
 * how the reader called the patch actions.
 */
#include "FakeProcessor.h"

namespace processor_test
{
FakeProcessor::FakeProcessor()
    : parameters (processor::addProcessorParameters (*this, this)),
      state (parameters.entries)
{
    // setValue does not call listeners, so setting the defaults stores nothing back into the
    // state.
    for (int k = 0; k < processor::numParameters; ++k)
        parameter (k).setValue (state.getDefaultValue (k));
}

FakeProcessor::~FakeProcessor()
{
    // The base class destroys the parameter objects later, when this listener no longer exists.
    for (auto* p : parameters.objects)
        p->removeListener (this);
}

juce::MemoryBlock FakeProcessor::fullState() const
{
    juce::MemoryBlock block;
    processor::writeFullState (state, block);
    return block;
}

void FakeProcessor::beginPresetLoad()
{
    ++presetLoadsBegun;
    inPresetLoad = true;
}

void FakeProcessor::applyParameterValue (int parameterIndex, float value)
{
    // Once set, the flag stays set, so one write outside a begin/end pair is still visible at the
    // end.
    appliedOutsideBracket = appliedOutsideBracket || ! inPresetLoad;
    setLive (parameterIndex, value);
}

void FakeProcessor::applyTextParameter (int textIndex, const juce::String& text)
{
    appliedOutsideBracket = appliedOutsideBracket || ! inPresetLoad;
    state.storeText (textIndex, text);
}

void FakeProcessor::endPresetLoad()
{
    ++presetLoadsEnded;
    inPresetLoad = false;
}

void FakeProcessor::selectProgram (int programIndex)
{
    auto& programs = state.getPrograms();
    if (! processor::ProgramBank::isValidProgram (programIndex))
        return;
    ++programSelections;
    // The program must change first: setLive stores through the listener into the current setting,
    // and would otherwise overwrite the program being left.
    programs.setCurrentProgram (programIndex);
    for (int k = 0; k < processor::numParameters; ++k)
        setLive (k, programs.currentSetting().values[(std::size_t) k].load());
}

void FakeProcessor::parameterValueChanged (int parameterIndex, float)
{
    // The value is read back from the parameter object and snapped; the one passed in is ignored.
    if (state.isValidParameter (parameterIndex))
        state.storeParameterValue (parameterIndex,
                                   processor::snappedValue (state.getParameterEntries()[(std::size_t) parameterIndex],
                                                            parameter (parameterIndex)));
}

void FakeProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    processor::writeFullState (state, destData);
}

void FakeProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    auto xml = processor::parseStateBlock (data, sizeInBytes);
    // -1 means the block could not be parsed, so the loader was not called.
    lastLoadResult = xml != nullptr ? processor::loadPatchXml (xml.get(), false, state, *this) : -1;
}

void FakeProcessor::getCurrentProgramStateInformation (juce::MemoryBlock& destData)
{
    processor::writeCurrentProgramState (state, destData);
}

void FakeProcessor::setCurrentProgramStateInformation (const void* data, int sizeInBytes)
{
    auto xml = processor::parseStateBlock (data, sizeInBytes);
    lastLoadResult = xml != nullptr ? (int) processor::loadCurrentProgramXml (*xml, state, *this) : -1;
}
} // namespace processor_test
