#pragma once

#include "processor/ProcessorState.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace processor
{
/** The host's state blocks: patch XML in JUCE's binary XML wrapping. */

/** [control thread] The full state (getStateInformation). */
void writeFullState (const ProcessorState& state, juce::MemoryBlock& destData);

/** [control thread] The current program (getCurrentProgramStateInformation). */
void writeCurrentProgramState (const ProcessorState& state, juce::MemoryBlock& destData);

/** The document inside a state block; null for anything that is not one (too short, wrong
    magic number, no text, not XML, or a text that parsePatchText refuses). Never reads past
    sizeInBytes. */
std::unique_ptr<juce::XmlElement> parseStateBlock (const void* data, int sizeInBytes);
} // namespace processor
