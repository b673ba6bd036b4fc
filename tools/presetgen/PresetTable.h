#pragma once

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

namespace presetgen
{
/** One block of the factory-preset table: the file's path below the set's root (without
    ".pvsp") and its settings in table order. */
struct PresetEntry
{
    juce::String path;
    std::vector<std::pair<juce::String, juce::String>> settings; // parameter name, value text
    int line = 0;
};

/** Parses the table text ("#" comments, "[path]" headers, "name = value" lines). False with a
    message naming the line on a malformed line, an empty or unsafe path (absolute, "..",
    hidden) or a repeated path. */
bool parsePresetTable (const juce::String& text, std::vector<PresetEntry>& entries, juce::String& error);
} // namespace presetgen
