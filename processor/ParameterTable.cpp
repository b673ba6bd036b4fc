/*
 * Holds the fixed table of host parameters and turns its rows into JUCE parameter objects. Three
 * constexpr helpers build the rows, one helper per kind, so the table is complete at compile time
 * and can be handed out by reference at once. createParameter branches on a row's kind and asks
 * choiceNames for the texts of a choice. Rows must stay in the order of param::Index, because no
 * check here ties a row to its enumerator.
 */
#include "processor/ParameterTable.h"

namespace processor
{
namespace
{
    // A text's place in its list is the choice index, so inserting or reordering entries changes
    // what an existing index means. Appending one also moves the normalised positions: index 1 of
    // four entries sits at 1/3, of five at 1/4.
    constexpr const char* inputChoices[] = { "Input L", "Input R", "Sum L+R", "Stereo" };
    constexpr const char* oversamplingChoices[] = { "1 x", "2 x", "4 x", "8 x" };
    constexpr const char* ampTypeChoices[] = { "A", "B", "C" };
    constexpr const char* ampChannelChoices[] = { "1", "2" };
    // Shared by cabTypeA and cabTypeB, so an edit here changes both sides.
    constexpr const char* cabinetChoices[] = { "Cinder Cube (1 x 8)", "Single Tundra (1 x 12)",
                                               "Dual Tundra (2 x 12)", "Metal Tundra (2 x 12)",
                                               "Heavy Duty (4 x 12)" };
    constexpr const char* microphoneChoices[] = { "Dynamic 57", "Dynamic 421", "Dynamic 441",
                                                  "Condenser 103", "Condenser 414", "Ribbon 121",
                                                  "Ribbon 353" };

    // Deduces n from the array, so the count cannot drift from the list. The row keeps only a
    // pointer, so the list must have static storage.
    template <std::size_t n>
    constexpr ParameterSpec choice (const char* identifier, const char* name, int defaultIndex,
                                    const char* const (&list)[n])
    {
        // The index travels as a float because one defaultValue field serves all kinds. Small
        // whole numbers are exact in float: 4 for cabTypeB becomes 4.0f and is cast back to 4 in
        // createParameter.
        return { identifier, name, ParameterKind::Choice, (float) defaultIndex, list, (int) n };
    }

    constexpr ParameterSpec onOff (const char* identifier, const char* name, bool on)
    {
        // The null list goes with a count of 0, which keeps choiceNames from reading it.
        return { identifier, name, ParameterKind::Switch, on ? 1.0f : 0.0f, nullptr, 0 };
    }

    constexpr ParameterSpec level (const char* identifier, const char* name, float defaultValue)
    {
        // The default must lie within 0..1, the range createParameter gives to float parameters.
        return { identifier, name, ParameterKind::Float, defaultValue, nullptr, 0 };
    }

