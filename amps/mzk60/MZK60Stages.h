#pragma once

#include "amps/common/PowerAmpStage.h"
#include "amps/common/PreampStage.h"
#include "amps/common/TubeTableHandover.h"
#include "amps/mzk60/MZK60FilterStages.h"
#include "dsp/tubes/Tube1TableReader.h"
#include "dsp/tubes/Tube2TableReaderPCA.h"

#include <tuple>

namespace amps
{
/** The MZK60 preamp of either channel: input scale 4, first tube, gain stage, second tube, the
    three-knob tone stack. The channels differ in the first tube's reader (one axis in channel 1,
    the (Vin, Vc) two-axis reader in channel 2) and in their gain and tone-stack networks. The
    concrete preamp names the tube tables of `tubeReader1` and `tubeReader2`. */
template <typename Derived, typename FirstTube, typename GainStage, typename ToneStack>
class MZK60Preamp : public PreampStage<Derived>
{
public:
    static constexpr bool hasMasterKnob = false;
    /** The guitar's level at the first grid: a full-scale input swings the grid by 4 V. */
    static constexpr double inputScale = 4.0;

    auto members() noexcept { return std::tie (tubeReader1, tubeReader2, gainStage, toneStack); }

    auto gainStages() noexcept { return std::tie (gainStage); }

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

protected:
    /** [control thread, while the model is built] The two tubes' tables, then the end of the
        construction. */
    template <typename FirstTable>
    void finishConstructionWith (const FirstTable& table1, const tubetables::TwoAxisLayout& table2)
    {
        handTable (tubeReader1, table1);
        handTable (tubeReader2, table2);
        this->finishConstruction();
    }
};

class MZK60Ch1Preamp final
    : public MZK60Preamp<MZK60Ch1Preamp, dsp::Tube1TableReader, MZK60Ch1GainStage, MZK60Ch1ToneStackStage>
{
public:
    MZK60Ch1Preamp() { finishConstructionWith (tubetables::mzk60Ch1PreampTube1, tubetables::mzk60Ch1PreampTube2); }
};

class MZK60Ch2Preamp final
    : public MZK60Preamp<MZK60Ch2Preamp, dsp::Tube2TableReaderPCA, MZK60Ch2GainStage, MZK60Ch2ToneStackStage>
{
public:
    MZK60Ch2Preamp() { finishConstructionWith (tubetables::mzk60Ch2PreampTube1, tubetables::mzk60Ch2PreampTube2); }
};

namespace mzk60
{
    /** The power amps, plain design with the master stage in front of the power tube. They differ
        in their power-stage tables and in the output scale that brings the transformer's output
        to the level of the rest of the chain; one power-tube table serves both. */
    inline constexpr PowerAmpParts ch1PowerAmpParts { 0.0027f, &tubetables::mzk60Ch1PowerStage, &tubetables::mzk60PowerTube };
    inline constexpr PowerAmpParts ch2PowerAmpParts { 0.0031f, &tubetables::mzk60Ch2PowerStage, &tubetables::mzk60PowerTube };
} // namespace mzk60

using MZK60Ch1PowerAmp = ModelPowerAmp<mzk60::ch1PowerAmpParts, MZK60MasterStage, PowerAmpDesign::plain>;
using MZK60Ch2PowerAmp = ModelPowerAmp<mzk60::ch2PowerAmpParts, MZK60MasterStage, PowerAmpDesign::plain>;
} // namespace amps
