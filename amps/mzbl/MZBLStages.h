#pragma once

#include "amps/common/PipelinedChain.h"
#include "amps/common/PowerAmpStage.h"
#include "amps/common/PreampStage.h"
#include "amps/common/TubeTableHandover.h"
#include "amps/mzbl/MZBLFilterStages.h"
#include "dsp/filters/OnePoleFilters.h"
#include "dsp/tubes/Tube2TableReaderPCA.h"
#include "dsp/tubes/Tube2TableReaderPCA_VinVc.h"

#include <tuple>

namespace amps
{
/** The MZBL preamp of either channel: three triodes with the two gain stages between the first
    three, a 10 Hz coupling high-pass, a fourth triode read on (Vin, Vc), then the four-knob tone
    stack whose fourth knob is the master. The channels differ in the input scale, their tube
    tables and their tone stack. The concrete preamp names the four readers' tube tables. */
template <typename Derived, typename ToneStack>
class MZBLPreamp : public PreampStage<Derived>
{
public:
    static constexpr bool hasMasterKnob = true;
    static constexpr float preampHighpassHz = 10.0f;

    auto members() noexcept
    {
        return std::tie (tubeReader1, tubeReader2, tubeReader3, vinVcReader, gainStage1, gainStage2, preampHighpass, toneStack);
    }

    void setFixedCutoffs() noexcept { preampHighpass.setCutoff (preampHighpassHz); }

    auto gainStages() noexcept { return std::tie (gainStage1, gainStage2); }

    /** Step k of the chain on one frame: the input scale and `tubeReader1`, `gainStage1`,
        `tubeReader2`, `gainStage2`, `tubeReader3`, `preampHighpass`, `vinVcReader`,
        `toneStack`. */
    template <int k>
    [[gnu::always_inline]] void chainStep (double& x) noexcept
    {
        if constexpr (k == 0)
        {
            if constexpr (Derived::hasInputScale)
                x *= Derived::inputScale;
            tubeReader1.processSample (x);
        }
        else if constexpr (k == 1)
            gainStage1.processSample (x);
        else if constexpr (k == 2)
            tubeReader2.processSample (x);
        else if constexpr (k == 3)
            gainStage2.processSample (x);
        else if constexpr (k == 4)
            tubeReader3.processSample (x);
        else if constexpr (k == 5)
            preampHighpass.processSample (x);
        else if constexpr (k == 6)
            vinVcReader.processSample (x);
        else
            toneStack.processSample (x);
    }

    template <int k>
    [[gnu::always_inline]] void chainStepStereo (double& left, double& right) noexcept
    {
        if constexpr (k == 0)
        {
            if constexpr (Derived::hasInputScale)
            {
                left *= Derived::inputScale;
                right *= Derived::inputScale;
            }
            tubeReader1.processSampleStereo (left, right);
        }
        else if constexpr (k == 1)
            gainStage1.processSampleStereo (left, right);
        else if constexpr (k == 2)
            tubeReader2.processSampleStereo (left, right);
        else if constexpr (k == 3)
            gainStage2.processSampleStereo (left, right);
        else if constexpr (k == 4)
            tubeReader3.processSampleStereo (left, right);
        else if constexpr (k == 5)
            preampHighpass.processSampleStereo (left, right);
        else if constexpr (k == 6)
            vinVcReader.processSampleStereo (left, right);
        else
            toneStack.processSampleStereo (left, right);
    }

    using ChainSteps = std::make_integer_sequence<int, 8>;
    static constexpr int chainLag = 8; // a frame leaves the last step 8 iterations after it entered

    void processChain (double& x) noexcept
    {
        chainStep<0> (x);
        chainStep<1> (x);
        chainStep<2> (x);
        chainStep<3> (x);
        chainStep<4> (x);
        chainStep<5> (x);
        chainStep<6> (x);
        chainStep<7> (x);
    }

    void processChainStereo (double& left, double& right) noexcept
    {
        chainStepStereo<0> (left, right);
        chainStepStereo<1> (left, right);
        chainStepStereo<2> (left, right);
        chainStepStereo<3> (left, right);
        chainStepStereo<4> (left, right);
        chainStepStereo<5> (left, right);
        chainStepStereo<6> (left, right);
        chainStepStereo<7> (left, right);
    }

