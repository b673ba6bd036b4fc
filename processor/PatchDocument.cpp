/*
 * Turns patch bytes into a JUCE XML tree, but only after its own checks have accepted them.
 * parsePatchFile reads the file, drops a byte-order mark and passes the rest to parsePatchText,
 * which cuts at the first NUL, applies the size limit, checks the UTF-8 and then the markup, and
 * parses last. The markup check walks the text with one cursor, pos, which its methods share and
 * only move forward. A failure ends the whole check, so no method restores the cursor.
 */
#include "processor/PatchDocument.h"

#include "dsp/io/RegularFile.h"

#include <cstring>

namespace processor
{
// Takes the sequence length and first bits from the lead byte, adds six bits per continuation
// byte, then tests the finished code point. An empty text is valid, and a NUL byte counts as plain
// ASCII.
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
            // Reached by a continuation byte without a lead (0x80 to 0xBF) and by 0xF8 to 0xFF.
            return false;
        }

        // Must precede the loop below, which reads up to s[i + length - 1]. The subtraction cannot
        // wrap because i is below numBytes here.
        if (numBytes - i < length)
            return false;
        for (std::size_t k = 1; k < length; ++k)
        {
            if ((s[i + k] & 0xc0) != 0x80)
                return false;
            // Example: E2 82 AC starts with 0x2, becomes 0x82 after the second byte and 0x20AC
            // after the third.
            codePoint = (codePoint << 6) | (s[i + k] & 0x3f);
        }

        // Indexed by sequence length; entries 0 and 1 are only fillers. C0 AF decodes to 0x2F,
        // below the 0x80 that two bytes must reach, so it is refused as overlong. F4 90 80 80
        // gives 0x110000 and fails the upper bound.
        constexpr std::uint32_t smallestOf[] = { 0, 0, 0x80, 0x800, 0x10000 };
        if (codePoint < smallestOf[length] || codePoint > 0x10ffff || (codePoint >= 0xd800 && codePoint <= 0xdfff))
            return false;
        i += length;
    }
    return true;
}

namespace
{
    /** A strict reader of the XML subset that patch documents use, run before JUCE's parser so that
    the latter only ever sees documents it handles well. It checks without building anything;
    its recursion is bounded by maxDepth. */
    class StrictMarkupCheck
    {
    public:
        // Keeps the pointer without copying, so the text must outlive the object. It needs no
        // terminating NUL, since reads are bounded by size.
        StrictMarkupCheck (const char* textToCheck, std::size_t numBytes, int depthLimit)
            : text (textToCheck), size (numBytes), maxDepth (depthLimit)
        {
        }

        // Meant for one call per object, as pos is not reset.
        bool run()
        {
            skipWhiteSpace();
            // The white space test keeps "<?xml-stylesheet" from passing as the declaration. Such
            // a text falls through to element(), which finds no name after '<' and refuses it.
            if (startsWith ("<?xml") && isWhiteSpace (at (pos + 5)) && ! skipPast ("?>"))
                return false;
            if (! skipMisc() || ! element (1))
                return false;
            // Requiring the end of the text refuses a second root element or stray text after the
            // first.
            return skipMisc() && pos == size;
        }

