/*
 * Turns the text of a preset table into entries, one line at a time. A header line opens a new
 * entry and the setting lines after it are added to the last entry, so a setting needs a header
 * before it. Parsing stops at the first bad line, with the entries read up to then still in the
 * caller's vector.
 */
#include "tools/presetgen/PresetTable.h"

#include <set>

namespace presetgen
{
namespace
{
    // Accepts a relative path with forward slashes, such as "Lead/Bright"; "/Lead", "Lead//Bright"
    // and "Lead/../Bright" are refused.
    bool isSafePath (const juce::String& path)
    {
        if (path.isEmpty() || path.startsWithChar ('/') || path.containsChar ('\\'))
            return false;
        juce::StringArray parts;
        parts.addTokens (path, "/", "");
        // The leading dot test covers ".", ".." and hidden names at once.
        for (const auto& part : parts)
            if (part.trim().isEmpty() || part.startsWithChar ('.'))
                return false;
        return true;
    }
} // namespace

bool parsePresetTable (const juce::String& text, std::vector<PresetEntry>& entries, juce::String& error)
{
    juce::StringArray lines;
    lines.addLines (text);
    std::set<juce::String> paths;

    for (int i = 0; i < lines.size(); ++i)
    {
        const auto line = lines[i].trim();
        const auto where = "line " + juce::String (i + 1) + ": ";
        if (line.isEmpty() || line.startsWithChar ('#'))
            continue;

        if (line.startsWithChar ('['))
        {
            const auto path = line.fromFirstOccurrenceOf ("[", false, false).upToLastOccurrenceOf ("]", false, false).trim();
            // The closing bracket is tested separately because upToLastOccurrenceOf returns the
            // whole text when there is none.
            if (! line.endsWithChar (']') || ! isSafePath (path))
            {
                error = where + "bad preset path " + line;
                return false;
            }
            if (! paths.insert (path).second)
            {
                error = where + "preset " + path + " given twice";
                return false;
            }
            entries.push_back ({ path, {}, i + 1 });
            continue;
        }

        if (entries.empty() || ! line.containsChar ('='))
        {
            error = where + "expected [path] or name = value: " + line;
            return false;
        }
        // The split is at the first equals sign, so a value may hold more of them.
        entries.back().settings.emplace_back (line.upToFirstOccurrenceOf ("=", false, false).trim(),
                                              line.fromFirstOccurrenceOf ("=", false, false).trim());
    }
    return true;
}
} // namespace presetgen
