#pragma once

#include "processor/ParameterRecords.h"

#include <juce_core/juce_core.h>

#include <optional>

namespace processor
{
/** The vocabulary of the patch XML. Other copies of the product read attributes by position, so
    writers append them in exactly the order listed per element. */
namespace patch
{
    constexpr const char* rootTag = "pravokPatch";
    constexpr const char* deviceNameTag = "DeviceName";
    constexpr const char* propertiesTag = "Properties";
    constexpr const char* presetTag = "Preset";
    constexpr const char* channelTag = "Channel";
    constexpr const char* valueTag = "Value";
    constexpr const char* textTag = "Text";
    constexpr const char* staticTag = "StaticParameterProperties";

    constexpr const char* formatVersion = "1.0";
    constexpr const char* deviceName = "Brumvale Vistrel";
    constexpr const char* productId = "com.pravok.BrumvaleVistrel";
    constexpr const char* deviceVersion = "1.0.0";
    constexpr const char* presetVersion = "1.0";
    constexpr double newestPresetVersion = 1.0;

    // Attribute names in their written order, per element.
    constexpr const char* versionAttr = "version";
    constexpr const char* productIdAttr = "deviceProductID";
    constexpr const char* deviceVersionAttr = "deviceVersion";
    constexpr const char* presetVersionAttr = "presetVersion";
    constexpr const char* activePresetAttr = "activePreset";   // full state, position 3
    constexpr const char* activeChannelAttr = "activeChannel"; // current-program state position 3; "Preset" position 1
    constexpr const char* presetAttr = "preset";
    constexpr const char* channelAttr = "channel";
    constexpr const char* presetPathAttr = "presetPath";
    constexpr const char* propertyAttr = "property";
    constexpr const char* typeAttr = "type";
} // namespace patch

/** The text of a "Value" element for a stored normalised value: a switch "true"/"false", a
    choice its index (maxIndex x value in single precision, halves to even), a float with exactly
    five decimals. */
juce::String formatValueText (const ParameterEntry& entry, float storedValue);

/** The stored value for a "Value" element's text, as the loaders read it: a switch is on only
    for the trimmed text "true" (case-sensitive); a choice is index / (maxIndex + 0.000001), just
    below the exact position; a float is value / maxIndex. Non-finite numbers are refused
    (nullopt); the rest is clamped to 0..1. */
std::optional<float> parseValueText (const ParameterEntry& entry, const juce::String& text);

/** The value that the modified check compares: as parseValueText, but a choice is divided by
    maxIndex itself. */
std::optional<float> parseComparedValue (const ParameterEntry& entry, const juce::String& text);

/** A lock flag or switch text: the trimmed text equals "true". */
bool parseFlagText (const juce::String& text);

/** An attribute looked up by name. Where the element has no attribute of that name, the one at
    the given position stands in, unless it carries another of the element's known names (so a
    reordered element is never misread, and one written without names still is). "" when
    neither is there. */
juce::String readAttribute (const juce::XmlElement& element, const char* name, int position,
                            std::initializer_list<const char*> knownNames);

/** An attribute text read as a whole number: leading digits with an optional sign, bounded to
    +-1e6 so that nothing overflows; 0 for a text without digits. */
int parseIndexText (const juce::String& text);
} // namespace processor