    /** The chain has no feedback: a chunk runs as a pipeline, the same operations per step. */
    void processChainBlock (double* __restrict frames, int numFrames) noexcept
    {
        runPipelined (*this, frames, numFrames, ChainSteps {});
    }

    void processChainBlockStereo (double* __restrict left, double* __restrict right, int numFrames) noexcept
    {
        runPipelinedStereo (*this, left, right, numFrames, ChainSteps {});
    }

    template <typename Extra>
    void processChainBlockAlongside (double* __restrict frames, int numFrames, Extra&& extra, int extraCount) noexcept
    {
        runPipelinedAlongside (*this, frames, numFrames, ChainSteps {}, extra, extraCount);
    }

    template <typename Extra>
    void processChainBlockStereoAlongside (double* __restrict left, double* __restrict right, int numFrames, Extra&& extra,
                                           int extraCount) noexcept
    {
        runPipelinedStereoAlongside (*this, left, right, numFrames, ChainSteps {}, extra, extraCount);
    }

    dsp::Tube2TableReaderPCA tubeReader1;
    dsp::Tube2TableReaderPCA tubeReader2;
    dsp::Tube2TableReaderPCA tubeReader3;
    dsp::Tube2TableReaderPCA_VinVc vinVcReader;
    mzbl::GainStage1 gainStage1;
    mzbl::GainStage2 gainStage2;
    dsp::OnePoleHighpass preampHighpass;
    ToneStack toneStack;

protected:
    /** [control thread, while the model is built] The four triodes' tables, then the end of the
        construction. */
    void finishConstructionWith (const tubetables::TwoAxisLayout& table1, const tubetables::TwoAxisLayout& table2,
                                 const tubetables::TwoAxisLayout& table3, const tubetables::TwoAxisLayout& table4)
    {
        handTable (tubeReader1, table1);
        handTable (tubeReader2, table2);
        handTable (tubeReader3, table3);
        handTable (vinVcReader, table4);
        this->finishConstruction();
    }
};

class MZBLCh1Preamp final : public MZBLPreamp<MZBLCh1Preamp, mzbl::Ch1ToneStackStage>
{
public:
    /** The four-triode channel runs hot enough: full scale swings the first grid by 0.25 V. */
    static constexpr bool hasInputScale = true;
    static constexpr double inputScale = 0.25;

    MZBLCh1Preamp()
    {
        finishConstructionWith (tubetables::mzblCh1Preamp1, tubetables::mzblCh1Preamp2, tubetables::mzblCh1Preamp3,
                                tubetables::mzblCh1Preamp4);
    }
};

class MZBLCh2Preamp final : public MZBLPreamp<MZBLCh2Preamp, mzbl::Ch2ToneStackStage>
{
public:
    /** No input scaling: full scale swings the first grid by 1 V. */
    static constexpr bool hasInputScale = false;

    MZBLCh2Preamp()
    {
        finishConstructionWith (tubetables::mzblCh2Preamp1, tubetables::mzblCh2Preamp2, tubetables::mzblCh2Preamp3,
                                tubetables::mzblCh2Preamp4);
    }
};

namespace mzbl
{
    /** Channel 1 power amp: negative feedback, with a fixed 10.6 Hz coupling high-pass between
        the power-stage reader and the power tube. */
    inline constexpr PowerAmpParts ch1PowerAmpParts { 0.0031f, &tubetables::mzblCh1PowerStage,
                                                      &tubetables::mzblCh1PowerTube, 10.6f };
    /** Channel 2 power amp: negative feedback, with the master volume (on the MZBL's master law)
        in front of the power tube. */
    inline constexpr PowerAmpParts ch2PowerAmpParts { 0.0039f, &tubetables::mzblCh2PowerStage,
                                                      &tubetables::mzblCh2PowerTube };
} // namespace mzbl

using MZBLCh1PowerAmp = ModelPowerAmp<mzbl::ch1PowerAmpParts, dsp::OnePoleHighpass, PowerAmpDesign::feedback>;
using MZBLCh2PowerAmp = ModelPowerAmp<mzbl::ch2PowerAmpParts, mzbl::MasterStage, PowerAmpDesign::feedback>;
} // namespace amps
