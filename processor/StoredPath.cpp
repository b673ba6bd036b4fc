/*
 * Converts between files under a root folder and the relative text stored for them, and strips
 * direction controls from names to be shown. Reading goes through normaliseStoredPath, which
 * judges the text alone, and then resolveStoredPath, which checks the joined result against the
 * root.
 */
#include "processor/StoredPath.h"

namespace processor
{
std::optional<juce::String> normaliseStoredPath (const juce::String& storedPath)
{
    if (storedPath.getNumBytesAsUTF8() > (std::size_t) maxStoredPathBytes)
        return std::nullopt;
    // Replacing first lets the checks below look for "/" alone: "\\server" is caught as a leading
    // "/", and "a\..\b" splits into components.
    const auto path = storedPath.replaceCharacter ('\\', '/');
    if (path.isEmpty())
        return juce::String();

    const auto first = path[0];
    if (first == '/' || first == '~')
        return std::nullopt;
    // "C:x" is refused, while "1:x" passes because its first character is not a letter.
    if (path.length() >= 2 && path[1] == ':' && juce::CharacterFunctions::isLetter (first))
        return std::nullopt;

    juce::StringArray components;
    components.addTokens (path, "/", "");
    // Whole components are compared, so "a/../b" is refused but "a..b" is kept.
    for (const auto& component : components)
        if (component == "..")
            return std::nullopt;

    return path;
}

juce::File resolveStoredPath (const juce::File& root, const juce::String& storedPath)
{
    const auto relative = normaliseStoredPath (storedPath);
    if (! relative.has_value() || relative->isEmpty())
        return {};

    const auto file = root.getChildFile (*relative);
    // Both tests are still needed after normalising: joining adds the root's length, and "."
    // passes as text yet names the root itself.
    if (file.getFullPathName().getNumBytesAsUTF8() > (std::size_t) maxStoredPathBytes || ! isInsideFolder (root, file))
        return {};
    return file;
}

juce::String makeStoredPath (const juce::File& root, const juce::File& file)
{
    // For a file elsewhere the relative path could climb with "..", which normaliseStoredPath
    // would refuse on reading.
    if (! isInsideFolder (root, file))
        return {};
    return file.getRelativePathFrom (root).replaceCharacter ('\\', '/');
}

bool isInsideFolder (const juce::File& folder, const juce::File& file)
{
    const auto folderPath = folder.getFullPathName();
    const auto filePath = file.getFullPathName();
    // Requiring a longer file path excludes the folder itself and guarantees a character after the
    // prefix. "/a/Presets" is not inside "/a/Pre": the prefix matches, but the next character is
    // "s".
    if (folderPath.isEmpty() || filePath.length() <= folderPath.length() || ! filePath.startsWith (folderPath))
        return false;
    // The next character must begin a new component (the root "/" already ends with one).
    return folderPath.endsWithChar (juce::File::getSeparatorChar())
           || filePath[folderPath.length()] == juce::File::getSeparatorChar();
}

juce::String withoutBidirectionalControls (const juce::String& text)
{
    const auto isControl = [] (juce::juce_wchar c) {
        return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
    };
    // A first pass looks for a control, so text without one is returned without being rebuilt.
    bool any = false;
    for (auto p = text.getCharPointer(); ! p.isEmpty() && ! any;)
        any = isControl (p.getAndAdvance());
    if (! any)
        return text;

    juce::String result;
    // Removing characters cannot lengthen the text, so its present size is enough room.
    result.preallocateBytes (text.getNumBytesAsUTF8());
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (! isControl (c))
            result += juce::String::charToString (c);
    }
    return result;
}
} // namespace processor
