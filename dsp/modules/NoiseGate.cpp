/*
 * Applies a gain that glides towards 1 while the input level is above the threshold and towards 0
 * otherwise. Control values arrive through setParameter, which stores them and derives the
 * threshold; parameterChanged or update then turns the attack and decay values into per-sample
 * coefficients. The block methods hand runMono or runStereo to the crossfade as the processing
 * step. The gains persist between blocks, so the envelope continues across block borders and
 * mono/stereo changes.
 */
#include "dsp/modules/NoiseGate.h"

#include "dsp/interfaces/FiniteInput.h"

#include <cmath>

namespace dsp
{
namespace
{
    constexpr const char* parameterNames[] = { "Bypass", "DualMonoOn", "Threshold", "Attack", "Decay" };
    constexpr float parameterDefaults[] = { 1.0f, 0.0f, 0.0f, 0.134f, 0.367f };

    // 81^v in double, rounded to float: the audio-taper base of the gate's laws.
    float taperPower (float exponent) noexcept { return (float) std::pow (81.0, (double) exponent); }
} // namespace

NoiseGate::NoiseGate()
{
    name = "Noise Gate";
    allocateParameters (numGateParameters);
    for (int i = 0; i < numGateParameters; ++i)
        NoiseGate::setParameter (i, parameterDefaults[i]);
    NoiseGate::clearState();
    NoiseGate::initialise();
}

float NoiseGate::thresholdForValue (float value) noexcept
{
    // Squaring the value gives finer control at low settings: 0.5 gives 81^0.25 = 3, so (3 - 1) *
    // 0.0125 = 0.025.
    return (taperPower (value * value) - 1.0f) * 0.0125f;
}

float NoiseGate::coefficientForValue (float value, float maxMs, float rate) noexcept
{
    // A coefficient of 0 makes the gain reach its target in one sample. A negative value would
    // give a negative time and a coefficient above 1, with which the gain would run away from its
    // target.
    if (value <= 0.0f)
        return 0.0f;
    // Value 0.5 gives 81^0.5 = 9 and a factor of 0.1: 20 ms for the attack, 200 ms for the decay.
    // This is a time constant: after it, about 37 % of the distance to the target remains.
    const float ms = (taperPower (value) - 1.0f) * 0.0125f * maxMs;
    return (float) std::exp ((double) (-1000.0f / (ms * rate)));
}

void NoiseGate::clearState()
{
    // Starts open, so a signal above the threshold passes at once without an attack ramp.
    gainLeft = 1.0f;
    gainRight = 1.0f;
}

void NoiseGate::update()
{
    fade.requestTransition (isOn);
    // Both coefficients depend on the sample rate, and setSampleRate only stores it, so they stay
    // stale until this runs.
    updateAttackCoefficient();
    updateDecayCoefficient();
}

void NoiseGate::updateAttackCoefficient() noexcept
{
    attackCoefficient = coefficientForValue (attackValue, attackMaxMs, sampleRate);
}

void NoiseGate::updateDecayCoefficient() noexcept
{
    decayCoefficient = coefficientForValue (decayValue, decayMaxMs, sampleRate);
}

void NoiseGate::setParameter (int index, float value)
{
    storeParameter (index, value);
    switch (index)
    {
        case 0: isOn = value > 0.0f; break;
        case 1: dualMono = value > 0.0f; break;
        case 2: threshold = thresholdForValue (value); break;
        // Only the raw value is kept here; the coefficient in use changes with parameterChanged or
        // update.
        case 3: attackValue = value; break;
        case 4: decayValue = value; break;
        default: break;
    }
}

void NoiseGate::parameterChanged (int index)
{
    switch (index)
    {
        case 0: fade.requestTransition (isOn); break;
        case 3: updateAttackCoefficient(); break;
        case 4: updateDecayCoefficient(); break;
        default: break;
    }
}

float NoiseGate::getDefaultParameter (int index) const
{
    return index >= 0 && index < numGateParameters ? parameterDefaults[index] : 0.0f;
}

const char* NoiseGate::getParameterName (int index) const
{
    return index >= 0 && index < numGateParameters ? parameterNames[index] : "";
}

void NoiseGate::allocateScratch (int numSamples, bool reallocate)
{
    fade.allocateScratch (numSamples, reallocate);
}

void NoiseGate::activate()
{
    fade.activate (isOn, sampleRate);
    update();
}

void NoiseGate::processBlockMono (float* samples, int numSamples)
{
    zeroNonFinite (samples, numSamples);
    fade.beginBlock();
    fade.processMono (samples, numSamples, [this] (float* s, int n) { runMono (s, n); });
}

void NoiseGate::processBlockStereo (float* left, float* right, int numSamples)
{
    zeroNonFinite (left, right, numSamples);
    fade.beginBlock();
    fade.processStereo (left, right, numSamples, [this] (float* l, float* r, int n) { runStereo (l, r, n); });
}

void NoiseGate::runMono (float* samples, int numSamples) noexcept
{
    const float thr = threshold, attack = attackCoefficient, decay = decayCoefficient;
    float g = gainLeft;
    for (int i = 0; i < numSamples; ++i)
    {
        g = follow (std::fabs (samples[i]), thr, g, attack, decay);
        samples[i] *= g;
    }
    // Both gains are set so that a following stereo block continues from the same envelope on
    // either channel.
    gainLeft = gainRight = g;
}

void NoiseGate::runStereo (float* left, float* right, int numSamples) noexcept
{
    const float thr = threshold, attack = attackCoefficient, decay = decayCoefficient;
    float gl = gainLeft, gr = gainRight;
    if (dualMono)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            gl = follow (std::fabs (left[i]), thr, gl, attack, decay);
            gr = follow (std::fabs (right[i]), thr, gr, attack, decay);
            left[i] *= gl;
            right[i] *= gr;
        }
    }
    else
    {
        for (int i = 0; i < numSamples; ++i)
        {
            // The louder channel drives one shared gain, which preserves the stereo balance: with
            // a threshold of 0.025, levels 0.01 and 0.03 open both channels, whereas dual mono
            // would open only the right.
            gl = follow (std::max (std::fabs (left[i]), std::fabs (right[i])), thr, gl, attack, decay);
            left[i] *= gl;
            right[i] *= gl;
        }
        // Keeps the right gain in step, so switching to dual mono starts both envelopes from the
        // shared value.
        gr = gl;
    }
    gainLeft = gl;
    gainRight = gr;
}
} // namespace dsp