    private:
        static bool isWhiteSpace (char c) noexcept { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

        static bool isNameChar (char c) noexcept
        {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'
                   || c == ':' || c == '.';
        }

        // Gives 0 beyond the end, so callers can look ahead without a bounds test and treat 0 as
        // the end of the text.
        char at (std::size_t i) const noexcept { return i < size ? text[i] : 0; }

        bool startsWith (const char* prefix) const noexcept
        {
            const std::size_t length = std::strlen (prefix);
            // The length test comes first, so memcmp never reads past the end.
            return pos + length <= size && std::memcmp (text + pos, prefix, length) == 0;
        }

        // Leaves pos just behind the terminator, or unmoved when there is none; callers then fail
        // the document.
        bool skipPast (const char* terminator) noexcept
        {
            const std::size_t length = std::strlen (terminator);
            for (std::size_t i = pos; i + length <= size; ++i)
            {
                if (std::memcmp (text + i, terminator, length) == 0)
                {
                    pos = i + length;
                    return true;
                }
            }
            return false;
        }

        void skipWhiteSpace() noexcept
        {
            while (pos < size && isWhiteSpace (text[pos]))
                ++pos;
        }

        /** White space and comments, outside the root element. */
        bool skipMisc() noexcept
        {
            for (;;)
            {
                skipWhiteSpace();
                if (! startsWith ("<!--"))
                    return true;
                // Steps over the opener before searching, so the dashes of "<!-->" cannot serve as
                // both start and end of a comment.
                pos += 4;
                if (! skipPast ("-->"))
                    return false;
            }
        }

        // Reports the name as offset and length, so element() can compare the closing tag in place
        // without allocating.
        bool name (std::size_t& start, std::size_t& length) noexcept
        {
            start = pos;
            while (pos < size && isNameChar (text[pos]))
                ++pos;
            length = pos - start;
            return length > 0;
        }

        /** "&amp;", "&lt;", "&gt;", "&quot;", "&apos;" or a character reference to a Unicode scalar
        value other than 0 (at most 7 digits, so the parser's own arithmetic cannot overflow). */
        bool entity() noexcept
        {
            ++pos; // '&'
            // The semicolon belongs to each candidate, so "&ampx;" matches none of them and is
            // refused.
            for (const char* named : { "amp;", "lt;", "gt;", "quot;", "apos;" })
            {
                if (startsWith (named))
                {
                    pos += std::strlen (named);
                    return true;
                }
            }
            if (at (pos) != '#')
                return false;
            ++pos;
            const bool hex = at (pos) == 'x' || at (pos) == 'X';
            if (hex)
                ++pos;

            long value = 0;
            int digits = 0;
            for (;; ++pos, ++digits)
            {
                const char c = at (pos);
                int digit = -1;
                if (c >= '0' && c <= '9')
                    digit = c - '0';
                else if (hex && c >= 'a' && c <= 'f')
                    digit = c - 'a' + 10;
                else if (hex && c >= 'A' && c <= 'F')
                    digit = c - 'A' + 10;
                if (digit < 0)
                    break;
                // Seven hex digits reach at most 0xFFFFFFF (268435455), which fits even a 32-bit
                // long. Leading zeros count as digits too.
                if (digits >= 7)
                    return false;
                value = value * (hex ? 16 : 10) + digit;
            }
            if (digits == 0 || at (pos) != ';')
                return false;
            ++pos;
            // "&#x20AC;" gives 8364 and passes; "&#xD800;" is a surrogate and fails.
            return value > 0 && value <= 0x10ffff && ! (value >= 0xd800 && value <= 0xdfff);
        }

        // Reads from behind the tag name to the end of the start tag. selfClosing is set only on
        // success and tells element() whether content follows.
        bool attributes (bool& selfClosing) noexcept
        {
            for (;;)
            {
                // Remembered to detect missing white space: in a="1"b="2" the cursor has not moved
                // when b is reached, so the text is refused. The two tag endings are tested
                // earlier because they need no space before them.
                const std::size_t before = pos;
                skipWhiteSpace();
                if (startsWith ("/>"))
                {
                    pos += 2;
                    selfClosing = true;
                    return true;
                }
                if (at (pos) == '>')
                {
                    ++pos;
                    selfClosing = false;
                    return true;
                }
                std::size_t start = 0, length = 0;
                if (pos == before || ! name (start, length))
                    return false;
                skipWhiteSpace();
                if (at (pos) != '=')
                    return false;
                ++pos;
                skipWhiteSpace();
                const char quote = at (pos);
                if (quote != '"' && quote != '\'')
                    return false;
                ++pos;
                // An unclosed value ends here too: at() gives 0 at the end of the text, which is
                // not a quote and is refused inside the loop. entity() moves the cursor itself.
                while (at (pos) != quote)
                {
                    const char c = at (pos);
                    if (c == 0 || c == '<')
                        return false;
                    if (c != '&')
                        ++pos;
                    else if (! entity())
                        return false;
                }
                ++pos;
            }
        }

        /** An element starting at '<': its attributes, its content and its matching closing tag. */
        bool element (int depth) noexcept
        {
            // Tested before any recursion, which bounds the stack use. The root has depth 1, so
            // with a limit of 32 the 33rd nested level is refused.
            if (depth > maxDepth || at (pos) != '<')
                return false;
            ++pos;
            std::size_t tagStart = 0, tagLength = 0;
            bool selfClosing = false;
            if (! name (tagStart, tagLength) || ! attributes (selfClosing))
                return false;
            if (selfClosing)
                return true;

            // The branches for comments, CDATA and closing tags must come before the recursive
            // call, as they also start with '<'. Processing instructions and document types do
            // reach element(), where name() finds no name character after '<' and fails.
            for (;;)
            {
                const char c = at (pos);
                if (c == 0)
                    return false;
                if (c == '&')
                {
                    if (! entity())
                        return false;
                }
                else if (c != '<')
                {
                    ++pos;
                }
                else if (startsWith ("<!--"))
                {
                    pos += 4;
                    if (! skipPast ("-->"))
                        return false;
                }
                else if (startsWith ("<![CDATA["))
                {
                    pos += 9;
                    if (! skipPast ("]]>"))
                        return false;
                }
                else if (startsWith ("</"))
                {
                    pos += 2;
                    std::size_t closeStart = 0, closeLength = 0;
                    // Comparing the lengths first keeps memcmp inside both names and stops "</Val"
                    // from closing "<Value>".
                    if (! name (closeStart, closeLength) || closeLength != tagLength
                        || std::memcmp (text + closeStart, text + tagStart, tagLength) != 0)
                        return false;
                    skipWhiteSpace();
                    if (at (pos) != '>')
                        return false;
                    ++pos;
                    return true;
                }
                else if (! element (depth + 1))
                {
                    return false;
                }
            }
        }

        const char* text;
        std::size_t size;
        int maxDepth;
        std::size_t pos = 0;
    };
} // namespace

bool isPlainMarkup (const char* text, std::size_t numBytes, int maxDepth) noexcept
{
    return StrictMarkupCheck (text, numBytes, maxDepth).run();
}

std::unique_ptr<juce::XmlElement> parsePatchText (const char* utf8, std::size_t numBytes)
{
    if (utf8 == nullptr)
        return {};
    // Only the part before the first NUL counts: five bytes "ab", NUL, "cd" become a text of two
    // bytes. The size limit below applies to this shortened length.
    if (const void* nul = std::memchr (utf8, 0, numBytes))
        numBytes = (std::size_t) (static_cast<const char*> (nul) - utf8);
    if (numBytes == 0 || numBytes > maxPatchTextBytes)
        return {};
    if (! isValidUtf8 (utf8, numBytes) || ! isPlainMarkup (utf8, numBytes, maxPatchDepth))
        return {};
    // The cast cannot lose anything, as the length is at most 8388608 here.
    return juce::XmlDocument::parse (juce::String::fromUTF8 (utf8, (int) numBytes));
}

std::unique_ptr<juce::XmlElement> parsePatchFile (const juce::File& file)
{
    // A regular file only, opened without blocking, read up to the limit (and a mark).
    juce::MemoryBlock data;
    // The three extra bytes leave room for the mark. A file without one may therefore pass this
    // read while slightly too long, and parsePatchText then applies the exact limit.
    if (! dsp::readRegularFile (file, maxPatchTextBytes + 3, data))
        return {};

    const auto* text = static_cast<const char*> (data.getData());
    std::size_t size = data.getSize();
    // The size test keeps memcmp off an empty or very short buffer; an empty file ends as null in
    // parsePatchText.
    if (size >= 3 && std::memcmp (text, "\xef\xbb\xbf", 3) == 0)
    {
        text += 3;
        size -= 3;
    }
    return parsePatchText (text, size);
}
} // namespace processor
