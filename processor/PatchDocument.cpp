#include "processor/PatchDocument.h"

#include <cstring>

namespace processor
{
bool isValidUtf8 (const char* text, std::size_t numBytes) noexcept
{
    const auto* s = reinterpret_cast<const unsigned char*> (text);
    std::size_t i = 0;
    while (i < numBytes)
    {
        const unsigned lead = s[i];
        if (lead < 0x80)
        {
            ++i;
            continue;
        }

        std::size_t length = 0;
        std::uint32_t codePoint = 0;
        if ((lead & 0xe0) == 0xc0)
        {
            length = 2;
            codePoint = lead & 0x1f;
        }
        else if ((lead & 0xf0) == 0xe0)
        {
            length = 3;
            codePoint = lead & 0x0f;
        }
        else if ((lead & 0xf8) == 0xf0)
        {
            length = 4;
            codePoint = lead & 0x07;
        }
        else
        {
            return false;
        }

        if (numBytes - i < length)
            return false;
        for (std::size_t k = 1; k < length; ++k)
        {
            if ((s[i + k] & 0xc0) != 0x80)
                return false;
            codePoint = (codePoint << 6) | (s[i + k] & 0x3f);
        }

        constexpr std::uint32_t smallestOf[] = { 0, 0, 0x80, 0x800, 0x10000 };
        if (codePoint < smallestOf[length] || codePoint > 0x10ffff || (codePoint >= 0xd800 && codePoint <= 0xdfff))
            return false;
        i += length;
    }
    return true;
}

namespace
{
/** The index just past the first occurrence of terminator at or after from; numBytes if none. */
std::size_t skipPast (const char* text, std::size_t numBytes, std::size_t from, const char* terminator)
{
    const std::size_t length = std::strlen (terminator);
    for (std::size_t i = from; i + length <= numBytes; ++i)
        if (std::memcmp (text + i, terminator, length) == 0)
            return i + length;
    return numBytes;
}

bool startsWith (const char* text, std::size_t numBytes, std::size_t at, const char* prefix)
{
    const std::size_t length = std::strlen (prefix);
    return at + length <= numBytes && std::memcmp (text + at, prefix, length) == 0;
}
} // namespace

bool isPlainMarkup (const char* text, std::size_t numBytes, int maxDepth) noexcept
{
    int depth = 0;
    std::size_t i = 0;
    while (i < numBytes && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n'))
        ++i;
    if (startsWith (text, numBytes, i, "<?xml") && startsWith (text, numBytes, i + 5, " "))
        i = skipPast (text, numBytes, i + 5, "?>");

    while (i < numBytes)
    {
        if (text[i] != '<')
        {
            ++i;
            continue;
        }

        if (startsWith (text, numBytes, i, "<!--"))
        {
            i = skipPast (text, numBytes, i + 4, "-->");
            continue;
        }
        if (startsWith (text, numBytes, i, "<![CDATA["))
        {
            i = skipPast (text, numBytes, i + 9, "]]>");
            continue;
        }

        if (startsWith (text, numBytes, i, "<!") || startsWith (text, numBytes, i, "<?"))
            return false;
        const bool closing = startsWith (text, numBytes, i, "</");

        // The end of the tag, stepping over quoted attribute values.
        std::size_t j = i + 1;
        char quote = 0;
        for (; j < numBytes; ++j)
        {
            const char c = text[j];
            if (quote != 0)
            {
                if (c == quote)
                    quote = 0;
            }
            else if (c == '"' || c == '\'')
                quote = c;
            else if (c == '>')
                break;
        }

        const bool selfClosing = j < numBytes && j > i + 1 && text[j - 1] == '/';
        if (closing)
            depth = depth > 0 ? depth - 1 : 0;
        else if (! selfClosing && ++depth > maxDepth)
            return false;
        i = j + 1;
    }
    return true;
}

std::unique_ptr<juce::XmlElement> parsePatchText (const char* utf8, std::size_t numBytes)
{
    if (utf8 == nullptr)
        return {};
    if (const void* nul = std::memchr (utf8, 0, numBytes))
        numBytes = (std::size_t) (static_cast<const char*> (nul) - utf8);
    if (numBytes == 0 || numBytes > maxPatchTextBytes)
        return {};
    if (! isValidUtf8 (utf8, numBytes) || ! isPlainMarkup (utf8, numBytes, maxPatchDepth))
        return {};
    return juce::XmlDocument::parse (juce::String::fromUTF8 (utf8, (int) numBytes));
}

std::unique_ptr<juce::XmlElement> parsePatchFile (const juce::File& file)
{
    if (! file.existsAsFile() || file.getSize() > (juce::int64) maxPatchTextBytes + 3)
        return {};
    juce::MemoryBlock data;
    if (! file.loadFileAsData (data))
        return {};

    const auto* text = static_cast<const char*> (data.getData());
    std::size_t size = data.getSize();
    if (size >= 3 && std::memcmp (text, "\xef\xbb\xbf", 3) == 0)
    {
        text += 3;
        size -= 3;
    }
    return parsePatchText (text, size);
}
} // namespace processor
