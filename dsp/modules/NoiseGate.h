#pragma once

#include "dsp/ThreadHandover.h"
#include "dsp/interfaces/ModuleModel.h"
#include "dsp/modules/OnOffCrossfade.h"

#include <cmath>

namespace dsp
{
/** The first module of the chain: mutes the guitar while its level stays at or below a threshold,
    opening with an attack time and closing with a decay time. Per sample, single precision.

    Parameters: 0 "Bypass" (1 = the gate works), 1 "DualMonoOn", 2 "Threshold", 3 "Attack",
    4 "Decay". Derived members are relaxed atomics: `setParameter` may run on any thread, and the
    audio thread reads each once per block. */
class NoiseGate final : public ModuleModel
{
public:
    enum ParameterIndex : int
    {
        bypassIndex = 0,
        dualMonoIndex = 1,
        thresholdIndex = 2,
        attackIndex = 3,
        decayIndex = 4
    };
    static constexpr int numGateParameters = 5;

    NoiseGate();

    void setSampleRate (float rate) override { sampleRate = rate; }
    void clearState() override;
    void update() override;

    void processBlockStereo (float* left, float* right, int numSamples) override;
    void processBlockMono (float* samples, int numSamples) override;

    void setParameter (int index, float value) override;
    void parameterChanged (int index) override;
    void allocateScratch (int numSamples, bool reallocate) override;
    void activate() override;

    /** Gate without the crossfade, in place. */
    void runMono (float* samples, int numSamples) noexcept;
    void runStereo (float* left, float* right, int numSamples) noexcept;

    /** threshold = (81^(v^2) - 1) * 0.0125: 0 at v = 0, about -32 dB at 0.5, full scale at 1. */
    static float thresholdForValue (float value) noexcept;

    /** exp(-1000 / (ms * rate)) with ms = (81^v - 1) * 0.0125 * maxMs; 0 for v <= 0. */
    static float coefficientForValue (float value, float maxMs, float rate) noexcept;

    const OnOffCrossfade& crossfade() const noexcept { return fade; }
    float getGainLeft() const noexcept { return gainLeft; }
    float getGainRight() const noexcept { return gainRight; }

private:
    static constexpr float attackMaxMs = 200.0f;
    static constexpr float decayMaxMs = 2000.0f;

    void updateAttackCoefficient() noexcept;
    void updateDecayCoefficient() noexcept;

    /** g follows target t (1 above the threshold, else 0) with the attack or decay coefficient. */
    static float follow (float level, float threshold, float gain, float attack, float decay) noexcept
    {
        const float target = level > threshold ? 1.0f : 0.0f;
        return target > gain ? target + (gain - target) * attack : target + (gain - target) * decay;
    }

    RelaxedValue<bool> isOn { true };
    RelaxedValue<float> threshold { 0.0f };
    RelaxedValue<float> attackValue { 0.0f };
    RelaxedValue<float> decayValue { 0.0f };
    RelaxedValue<float> attackCoefficient { 0.0f };
    RelaxedValue<float> decayCoefficient { 0.0f };
    RelaxedValue<bool> dualMono { false };
    float gainLeft = 1.0f; // audio thread
    float gainRight = 1.0f;
    OnOffCrossfade fade;
};
} // namespace dsp
