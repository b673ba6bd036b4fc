#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>

namespace processor
{
constexpr int numParameters = 44;
constexpr int numTextParameters = 1;

enum class ParameterKind
{
    Switch,
    Choice,
    Float
};

/** One host parameter as the processor publishes it. `defaultValue` is the switch state (0 or 1),
    the default choice index, or the plain float default. */
struct ParameterSpec
{
    const char* identifier; // the host's key, stored in every host project: never change one
    const char* name;       // the patch XML and lock-list key
    ParameterKind kind;
    float defaultValue;
    const char* const* choices;
    int numChoices;
};

/** Table order is parameter index order. */
namespace param
{
    enum Index : int
    {
        onBypass,
        inputChannel,
        inputVolume,
        gateOn,
        gateThr,
        gateAtt,
        gateDec,
        oversampling,
        ampOn,
        ampType,
        ampChannel,
        ampGain,
        ampLow,
        ampMid,
        ampHigh,
        ampMaster,
        ampBias,
        ampSag,
        stereoCabIrOn,
        cabOnA,
        cabTypeA,
        micTypeA,
        micPhaseOnA,
        micAngledOnA,
        micAxisA,
        micDistanceA,
        micPanningA,
        micVolumeA,
        cabOnB,
        cabTypeB,
        micTypeB,
        micPhaseOnB,
        micAngledOnB,
        micAxisB,
        micDistanceB,
        micPanningB,
        micVolumeB,
        micMixAB,
        autoIrResampleOn,
        outputFilterOn,
        outputHighpass,
        outputLowpass,
        outputVolume,
        limiterOn
    };
} // namespace param

const std::array<ParameterSpec, numParameters>& parameterSpecs() noexcept;

/** The choice texts of a choice parameter; empty for the other kinds. */
juce::StringArray choiceNames (const ParameterSpec& spec);

/** A new JUCE parameter object for one table row: version-1 ParameterID, empty label, the
    framework's default texts. Floats run 0..1 linearly in steps of 0.00001, so the plain and the
    normalised value are the same number. */
std::unique_ptr<juce::RangedAudioParameter> createParameter (const ParameterSpec& spec);

/** The text parameter (index 0): the user impulse-response path, kept only inside the state. */
constexpr const char* irPathTextName = "irPathText";
} // namespace processor
