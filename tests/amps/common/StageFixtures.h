#pragma once

#include "amps/common/PowerAmpStage.h"
#include "amps/common/PreampStage.h"
#include "dsp/filters/ModSZBaseY.h"
#include "dsp/filters/OnePoleFilters.h"

#include <array>
#include <cmath>
#include <tuple>

namespace amps_test
{
/** A one-knob filter-section stage: a first-order low-pass whose corner moves with the value,
    1 / (1 + s / wc), wc = 2 pi (200 + 5000 v). */
class KnobLowpassStage final : public dsp::ModSZBase1y
{
public:
    KnobLowpassStage()
    {
        reset();
        value = 0.0f;
    }

    void setValue (float v) noexcept { value = v; }

    void update() override
    {
        const double wc = 2.0 * M_PI * (200.0 + 5000.0 * (double) value);
        const double den[] = { 1.0, 1.0 / wc };
        const double num[] = { 1.0, 0.0 };
        setAnalogCoefficients (den, num);
    }

    float value = 0.0f;
};

/** A member that records what the stage asks of it and passes samples through. */
struct ProbeMember
{
    void setSampleRate (float rate) noexcept { sampleRate = rate; }
    void clearState() noexcept {}
    void initialise() noexcept {}
    void update() noexcept {}
    void setFactorIndex (int index) noexcept { factorIndex = index; }
    void processSample (double&) noexcept { ++frames; }
    void processSampleStereo (double&, double&) noexcept { ++frames; }

    float sampleRate = 0.0f;
    int factorIndex = -1;
    long frames = 0;
};

/** The probe keeps the host rate and takes the factor index, as a tube reader does. */
constexpr amps::MemberRole memberRole (const ProbeMember*) noexcept { return { false, true, false }; }

/** The preamp chain of the framework tests: input scale 4, a probe, x - 0.1 x^3, a 30 Hz
    high-pass, the knob low-pass on "Gain". */
class ProbePreamp final : public amps::PreampStage<ProbePreamp>
{
public:
    static constexpr bool hasMasterKnob = false;
    static constexpr double inputScale = 4.0;
    static constexpr float highpassHz = 30.0f;

    ProbePreamp() { finishConstruction(); }

    auto members() noexcept { return std::tie (probe, highpass, gainStage); }

    void setFixedCutoffs() noexcept { highpass.setCutoff (highpassHz); }

    void sendGain (float v) { gainStage.setValue (v); }
    void sendLow (float) {}
    void sendMid (float) {}
    void sendHigh (float) {}
    void updateGainStages() { gainStage.update(); }
    void updateToneStackStages() {}

    static double shape (double x) noexcept { return x - 0.1 * x * x * x; }

    void processChain (double& x) noexcept
    {
        x *= inputScale;
        probe.processSample (x);
        x = shape (x);
        highpass.processSample (x);
        gainStage.processSample (x);
    }

    void processChainStereo (double& left, double& right) noexcept
    {
        left *= inputScale;
        right *= inputScale;
        probe.processSampleStereo (left, right);
        left = shape (left);
        right = shape (right);
        highpass.processSampleStereo (left, right);
        gainStage.processSampleStereo (left, right);
    }

    ProbeMember probe;
    dsp::OnePoleHighpass highpass;
    KnobLowpassStage gainStage;
};

/** Tables that make both readers linear: the (Vin, Vc) reader passes its input (output A = x,
    output B = 0) and the power tube's table is T(u) = u, so the push-pull pair gives 2 x. */
struct LinearTables
{
    static constexpr float extent = 1000.0f;
    // Grid 2 x 2, point (ix, iy) at ix * 2 + iy; C1 holds x, C2 zeros.
    std::array<float, 8> componentsA { -extent, -extent, extent, extent, 0.0f, 0.0f, 0.0f, 0.0f };
    std::array<float, 16> weightsA { 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0 };
    std::array<float, 8> zeros8 {};
    std::array<float, 16> zeros16 {};
    std::array<float, 2> tube { -extent, extent };

    void handTo (dsp::Tube2TableReaderPCA_VinVc& reader, dsp::TubePP1SagBias& powerTube) const
    {
        reader.setGrid (-extent, extent, 2, -extent, extent, 2);
        reader.setTables (componentsA.data(), weightsA.data(), zeros8.data(), zeros8.data(), zeros16.data(), zeros8.data());
        powerTube.setRange (-extent, extent, 2);
        powerTube.setTable (tube.data());
    }
};

class PlainTestPowerAmp final : public amps::PowerAmpStage<PlainTestPowerAmp, KnobLowpassStage, amps::PowerAmpDesign::plain>
{
public:
    static constexpr float outputScale = 0.0027f;
};

class FeedbackTestPowerAmp final
    : public amps::PowerAmpStage<FeedbackTestPowerAmp, dsp::OnePoleHighpass, amps::PowerAmpDesign::feedback>
{
public:
    static constexpr float outputScale = 0.0031f;
    static constexpr float innerHighpassHz = 7.2f;
};
} // namespace amps_test
