/*
 * Turns three normalised parameters into a switch and two cut-offs, and runs a high-pass and a
 * low-pass in series inside the on/off crossfade. Setting a parameter only stores the converted
 * value; a separate notification raises a flag, and the next block takes the flags before it
 * filters, so coefficients do not change halfway through a block. Activation bypasses the flags
 * and designs at once, so the sample rate has to be set before it.
 */
#include "dsp/modules/OutputFilter.h"

#include "dsp/interfaces/FiniteInput.h"

#include <cmath>

namespace dsp
{
namespace
{
    constexpr const char* parameterNames[] = { "Bypass", "HpFrequency", "LpFrequency" };
    constexpr float parameterDefaults[] = { 1.0f, 0.0f, 1.0f };

    // 81^v in double, rounded to float: the audio taper of the two cut-off knobs.
    float taperPower (float exponent) noexcept { return (float) std::pow (81.0, (double) exponent); }
} // namespace

OutputFilter::OutputFilter()
{
    name = "Noise Gate";
    allocateParameters (numFilterParameters);
    // Going through setParameter keeps the converted values in step with the stored defaults: 1.0
    // turns the switch on, 0.0 gives 5 Hz and 1.0 gives 20000 Hz.
    for (int i = 0; i < numFilterParameters; ++i)
        OutputFilter::setParameter (i, parameterDefaults[i]);
    OutputFilter::clearState();
    OutputFilter::initialise();
}

float OutputFilter::highpassCutoffForValue (float value) noexcept
{
    // At 1 the taper gives 80 * 0.0125 = 1, so 995 is the whole span above the 5 Hz floor; at 0.5
    // it gives (9 - 1) * 0.0125 = 0.1, hence 99.5 + 5 Hz. The value is not clamped here.
    return (taperPower (value) - 1.0f) * 0.0125f * 995.0f + 5.0f;
}

float OutputFilter::lowpassCutoffForValue (float value) noexcept
{
    return (taperPower (value) - 1.0f) * 0.0125f * 19000.0f + 1000.0f;
}

void OutputFilter::setSampleRate (float rate)
{
    sampleRate = rate;
    highpass.setSampleRate (rate);
    lowpass.setSampleRate (rate);
}

void OutputFilter::clearState()
{
    highpass.clearState();
    lowpass.clearState();
}

void OutputFilter::initialise()
{
    highpass.initialise();
    lowpass.initialise();
    highpassPending.clear();
    lowpassPending.clear();
}

void OutputFilter::update()
{
    // Starts no fade if the switch has not moved, because beginBlock compares it with the state it
    // last took.
    fade.requestTransition (isOn);
    highpassPending.raise();
    lowpassPending.raise();
}

void OutputFilter::setParameter (int index, float value)
{
    storeParameter (index, value);
    switch (index)
    {
        // Any value above zero counts as on, so 0.01 does too.
        case 0: isOn = value > 0.0f; break;
        case 1: hpFrequency = highpassCutoffForValue (value); break;
        case 2: lpFrequency = lowpassCutoffForValue (value); break;
        default: break;
    }
}

void OutputFilter::parameterChanged (int index)
{
    switch (index)
    {
        // Passes the switch as stored at this moment, so setParameter has to come before this
        // call.
        case 0: fade.requestTransition (isOn); break;
        case 1: highpassPending.raise(); break;
        case 2: lowpassPending.raise(); break;
        default: break;
    }
}

float OutputFilter::getDefaultParameter (int index) const
{
    return index >= 0 && index < numFilterParameters ? parameterDefaults[index] : 0.0f;
}

const char* OutputFilter::getParameterName (int index) const
{
    return index >= 0 && index < numFilterParameters ? parameterNames[index] : "";
}

void OutputFilter::allocateScratch (int numSamples, bool reallocate)
{
    fade.allocateScratch (numSamples, reallocate);
}

void OutputFilter::activate()
{
    // The update that activation ends with, done here and now: processing is suspended, so the
    // filters are designed directly rather than at the next block (a deferred redesign would pick
    // up a cut-off stored later without `parameterChanged`).
    fade.activate (isOn, sampleRate);
    designHighpass();
    designLowpass();
    highpassPending.clear();
    lowpassPending.clear();
}

void OutputFilter::designHighpass() noexcept
{
    highpass.setCutoff (hpFrequency);
    highpass.update();
}

void OutputFilter::designLowpass() noexcept
{
    lowpass.setCutoff (lpFrequency);
    lowpass.update();
}

void OutputFilter::applyPendingCutoffs() noexcept
{
    // The flag is taken before the cut-off is read, so a change arriving during the redesign
    // raises it again for the next block.
    if (highpassPending.take())
        designHighpass();
    if (lowpassPending.take())
        designLowpass();
}

void OutputFilter::processBlockMono (float* samples, int numSamples)
{
    // Comes first because a NaN or infinity would stay in the recursive filters' states, and would
    // also reach the output through the dry copy of a fade.
    zeroNonFinite (samples, numSamples);
    fade.beginBlock();
    // Runs in every fade state, so a cut-off changed while bypassed is already designed when the
    // filter fades in.
    applyPendingCutoffs();
    fade.processMono (samples, numSamples, [this] (float* s, int n) { runMono (s, n); });
}

void OutputFilter::processBlockStereo (float* left, float* right, int numSamples)
{
    zeroNonFinite (left, right, numSamples);
    fade.beginBlock();
    applyPendingCutoffs();
    fade.processStereo (left, right, numSamples, [this] (float* l, float* r, int n) { runStereo (l, r, n); });
}

void OutputFilter::runMono (float* samples, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        // Both filters work on this double in place, so rounding to float happens once, after the
        // second.
        double x = samples[i];
        highpass.processSample (x);
        lowpass.processSample (x);
        samples[i] = (float) x;
    }
}

void OutputFilter::runStereo (float* left, float* right, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        double l = left[i], r = right[i];
        highpass.processSampleStereo (l, r);
        lowpass.processSampleStereo (l, r);
        left[i] = (float) l;
        right[i] = (float) r;
    }
}
} // namespace dsp