    // The identifiers count in tens from "BVsl_000000"; the number 410 was never given out, so the
    // last three parameters carry 10 x (index + 1).
    constexpr std::array<ParameterSpec, numParameters> specs { {
        onOff ("BVsl_000000", "onBypass", true),
        choice ("BVsl_000010", "inputChannel", 0, inputChoices),
        level ("BVsl_000020", "inputVolume", 0.5f),
        onOff ("BVsl_000030", "gateOn", false),
        level ("BVsl_000040", "gateThr", 0.188f),
        level ("BVsl_000050", "gateAtt", 0.1f),
        level ("BVsl_000060", "gateDec", 0.1f),
        choice ("BVsl_000070", "oversampling", 0, oversamplingChoices),
        onOff ("BVsl_000080", "ampOn", true),
        choice ("BVsl_000090", "ampType", 2, ampTypeChoices),
        choice ("BVsl_000100", "ampChannel", 1, ampChannelChoices),
        level ("BVsl_000110", "ampGain", 0.76f),
        level ("BVsl_000120", "ampLow", 0.836f),
        level ("BVsl_000130", "ampMid", 0.632f),
        level ("BVsl_000140", "ampHigh", 0.72f),
        level ("BVsl_000150", "ampMaster", 0.748f),
        level ("BVsl_000160", "ampBias", 0.468f),
        level ("BVsl_000170", "ampSag", 0.0f),
        onOff ("BVsl_000180", "stereoCabIrOn", true),
        onOff ("BVsl_000190", "cabOnA", true),
        choice ("BVsl_000200", "cabTypeA", 2, cabinetChoices),
        choice ("BVsl_000210", "micTypeA", 0, microphoneChoices),
        onOff ("BVsl_000220", "micPhaseOnA", false),
        onOff ("BVsl_000230", "micAngledOnA", false),
        level ("BVsl_000240", "micAxisA", 0.65909f),
        level ("BVsl_000250", "micDistanceA", 0.0f),
        level ("BVsl_000260", "micPanningA", 0.45192f),
        level ("BVsl_000270", "micVolumeA", 0.5f),
        onOff ("BVsl_000280", "cabOnB", true),
        choice ("BVsl_000290", "cabTypeB", 4, cabinetChoices),
        choice ("BVsl_000300", "micTypeB", 1, microphoneChoices),
        onOff ("BVsl_000310", "micPhaseOnB", false),
        onOff ("BVsl_000320", "micAngledOnB", true),
        level ("BVsl_000330", "micAxisB", 0.5534f),
        level ("BVsl_000340", "micDistanceB", 0.0f),
        level ("BVsl_000350", "micPanningB", 0.50962f),
        level ("BVsl_000360", "micVolumeB", 0.5f),
        level ("BVsl_000370", "micMixAB", 0.5f),
        onOff ("BVsl_000380", "autoIrResampleOn", false),
        onOff ("BVsl_000390", "outputFilterOn", false),
        level ("BVsl_000400", "outputHighpass", 0.0f),
        level ("BVsl_000420", "outputLowpass", 1.0f),
        level ("BVsl_000430", "outputVolume", 0.152f),
        onOff ("BVsl_000440", "limiterOn", false),
    } };
} // namespace

const std::array<ParameterSpec, numParameters>& parameterSpecs() noexcept
{
    // The table has static storage and is constant, so the reference stays valid for the life of
    // the program.
    return specs;
}

juce::StringArray choiceNames (const ParameterSpec& spec)
{
    juce::StringArray names;
    // Switches and floats have numChoices 0, so the loop body never runs and their null choices
    // pointer is not read.
    for (int i = 0; i < spec.numChoices; ++i)
        names.add (spec.choices[i]);
    return names;
}

std::unique_ptr<juce::RangedAudioParameter> createParameter (const ParameterSpec& spec)
{
    const juce::ParameterID id { spec.identifier, 1 };

    switch (spec.kind)
    {
        case ParameterKind::Switch:
            // Turns the stored 0 or 1 back into a bool; the threshold lies midway, so no exact
            // float comparison is needed.
            return std::make_unique<juce::AudioParameterBool> (id, spec.name, spec.defaultValue >= 0.5f,
                                                               juce::AudioParameterBoolAttributes());
        case ParameterKind::Choice:
            return std::make_unique<juce::AudioParameterChoice> (id, spec.name, choiceNames (spec),
                                                                 (int) spec.defaultValue,
                                                                 juce::AudioParameterChoiceAttributes());
        // Leaves the switch for the shared return below, which gives the function a result on
        // every path. Without a default label, compilers can warn when a new kind is not handled.
        case ParameterKind::Float:
            break;
    }

    // Matches the five decimals that formatValueText writes, so a snapped value survives the trip
    // through text: 0.65909 is step 65909 and is written as "0.65909".
    constexpr float stepSize = 0.00001f;
    return std::make_unique<juce::AudioParameterFloat> (
        id, spec.name, juce::NormalisableRange<float> (0.0f, 1.0f, stepSize, 1.0f, false), spec.defaultValue,
        juce::AudioParameterFloatAttributes().withCategory (juce::AudioProcessorParameter::genericParameter));
}
} // namespace processor
