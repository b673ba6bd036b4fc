#include "processor/StoredPath.h"

namespace processor
{
std::optional<juce::String> normaliseStoredPath (const juce::String& storedPath)
{
    const auto path = storedPath.replaceCharacter ('\\', '/');
    if (path.isEmpty())
        return juce::String();

    const auto first = path[0];
    if (first == '/' || first == '~')
        return std::nullopt;
    if (path.length() >= 2 && path[1] == ':' && juce::CharacterFunctions::isLetter (first))
        return std::nullopt;

    juce::StringArray components;
    components.addTokens (path, "/", "");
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
    if (! file.isAChildOf (root))
        return {};
    return file;
}

juce::String makeStoredPath (const juce::File& root, const juce::File& file)
{
    if (! file.isAChildOf (root))
        return {};
    return file.getRelativePathFrom (root).replaceCharacter ('\\', '/');
}
} // namespace processor
