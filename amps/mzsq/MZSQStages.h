#pragma once

#include "amps/common/PowerAmpStage.h"
#include "amps/common/PreampStage.h"
#include "amps/common/TubeTableHandover.h"
#include "amps/mzsq/MZSQFilterStages.h"
#include "dsp/tubes/Tube2TableReaderPCA.h"

#include <tuple>

namespace amps
{
/** The MZSQ preamp of either channel: three triodes with the two gain stages between them (one
    knob drives both), then the four-knob tone stack whose fourth knob is the master. The channels
    differ in the input scale, their tube tables and their tone stack. The concrete preamp
    names the three readers' tube tables. */
template <typename Derived, typename ToneStack>
class MZSQPreamp : public PreampStage<Derived>
{
public:
    static constexpr bool hasMasterKnob = true;

    auto members() noexcept
    {
        return std::tie (tubeReader1, tubeReader2, tubeReader3, gainStage1, gainStage2, toneStack);
    }

    auto gainStages() noexcept { return std::tie (gainStage1, gainStage2); }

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

protected:
    /** [control thread, while the model is built] The three triodes' tables, then the end of the
        construction. */
    void finishConstructionWith (const tubetables::TwoAxisLayout& table1, const tubetables::TwoAxisLayout& table2,
                                 const tubetables::TwoAxisLayout& table3)
    {
        handTable (tubeReader1, table1);
        handTable (tubeReader2, table2);
        handTable (tubeReader3, table3);
        this->finishConstruction();
    }
};

class MZSQCh1Preamp final : public MZSQPreamp<MZSQCh1Preamp, mzsq::Ch1ToneStackStage>
{
public:
    /** Full scale at the input swings the first grid by 2 V. */
    static constexpr double inputScale = 2.0;

    MZSQCh1Preamp()
    {
        finishConstructionWith (tubetables::mzsqCh1Preamp1, tubetables::mzsqCh1Preamp2, tubetables::mzsqCh1Preamp3);
    }
};

class MZSQCh2Preamp final : public MZSQPreamp<MZSQCh2Preamp, mzsq::Ch2ToneStackStage>
{
public:
    /** The hotter channel: full scale swings the first grid by 4 V. */
    static constexpr double inputScale = 4.0;

    MZSQCh2Preamp()
    {
        finishConstructionWith (tubetables::mzsqCh2Preamp1, tubetables::mzsqCh2Preamp2, tubetables::mzsqCh2Preamp3);
    }
};

namespace mzsq
{
    /** Channel 1 power amp: negative feedback around the power stage, with a fixed 7.2 Hz
        coupling high-pass between the power-stage reader and the power tube. The output scale
        brings the transformer's output back to the level of the rest of the chain. */
    inline constexpr PowerAmpParts ch1PowerAmpParts { 0.0021f, &tubetables::mzsqCh1PowerStage,
                                                      &tubetables::mzsqCh1PowerTube, 7.2f };
    /** Channel 2 power amp: negative feedback, with the master volume in front of the power tube. */
    inline constexpr PowerAmpParts ch2PowerAmpParts { 0.002f, &tubetables::mzsqCh2PowerStage, &tubetables::mzsqCh2PowerTube };
} // namespace mzsq

using MZSQCh1PowerAmp = ModelPowerAmp<mzsq::ch1PowerAmpParts, dsp::OnePoleHighpass, PowerAmpDesign::feedback>;
using MZSQCh2PowerAmp = ModelPowerAmp<mzsq::ch2PowerAmpParts, mzsq::MasterStage, PowerAmpDesign::feedback>;
} // namespace amps
