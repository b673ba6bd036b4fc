/*
 * Creates the host parameters, registers them with the processor and derives a plain record from
 * each. The kind of parameter decides maxIndex, which normalisedDefault and snappedValue later use
 * to tell switches from choices and floats.
 */
#include "processor/ParameterRecords.h"

namespace processor
{
ParameterEntry makeParameterEntry (const juce::RangedAudioParameter& parameter, int parameterIndex)
{
    ParameterEntry entry;
    entry.parameterIndex = parameterIndex;
    entry.paramID = parameter.name;

    if (auto* choice = dynamic_cast<const juce::AudioParameterChoice*> (&parameter))
    {
        entry.maxIndex = choice->choices.size() - 1;
        entry.isChoice = true;
        // The current index serves as the default, so the record must be built before anything
        // changes the parameter; the float branch relies on the same.
        entry.defaultValue = (float) choice->getIndex();
    }
    else if (auto* onOff = dynamic_cast<const juce::AudioParameterBool*> (&parameter))
    {
        entry.maxIndex = 0;
        entry.defaultValue = static_cast<const juce::AudioProcessorParameter&> (*onOff).getDefaultValue() >= 0.5f ? 1.0f : 0.0f;
    }
    else if (auto* level = dynamic_cast<const juce::AudioParameterFloat*> (&parameter))
    {
        // Truncated to int: a range ending at 1 gives 1, but one ending at 0.5 would give 0 and be
        // treated as a switch.
        entry.maxIndex = (int) juce::jmax (level->range.start, level->range.end);
        entry.defaultValue = level->get();
    }
    return entry;
}

float normalisedDefault (const ParameterEntry& entry) noexcept
{
    // A choice without options has maxIndex -1.
    if (entry.maxIndex < 0)
        return 0.0f;
    if (entry.maxIndex == 0)
        return entry.defaultValue;
    if (entry.isChoice)
        return entry.defaultValue / ((float) entry.maxIndex + 0.000001f);
    return entry.defaultValue / (float) entry.maxIndex;
}

float snappedValue (const ParameterEntry& entry, const juce::AudioProcessorParameter& parameter) noexcept
{
    const float value = parameter.getValue();
    if (entry.isSwitch())
        return value >= 0.5f ? 1.0f : 0.0f;
    return value;
}

ProcessorParameters addProcessorParameters (juce::AudioProcessor& processor,
                                            juce::AudioProcessorParameter::Listener* listener)
{
    ProcessorParameters result;
    result.entries.reserve ((std::size_t) numParameters);

    for (std::size_t k = 0; k < (std::size_t) numParameters; ++k)
    {
        auto owned = createParameter (parameterSpecs()[k]);
        auto* parameter = owned.get();
        // Ownership passes to the processor, and the parameter index read below is only assigned
        // by this call.
        processor.addParameter (owned.release());
        result.objects[k] = parameter;
        result.entries.push_back (makeParameterEntry (*parameter, parameter->getParameterIndex()));
        if (listener != nullptr)
            parameter->addListener (listener);
    }
    return result;
}
} // namespace processor
