#pragma once

#include "amps/common/PowerAmpStage.h"
#include "amps/common/PreampStage.h"
#include "amps/mzsq/MZSQFilterStages.h"
#include "dsp/tubes/Tube2TableReaderPCA.h"

#include <tuple>

namespace amps
{
/** The MZSQ preamp of either channel: three triodes with the two gain stages between them (one
    knob drives both), then the four-knob tone stack whose fourth knob is the master. The channels
    differ in the input scale, their tube tables and their tone stack. The model hands the tube
    tables to the three readers. */
template <typename Derived, typename ToneStack>
class MZSQPreamp : public PreampStage<Derived>
{
public:
    static constexpr bool hasMasterKnob = true;

    auto members() noexcept
    {
        return std::tie (tubeReader1, tubeReader2, tubeReader3, gainStage1, gainStage2, toneStack);
    }

    void sendGain (float v)
    {
        gainStage1.setValue (v);
        gainStage2.setValue (v);
    }
    void sendLow (float v) { toneStack.setLow (v); }
    void sendMid (float v) { toneStack.setMid (v); }
    void sendHigh (float v) { toneStack.setHigh (v); }
    void sendMaster (float v) { toneStack.setMaster (v); }
    void updateGainStages()
    {
        gainStage1.update();
        gainStage2.update();
    }
    void updateToneStackStages() { toneStack.update(); }

    void processChain (double& x) noexcept
    {
        x *= Derived::inputScale;
        tubeReader1.processSample (x);
        gainStage1.processSample (x);
        tubeReader2.processSample (x);
        gainStage2.processSample (x);
        tubeReader3.processSample (x);
        toneStack.processSample (x);
    }

    void processChainStereo (double& left, double& right) noexcept
    {
        left *= Derived::inputScale;
        right *= Derived::inputScale;
        tubeReader1.processSampleStereo (left, right);
        gainStage1.processSampleStereo (left, right);
        tubeReader2.processSampleStereo (left, right);
        gainStage2.processSampleStereo (left, right);
        tubeReader3.processSampleStereo (left, right);
        toneStack.processSampleStereo (left, right);
    }

    dsp::Tube2TableReaderPCA tubeReader1;
    dsp::Tube2TableReaderPCA tubeReader2;
    dsp::Tube2TableReaderPCA tubeReader3;
    mzsq::GainStage1 gainStage1;
    mzsq::GainStage2 gainStage2;
    ToneStack toneStack;
};

class MZSQCh1Preamp final : public MZSQPreamp<MZSQCh1Preamp, mzsq::Ch1ToneStackStage>
{
public:
    /** Full scale at the input swings the first grid by 2 V. */
    static constexpr double inputScale = 2.0;

    MZSQCh1Preamp() { finishConstruction(); }
};

class MZSQCh2Preamp final : public MZSQPreamp<MZSQCh2Preamp, mzsq::Ch2ToneStackStage>
{
public:
    /** The hotter channel: full scale swings the first grid by 4 V. */
    static constexpr double inputScale = 4.0;

    MZSQCh2Preamp() { finishConstruction(); }
};

/** Channel 1 power amp: negative feedback around the power stage, with a fixed 7.2 Hz coupling
    high-pass between the power-stage reader and the power tube. The output scale brings the
    transformer's output back to the level of the rest of the chain. */
class MZSQCh1PowerAmp final : public PowerAmpStage<MZSQCh1PowerAmp, dsp::OnePoleHighpass, PowerAmpDesign::feedback>
{
public:
    static constexpr float innerHighpassHz = 7.2f;
    static constexpr float outputScale = 0.0021f;
};

/** Channel 2 power amp: negative feedback, with the master volume in front of the power tube. */
class MZSQCh2PowerAmp final : public PowerAmpStage<MZSQCh2PowerAmp, mzsq::MasterStage, PowerAmpDesign::feedback>
{
public:
    static constexpr float outputScale = 0.002f;
};
} // namespace amps
