/*
 * Turns typed text into a file directly inside a given folder, or refuses it. The name is judged
 * first, then the path it produces.
 */
#include "ui/settings/UserNames.h"

#include "dsp/io/PathLimit.h"

namespace ui
{
bool isAcceptableUserName (const juce::String& typedName)
{
    const auto name = typedName.trim();
    if (name.isEmpty() || name.startsWithChar ('.') || name.startsWithChar ('~'))
        return false;

    // Characters above 0x7f pass, so accented and non-Latin names are accepted.
    for (auto p = name.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f)
            return false;
    }
    return true;
}

juce::File childForUserName (const juce::File& folder, const juce::String& typedName)
{
    if (! isAcceptableUserName (typedName) || folder == juce::File())
        return {};

    // Trimmed exactly as in the check above, so the name judged is the name used: " Bass " becomes
    // "Bass".
    const auto child = folder.getChildFile (typedName.trim());
    if (child.getParentDirectory() != folder || ! isPathWithinLimit (child))
        return {};
    return child;
}

bool isPathWithinLimit (const juce::File& file)
{
    return dsp::isPathWithinLimit (file.getFullPathName());
}
} // namespace ui
