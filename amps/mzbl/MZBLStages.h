#pragma once

#include "amps/common/PowerAmpStage.h"
#include "amps/common/PreampStage.h"
#include "amps/mzbl/MZBLFilterStages.h"
#include "dsp/filters/OnePoleFilters.h"
#include "dsp/tubes/Tube2TableReaderPCA.h"
#include "dsp/tubes/Tube2TableReaderPCA_VinVc.h"

namespace amps
{
/** The MZBL preamp of either channel: three triodes with the two gain stages between the first
    three, a 10 Hz coupling high-pass, a fourth triode read on (Vin, Vc), then the four-knob tone
    stack whose fourth knob is the master. The channels differ in the input scale, their tube
    tables and their tone stack. The model hands the tube tables to the four readers. */
template <typename Derived, typename ToneStack>
class MZBLPreamp : public PreampStage<Derived>
{
public:
    static constexpr bool hasMasterKnob = true;
    static constexpr float preampHighpassHz = 10.0f;

    template <typename Fn>
    void forEachMember (Fn&& fn)
    {
        fn (tubeReader1);
        fn (tubeReader2);
        fn (tubeReader3);
        fn (vinVcReader);
        fn (gainStage1);
        fn (gainStage2);
        fn (preampHighpass);
        fn (toneStack);
    }
    template <typename Fn>
    void forEachFilterMember (Fn&& fn)
    {
        fn (gainStage1);
        fn (gainStage2);
        fn (preampHighpass);
        fn (toneStack);
    }
    template <typename Fn>
    void forEachFactorMember (Fn&& fn)
    {
        fn (tubeReader1);
        fn (tubeReader2);
        fn (tubeReader3);
        fn (vinVcReader);
    }
    template <typename Fn>
    void forEachRampMember (Fn&& fn)
    {
        fn (gainStage1);
        fn (gainStage2);
        fn (toneStack);
    }

    void updateMembers()
    {
        gainStage1.update();
        gainStage2.update();
        preampHighpass.setCutoff (preampHighpassHz);
        preampHighpass.update();
        toneStack.update();
        tubeReader1.update();
        tubeReader2.update();
        tubeReader3.update();
        vinVcReader.update();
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
        if constexpr (Derived::hasInputScale)
            x *= Derived::inputScale;
        tubeReader1.processSample (x);
        gainStage1.processSample (x);
        tubeReader2.processSample (x);
        gainStage2.processSample (x);
        tubeReader3.processSample (x);
        preampHighpass.processSample (x);
        vinVcReader.processSample (x);
        toneStack.processSample (x);
    }

    void processChainStereo (double& left, double& right) noexcept
    {
        if constexpr (Derived::hasInputScale)
        {
            left *= Derived::inputScale;
            right *= Derived::inputScale;
        }
        tubeReader1.processSampleStereo (left, right);
        gainStage1.processSampleStereo (left, right);
        tubeReader2.processSampleStereo (left, right);
        gainStage2.processSampleStereo (left, right);
        tubeReader3.processSampleStereo (left, right);
        preampHighpass.processSampleStereo (left, right);
        vinVcReader.processSampleStereo (left, right);
        toneStack.processSampleStereo (left, right);
    }

    dsp::Tube2TableReaderPCA tubeReader1;
    dsp::Tube2TableReaderPCA tubeReader2;
    dsp::Tube2TableReaderPCA tubeReader3;
    dsp::Tube2TableReaderPCA_VinVc vinVcReader;
    MZBLGainStage1 gainStage1;
    MZBLGainStage2 gainStage2;
    dsp::OnePoleHighpass preampHighpass;
    ToneStack toneStack;
};

class MZBLCh1Preamp final : public MZBLPreamp<MZBLCh1Preamp, MZBLCh1ToneStackStage>
{
public:
    /** The four-triode channel runs hot enough: full scale swings the first grid by 0.25 V. */
    static constexpr bool hasInputScale = true;
    static constexpr double inputScale = 0.25;

    MZBLCh1Preamp() { finishConstruction(); }
};

class MZBLCh2Preamp final : public MZBLPreamp<MZBLCh2Preamp, MZBLCh2ToneStackStage>
{
public:
    /** No input scaling: full scale swings the first grid by 1 V. */
    static constexpr bool hasInputScale = false;

    MZBLCh2Preamp() { finishConstruction(); }
};

/** Channel 1 power amp: negative feedback, with a fixed 10.6 Hz coupling high-pass between the
    power-stage reader and the power tube. */
class MZBLCh1PowerAmp final : public PowerAmpStage<MZBLCh1PowerAmp, dsp::OnePoleHighpass, PowerAmpDesign::feedback>
{
public:
    static constexpr float innerHighpassHz = 10.6f;
    static constexpr float outputScale = 0.0031f;
};

/** Channel 2 power amp: negative feedback, with the master volume in front of the power tube. */
class MZBLCh2PowerAmp final : public PowerAmpStage<MZBLCh2PowerAmp, MZBLMasterStage, PowerAmpDesign::feedback>
{
public:
    static constexpr float outputScale = 0.0039f;
};
} // namespace amps
