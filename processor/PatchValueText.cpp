/*
 * Converts stored 0..1 values to patch text and back, and reads attributes and whole numbers from
 * loosely written XML. Both value parsers go through parseNumber and differ only in the divisor
 * they pass for a choice.
 */
#include "processor/PatchValueText.h"

#include <cmath>

namespace processor
{
juce::String formatValueText (const ParameterEntry& entry, float storedValue)
{
    if (entry.isSwitch())
        return storedValue > 0.0f ? "true" : "false";
    // Rounding absorbs small errors: with maxIndex 3, a stored 0.66667 gives 2.00001 and is
    // written as "2".
    if (entry.isChoice)
        return juce::String ((int) std::nearbyint ((float) entry.maxIndex * storedValue));
    return juce::String (storedValue, 5);
}

namespace
{
    std::optional<float> parseNumber (const ParameterEntry& entry, const juce::String& text, float divisor)
    {
        // Returns before the division, so the divisor plays no part for a switch.
        if (entry.isSwitch())
            return parseFlagText (text) ? 1.0f : 0.0f;

        const float number = text.getFloatValue();
        if (! std::isfinite (number))
            return std::nullopt;
        const float value = number / divisor;
        if (! std::isfinite (value))
            return std::nullopt;
        return juce::jlimit (0.0f, 1.0f, value);
    }
} // namespace

std::optional<float> parseValueText (const ParameterEntry& entry, const juce::String& text)
{
    // Index 2 of maxIndex 4 becomes about 0.4999999, which formatValueText still rounds back to 2.
    const float divisor = entry.isChoice ? (float) entry.maxIndex + 0.000001f : (float) entry.maxIndex;
    return parseNumber (entry, text, divisor);
}

std::optional<float> parseComparedValue (const ParameterEntry& entry, const juce::String& text)
{
    return parseNumber (entry, text, (float) entry.maxIndex);
}

bool parseFlagText (const juce::String& text)
{
    return text.trim() == "true";
}

juce::String readAttribute (const juce::XmlElement& element, const char* name, int position,
                            std::initializer_list<const char*> knownNames)
{
    // An attribute that is present but empty gives "" and does not fall back to the position.
    if (element.hasAttribute (name))
        return element.getStringAttribute (name);

    if (position < 0 || position >= element.getNumAttributes())
        return {};

    const auto nameThere = element.getAttributeName (position);
    for (const auto* known : knownNames)
        if (nameThere == known)
            return {};
    return element.getAttributeValue (position);
}

int parseIndexText (const juce::String& text)
{
    constexpr long long bound = 1000000;
    auto t = text.trimStart().getCharPointer();
    bool negative = false;
    if (*t == '-' || *t == '+')
        negative = (t.getAndAdvance() == '-');

    long long value = 0;
    // Clipping after each digit keeps the next product small: "99999999" stays at 1000000.
    for (auto c = *t; c >= '0' && c <= '9'; c = *(++t))
        value = std::min (bound, value * 10 + (long long) (c - '0'));
    return (int) (negative ? -value : value);
}
} // namespace processor
