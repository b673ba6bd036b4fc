#pragma once

#include "dsp/io/PathLimit.h"

#include <juce_core/juce_core.h>

#include <climits>
#include <optional>

namespace processor
{
/*  Paths that a state or preset stores relative to a root folder (the preset paths of the
    program slots). Stored form: components joined by "/"; a "\" from a state written on Windows
    reads as "/". Refused: an absolute path ("/x", "\\server", "~/x"), a drive letter ("C:x"), any
    ".." component, and a path longer than the system's path limit (checked before anything else
    looks at it). */

/** The system's path limit in UTF-8 bytes (PATH_MAX less its terminator): no stored relative
    path, and no path resolved from one, is longer. */
constexpr int maxStoredPathBytes = PATH_MAX - 1;

/** The one limit of impulse-response paths (259 bytes of UTF-8), for the loader, the state
    readers, the editor and the browsers alike. */
inline bool isImpulseResponsePathWithinLimit (const juce::String& path) noexcept { return dsp::isPathWithinLimit (path); }

/** The stored form of a path read from a document; "" stays "" (no preset), nullopt when refused. */
std::optional<juce::String> normaliseStoredPath (const juce::String& storedPath);

/** The file a stored path names under root; a non-existent File when the path is empty or
    refused, or when the result would not lie inside root or would exceed the path limit. */
juce::File resolveStoredPath (const juce::File& root, const juce::String& storedPath);

/** The stored form of a file inside root (made with getRelativePathFrom, never by cutting the
    root's text); "" when file is not inside root. */
juce::String makeStoredPath (const juce::File& root, const juce::File& file);

/** Whether file lies below folder (not folder itself), by whole path components of the full
    path names, case-sensitively; one comparison, whatever the depth (juce::File::isAChildOf
    walks up one parent at a time, rebuilding each). */
bool isInsideFolder (const juce::File& folder, const juce::File& file);

/** The text without the Unicode bidirectional controls (U+061C, U+200E, U+200F, U+202A to
    U+202E, U+2066 to U+2069), which would let a name taken from a file show itself reordered
    (a right-to-left override makes "gpj.exe" show as "exe.jpg"). Other characters are kept. */
juce::String withoutBidirectionalControls (const juce::String& text);
} // namespace processor
