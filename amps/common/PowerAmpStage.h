#pragma once

#include "amps/common/ChannelStage.h"
#include "amps/common/TubeTableHandover.h"
#include "dsp/filters/OnePoleFilters.h"
#include "dsp/transformer/TransformerSS.h"
#include "dsp/tubes/Tube2TableReaderPCA_VinVc.h"
#include "dsp/tubes/TubePP1SagBias.h"

#include <tuple>
#include <type_traits>

namespace amps
{
/** Plain: an input high-pass in front of the power stage. Feedback: a fraction of the output,
    high-passed, is subtracted from the input (negative feedback around the whole stage). */
enum class PowerAmpDesign
{
    plain,
    feedback
};

namespace detail
{
    /** The member between the power-stage reader and the power tube: a master stage (a filter
        section that takes "Master"), or a fixed inner high-pass. */
    template <typename Middle>
    struct PowerAmpMiddle
    {
        static constexpr bool isMasterStage = true;
        Middle masterStage;
        Middle& middle() noexcept { return masterStage; }
    };

    template <>
    struct PowerAmpMiddle<dsp::OnePoleHighpass>
    {
        static constexpr bool isMasterStage = false;
        dsp::OnePoleHighpass innerHighpass;
        dsp::OnePoleHighpass& middle() noexcept { return innerHighpass; }
    };

    template <PowerAmpDesign design>
    struct PowerAmpFront
    {
        static constexpr float frontCutoffHz = 33.86f;
        dsp::OnePoleHighpass inputHighpass;
        dsp::OnePoleHighpass& front() noexcept { return inputHighpass; }
    };

