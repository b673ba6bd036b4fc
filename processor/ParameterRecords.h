#pragma once

#include "dsp/ThreadHandover.h"
#include "processor/ParameterTable.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <vector>

namespace processor
{
/** The processor's record of one host parameter, read from the parameter object itself. */
struct ParameterEntry
{
    int parameterIndex = -1;
    juce::String paramID; // the parameter's name; the host identifier is never stored here
    int maxIndex = 0;     // switch 0, choice count - 1, float the range end (1)
    bool isChoice = false;
    float defaultValue = 0.0f; // switch 0 or 1, choice index, float default

    bool isSwitch() const noexcept { return maxIndex == 0; }
};

/** A parameter that can keep its live value when a preset is applied. `locked` is read by the
    parameter listener, which may run on the audio thread. */
struct LockableParameter
{
    juce::String paramID;
    dsp::RelaxedValue<bool> locked;
    int parameterIndex;
};

struct TextParameterEntry
{
    int index;
    juce::String name;
    juce::String defaultText;
};

constexpr int numLockableParameters = 1;

/** Builds the record of a freshly created parameter object. */
ParameterEntry makeParameterEntry (const juce::RangedAudioParameter& parameter, int parameterIndex);

/** The normalised default that the program slots start with. A choice's index is divided by
    (count - 1 + 0.000001) in single precision, so it lands just below the exact position and
    still snaps to the right index on the parameter. */
float normalisedDefault (const ParameterEntry& entry) noexcept;

/** The value to store for a parameter's current state: a switch as exactly 0 or 1 (what the
    audio chain and the module act on), a choice or a float as the parameter's own normalised
    value. */
float snappedValue (const ParameterEntry& entry, const juce::AudioProcessorParameter& parameter) noexcept;

struct ProcessorParameters
{
    std::array<juce::RangedAudioParameter*, numParameters> objects {}; // owned by the processor base
    std::vector<ParameterEntry> entries;
};

/** [control thread, construction] Creates the 44 parameters in table order, hands each to
    `addParameter` (so its index is its table row), builds its record and only then registers the
    listener, so creation itself reports no change. */
ProcessorParameters addProcessorParameters (juce::AudioProcessor& processor,
                                            juce::AudioProcessorParameter::Listener* listener);
} // namespace processor
