/*
 * Converts between the 0..1 knob value and its text, linearly for two of the knobs and by a shared
 * exponential law for the two filter knobs. Each class overrides both directions, and these must
 * stay inverses, or entering a shown text again would move the knob by more than rounding. Typed
 * text is read as a number by juce::Slider first and mapped afterwards.
 */
#include "ui/widgets/PravokKnobVariants.h"

#include <cmath>

namespace ui
{
namespace
{
    constexpr double variantInterval = 0.001;
    constexpr double lawBase = 81.0; // f = (81^v - 1) / 80 * span + lower: lower at 0, lower + span at 1
    constexpr double lawScale = 0.0125;
    constexpr double hpLowerHz = 5.0, hpSpanHz = 995.0;
    constexpr double lpLowerHz = 1000.0, lpSpanHz = 19000.0;

    // At v = 0.5, 81^0.5 = 9 and (9 - 1) x 0.0125 = 0.1, which gives 0.1 x 995 + 5 = 104.5 Hz on
    // the high-pass range and 2900 Hz on the low-pass range.
    double lawToFrequency (double v, double lower, double span)
    {
        return (std::pow (lawBase, v) - 1.0) * lawScale * span + lower;
    }

    // Inverse of lawToFrequency: 104.5 Hz on the high-pass range gives 0.1 x 80 + 1 = 9, and log 9
    // / log 81 = 0.5. The 80 here and lawScale (1 / 80) must change together. The result lies in
    // 0..1 for f from lower to lower + span.
    double frequencyToLaw (double f, double lower, double span)
    {
        return std::log ((f - lower) / span * 80.0 + 1.0) / std::log (lawBase);
    }

    // Must run after the PravokKnob constructor, whose own setRange leaves the knob without steps.
    void useVariantRange (PravokKnob& knob) { knob.setRange (0.0, 1.0, variantInterval); }
} // namespace

PravokKnob10::PravokKnob10 (const juce::String& name) : PravokKnob (name) { useVariantRange (*this); }

double PravokKnob10::getValueFromText (const juce::String& text) { return juce::Slider::getValueFromText (text) * 0.1; }

juce::String PravokKnob10::getTextFromValue (double value) { return juce::String (value * 10.0); }

PravokOutputFilterHpKnob::PravokOutputFilterHpKnob (const juce::String& name) : PravokKnob (name)
{
    useVariantRange (*this);
}

double PravokOutputFilterHpKnob::getValueFromText (const juce::String& text)
{
    // The base class reads the leading number, so a trailing " Hz" can stay in the text.
    return frequencyToLaw (juce::Slider::getValueFromText (text), hpLowerHz, hpSpanHz);
}

juce::String PravokOutputFilterHpKnob::getTextFromValue (double value)
{
    return juce::String (lawToFrequency (value, hpLowerHz, hpSpanHz), 2) + " Hz";
}

PravokOutputFilterLpKnob::PravokOutputFilterLpKnob (const juce::String& name) : PravokKnob (name)
{
    useVariantRange (*this);
}

double PravokOutputFilterLpKnob::getValueFromText (const juce::String& text)
{
    return frequencyToLaw (juce::Slider::getValueFromText (text), lpLowerHz, lpSpanHz);
}

juce::String PravokOutputFilterLpKnob::getTextFromValue (double value)
{
    return juce::String (lawToFrequency (value, lpLowerHz, lpSpanHz), 2) + " Hz";
}

PravokKnobPlusMin10::PravokKnobPlusMin10 (const juce::String& name) : PravokKnob (name)
{
    useVariantRange (*this);
}

double PravokKnobPlusMin10::getValueFromText (const juce::String& text)
{
    // "5" gives (5 + 10) / 20 = 0.75, which getTextFromValue shows as "5.00".
    return (juce::Slider::getValueFromText (text) + 10.0) / 20.0;
}

juce::String PravokKnobPlusMin10::getTextFromValue (double value) { return juce::String (value * 20.0 - 10.0, 2); }
} // namespace ui
