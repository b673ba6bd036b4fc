#pragma once

#include "amps/common/PowerAmpStage.h"
#include "amps/common/PreampStage.h"
#include "amps/mzk60/MZK60FilterStages.h"
#include "dsp/tubes/Tube1TableReader.h"
#include "dsp/tubes/Tube2TableReaderPCA.h"

#include <tuple>

namespace amps
{
/** The MZK60 preamp of either channel: input scale 4, first tube, gain stage, second tube, the
    three-knob tone stack. The channels differ in the first tube's reader (one axis in channel 1,
    the (Vin, Vc) two-axis reader in channel 2) and in their gain and tone-stack networks. The
    model hands the tube tables to `tubeReader1` and `tubeReader2`. */
template <typename Derived, typename FirstTube, typename GainStage, typename ToneStack>
class MZK60Preamp : public PreampStage<Derived>
{
public:
    static constexpr bool hasMasterKnob = false;
    /** The guitar's level at the first grid: a full-scale input swings the grid by 4 V. */
    static constexpr double inputScale = 4.0;

    auto members() noexcept { return std::tie (tubeReader1, tubeReader2, gainStage, toneStack); }

    void sendGain (float v) { gainStage.setValue (v); }
    void sendLow (float v) { toneStack.setLow (v); }
    void sendMid (float v) { toneStack.setMid (v); }
    void sendHigh (float v) { toneStack.setHigh (v); }
    void updateGainStages() { gainStage.update(); }
    void updateToneStackStages() { toneStack.update(); }

    void processChain (double& x) noexcept
    {
        x *= inputScale;
        tubeReader1.processSample (x);
        gainStage.processSample (x);
        tubeReader2.processSample (x);
        toneStack.processSample (x);
    }

    void processChainStereo (double& left, double& right) noexcept
    {
        left *= inputScale;
        right *= inputScale;
        tubeReader1.processSampleStereo (left, right);
        gainStage.processSampleStereo (left, right);
        tubeReader2.processSampleStereo (left, right);
        toneStack.processSampleStereo (left, right);
    }

    FirstTube tubeReader1;
    dsp::Tube2TableReaderPCA tubeReader2;
    GainStage gainStage;
    ToneStack toneStack;
};

class MZK60Ch1Preamp final
    : public MZK60Preamp<MZK60Ch1Preamp, dsp::Tube1TableReader, MZK60Ch1GainStage, MZK60Ch1ToneStackStage>
{
public:
    MZK60Ch1Preamp() { finishConstruction(); }
};

class MZK60Ch2Preamp final
    : public MZK60Preamp<MZK60Ch2Preamp, dsp::Tube2TableReaderPCA, MZK60Ch2GainStage, MZK60Ch2ToneStackStage>
{
public:
    MZK60Ch2Preamp() { finishConstruction(); }
};

/** The MZK60 power amps, plain design with a master stage in front of the power tube; they
    differ in their power-stage tables and in the output scale that brings the transformer's
    output to the level of the rest of the chain. */
class MZK60Ch1PowerAmp final : public PowerAmpStage<MZK60Ch1PowerAmp, MZK60MasterStage, PowerAmpDesign::plain>
{
public:
    static constexpr float outputScale = 0.0027f;
};

class MZK60Ch2PowerAmp final : public PowerAmpStage<MZK60Ch2PowerAmp, MZK60MasterStage, PowerAmpDesign::plain>
{
public:
    static constexpr float outputScale = 0.0031f;
};
} // namespace amps
