#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace processor
{
/*  Paths that a state or preset stores relative to a root folder (the preset paths of the
    program slots). Stored form: components joined by "/"; a "\" from a state written on Windows
    reads as "/". Refused: an absolute path ("/x", "\\server", "~/x"), a drive letter ("C:x"), and
    any ".." component. */

/** The stored form of a path read from a document; "" stays "" (no preset), nullopt when refused. */
std::optional<juce::String> normaliseStoredPath (const juce::String& storedPath);

/** The file a stored path names under root; a non-existent File when the path is empty or
    refused, or when the result would not lie inside root. */
juce::File resolveStoredPath (const juce::File& root, const juce::String& storedPath);

/** The stored form of a file inside root (made with getRelativePathFrom, never by cutting the
    root's text); "" when file is not inside root. */
juce::String makeStoredPath (const juce::File& root, const juce::File& file);
} // namespace processor
