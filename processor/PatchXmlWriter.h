#pragma once

#include "processor/ProcessorState.h"

#include <juce_core/juce_core.h>

namespace processor
{
/** [control thread] The documents are built from the program-slot storage, never from the live
    parameter objects. */

/** singlePreset false: the full host state (12 programs x A/B, current program, lock flags);
    true: a preset file's document (the current program's active side). */
juce::XmlElement createPatchXml (const ProcessorState& state, bool singlePreset);

/** The current program's two sides and the lock flags. */
juce::XmlElement createCurrentProgramXml (const ProcessorState& state);

/** Appends the 44 "Value" elements and the "Text" element of one side of one program. */
void writeParameterValues (juce::XmlElement& parent, const ProcessorState& state, int program, int channel);

/** Appends "StaticParameterProperties" with one "Value" per lockable parameter. */
void writeStaticParameters (juce::XmlElement& root, const ProcessorState& state);
} // namespace processor
