#pragma once

#include "ui/widgets/PravokKnob.h"

// The knobs that differ from PravokKnob only in their value texts (the value bubble of the two
// output-filter knobs shows them). Each moves in steps of 0.001.
namespace ui
{
/** Shows v x 10 in the framework's plain number text. */
class PravokKnob10 : public PravokKnob
{
public:
    explicit PravokKnob10 (const juce::String& name);
    double getValueFromText (const juce::String& text) override;
    juce::String getTextFromValue (double value) override;
};

/** Shows the output high-pass corner, (81^v - 1) / 80 x 995 + 5 Hz: "5.00 Hz" to "1000.00 Hz". */
class PravokOutputFilterHpKnob : public PravokKnob
{
public:
    explicit PravokOutputFilterHpKnob (const juce::String& name);
    double getValueFromText (const juce::String& text) override;
    juce::String getTextFromValue (double value) override;
};

/** Shows the output low-pass corner, (81^v - 1) / 80 x 19000 + 1000 Hz: "1000.00 Hz" to "20000.00 Hz". */
class PravokOutputFilterLpKnob : public PravokKnob
{
public:
    explicit PravokOutputFilterLpKnob (const juce::String& name);
    double getValueFromText (const juce::String& text) override;
    juce::String getTextFromValue (double value) override;
};

/** Shows v x 20 - 10 with two decimals: "-10.00" to "10.00". */
class PravokKnobPlusMin10 : public PravokKnob
{
public:
    explicit PravokKnobPlusMin10 (const juce::String& name);
    double getValueFromText (const juce::String& text) override;
    juce::String getTextFromValue (double value) override;
};
} // namespace ui
