#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>

namespace processor
{
/*  Parsing of patch documents that come from outside (host states, preset files). JUCE's
    XmlDocument trusts its input: it steps over malformed UTF-8 sequences without looking for the
    terminator (reading past the end of the text), recurses once per nesting level (a deep
    document overflows the stack), and after some syntax errors resumes in a state from which it
    never returns (a processing instruction followed by text inside an element loops forever).
    So a text reaches it only when it is valid UTF-8, at most maxPatchTextBytes long and a
    well-formed document of the plain subset that every copy of the product writes (depth 5, no
    declarations but the leading one). */

constexpr std::size_t maxPatchTextBytes = 8u << 20;
constexpr int maxPatchDepth = 32;

/** The document in a UTF-8 text (up to its first NUL byte); null when the text is refused or is
    not XML. */
std::unique_ptr<juce::XmlElement> parsePatchText (const char* utf8, std::size_t numBytes);

/** A preset file's document (an optional UTF-8 byte-order mark is skipped); null when the file
    is not a regular file (FIFOs, devices and folders are refused without waiting), is larger
    than the limit, cannot be read, is refused or is not XML. */
std::unique_ptr<juce::XmlElement> parsePatchFile (const juce::File& file);

/** Strict UTF-8: no overlong forms, surrogates, code points above U+10FFFF or cut sequences. */
bool isValidUtf8 (const char* text, std::size_t numBytes) noexcept;

/** Whether the text is a well-formed document of the subset patch documents use: an optional
    leading XML declaration, one root element, element and attribute names of [A-Za-z0-9_:.-],
    quoted attribute values without "<", the five named entities and character references to
    Unicode scalar values, comments and CDATA sections in content, matching closing tags, no
    element deeper than maxDepth, and nothing but white space and comments around the root.
    Processing instructions and document types are refused. */
bool isPlainMarkup (const char* text, std::size_t numBytes, int maxDepth) noexcept;
} // namespace processor
