#pragma once

#include <juce_core/juce_core.h>

namespace ui
{
/** Names the user types for a new folder or a preset file. The typed text is trimmed; refused
    are: an empty name, ".", "..", a name that starts with "." (hidden, and never listed) or "~"
    (a home-folder form), and names holding "/", "\" (a separator in stored preset paths) or a
    control character such as NUL. */
bool isAcceptableUserName (const juce::String& typedName);

/** The file the name makes inside folder, or a non-existent File when the name is refused, when
    the result would not lie directly in folder, or when its full path passes the shared path
    limit (dsp::maxPathBytes UTF-8 bytes). */
juce::File childForUserName (const juce::File& folder, const juce::String& typedName);

/** [any thread] The shared length limit applied to a file's full path. */
bool isPathWithinLimit (const juce::File& file);
} // namespace ui