    template <>
    struct PowerAmpFront<PowerAmpDesign::feedback>
    {
        static constexpr float frontCutoffHz = 3.38f;
        dsp::OnePoleHighpass feedbackHighpass;
        dsp::OnePoleHighpass& front() noexcept { return feedbackHighpass; }
        double feedbackLeft = 0.0; // the previous frame's 2.1e-4 x, per audio channel
        double feedbackRight = 0.0;
    };
} // namespace detail

/** The power-amp channel stage shared by all models: power-stage reader (Vin, Vc), master stage
    or inner high-pass, push-pull power tube with sag and bias, output transformer, output
    high-pass, in the plain or the feedback design.

    The concrete power amp derives as `final` and gives `outputScale` (float) and, with an inner
    high-pass, `innerHighpassHz`; it names its two tube tables to the constructor. */
template <typename Derived, typename Middle, PowerAmpDesign design>
class PowerAmpStage : public ChannelStage<Derived>,
                      public detail::PowerAmpFront<design>,
                      public detail::PowerAmpMiddle<Middle>
{
    using Front = detail::PowerAmpFront<design>;
    using MiddleMember = detail::PowerAmpMiddle<Middle>;

public:
    static constexpr bool hasOutputScale = true;
    static constexpr bool hasMasterStage = MiddleMember::isMasterStage;
    static constexpr bool hasFeedback = design == PowerAmpDesign::feedback;
    static constexpr double transformerGain = 2.31739506256;
    static constexpr double feedbackFactor = 2.1e-4;
    static constexpr float finalHighpassHz = 10.0f;

    PowerAmpStage()
    {
        powerTube.setBiasOffset (-4.0f);
        powerTube.setBiasRange (20.0f);
        powerTube.setSagLimit (50.0f);
        startUp();
    }

    void setMaster (float v)
    {
        static_assert (hasMasterStage, "this power amp has no master stage");
        masterValue = v;
        this->masterStage.setValue (v);
    }
    void setBias (float v)
    {
        biasValue = v;
        powerTube.setBias (v);
    }
    void setSag (float v)
    {
        sagValue = v;
        powerTube.setSag (v);
    }
    void updateMaster()
    {
        if constexpr (hasMasterStage)
            this->masterStage.update();
    }

    // Hooks of ChannelStage.

    auto members() noexcept
    {
        return std::tie (vinVcReader, powerTube, transformer, this->front(), this->middle(), finalHighpass);
    }

    void clearMembers()
    {
        if constexpr (hasFeedback)
            this->feedbackLeft = this->feedbackRight = 0.0;
        forEachMemberIn<MemberSet::all> (members(), [] (auto& member) { member.clearState(); });
    }

    void setFixedCutoffs() noexcept
    {
        this->front().setCutoff (Front::frontCutoffHz);
        if constexpr (! hasMasterStage)
            this->innerHighpass.setCutoff (Derived::innerHighpassHz);
        finalHighpass.setCutoff (finalHighpassHz);
    }

    /** The master value first (where there is a master stage), then bias, then sag. */
    void resendValues()
    {
        if constexpr (hasMasterStage)
            this->masterStage.setValue (masterValue);
        powerTube.setBias (biasValue);
        powerTube.setSag (sagValue);
    }

    [[gnu::always_inline]] void processChain (double& x) noexcept
    {
        if constexpr (hasFeedback)
        {
            double f = this->feedbackLeft;
            this->feedbackHighpass.processSample (f);
            x -= f;
        }
        else
            this->inputHighpass.processSample (x);
        vinVcReader.processSample (x);
        this->middle().processSample (x);
        powerTube.processSample (x);
        transformer.processSample (x);
        x *= transformerGain;
        if constexpr (hasFeedback)
            this->feedbackLeft = feedbackFactor * x; // taken before the output high-pass
        finalHighpass.processSample (x);
    }

    [[gnu::always_inline]] void processChainStereo (double& left, double& right) noexcept
    {
        if constexpr (hasFeedback)
        {
            double fl = this->feedbackLeft, fr = this->feedbackRight;
            this->feedbackHighpass.processSampleStereo (fl, fr);
            left -= fl;
            right -= fr;
        }
        else
            this->inputHighpass.processSampleStereo (left, right);
        vinVcReader.processSampleStereo (left, right);
        this->middle().processSampleStereo (left, right);
        powerTube.processSampleStereo (left, right);
        transformer.processSampleStereo (left, right);
        left *= transformerGain;
        right *= transformerGain;
        if constexpr (hasFeedback)
        {
            this->feedbackLeft = feedbackFactor * left;
            this->feedbackRight = feedbackFactor * right;
        }
        finalHighpass.processSampleStereo (left, right);
    }

    dsp::Tube2TableReaderPCA_VinVc vinVcReader;
    dsp::TubePP1SagBias powerTube;
    dsp::TransformerSS transformer;
    dsp::OnePoleHighpass finalHighpass;

protected:
    /** [control thread, while the model is built] With the model's tables for the power-stage
        reader and the power tube. */
    PowerAmpStage (const tubetables::TwoAxisLayout& powerStageTable, const tubetables::OneAxisLayout& powerTubeTable)
        : PowerAmpStage()
    {
        handTable (vinVcReader, powerStageTable);
        handTable (powerTube, powerTubeTable);
        startUp();
    }

    float masterValue = 0.0f;
    float sagValue = 0.0f;
    float biasValue = 0.0f;

private:
    void startUp()
    {
        // Not through the concrete type: it does not exist yet, and adds no member.
        PowerAmpStage::clearMembers();
        dsp::OversamplingBase2::clearState();
        forEachMemberIn<MemberSet::all> (PowerAmpStage::members(), [] (auto& member) { member.initialise(); });
        this->resetFade();
    }
};

/** A model's power amp: its output scale, its tube tables and, where `Middle` is the fixed inner
    high-pass, that filter's cut-off. */
struct PowerAmpParts
{
    float outputScale;
    const tubetables::TwoAxisLayout* powerStageTable;
    const tubetables::OneAxisLayout* powerTubeTable;
    float innerHighpassHz = 0.0f;
};

/** The power amp of a model's channel on its parts. */
template <const PowerAmpParts& parts, typename Middle, PowerAmpDesign design>
class ModelPowerAmp final : public PowerAmpStage<ModelPowerAmp<parts, Middle, design>, Middle, design>
{
    using Base = PowerAmpStage<ModelPowerAmp<parts, Middle, design>, Middle, design>;

public:
    static constexpr float outputScale = parts.outputScale;
    static constexpr float innerHighpassHz = parts.innerHighpassHz;

    ModelPowerAmp() : Base (*parts.powerStageTable, *parts.powerTubeTable) {}
};
} // namespace amps
