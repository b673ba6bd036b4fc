#pragma once

#include "processor/ProcessorState.h"

#include <juce_core/juce_core.h>

namespace processor
{
/** What the readers ask of the live processor. The processor holds its control mutex around
    every reader call, so slot writes, lock changes and these actions form one bulk change. */
class PatchActions
{
public:
    virtual ~PatchActions() = default;

    /** Preset load begins: suspend processing, module updates off. */
    virtual void beginPresetLoad() = 0;

    /** Writes a normalised value through the live parameter (the host is told; the listener
        stores it in the current setting and hands it to the modules). */
    virtual void applyParameterValue (int parameterIndex, float value) = 0;

    /** The processor's own setTextParameter. */
    virtual void applyTextParameter (int textIndex, const juce::String& text) = 0;

    /** Preset load ends: full synchronisation of the active modules, resume processing. */
    virtual void endPresetLoad() = 0;

    /** The program change that applies a restored state (setCurrentProgram). */
    virtual void selectProgram (int programIndex) = 0;
};

/** Results of loadPatchXml. */
enum PatchLoadResult : int
{
    patchNotLoaded = 0, // no document, not a patch, or no "Properties": nothing changed
    presetLoaded = 1,
    otherProduct = 2, // a preset of another product: nothing changed
    newerPresetLoaded = 4,
    stateLoaded = 5 // a full state taken over
};

/** singlePreset true: applies a preset document to the live parameters (locked ones keep their
    values); false: restores the full state into the slots and the lock list, then selects the
    current program. */
int loadPatchXml (const juce::XmlElement* xml, bool singlePreset, ProcessorState& state, PatchActions& actions);

/** Restores the current program's two sides and the lock flags, then reselects the program.
    False, with nothing changed, for a document that is not a patch. */
bool loadCurrentProgramXml (const juce::XmlElement& xml, ProcessorState& state, PatchActions& actions);

/** Whether applying the preset document would change the current setting (locked parameters
    are not compared). */
bool isPatchModified (const juce::XmlElement* xml, const ProcessorState& state);
} // namespace processor
