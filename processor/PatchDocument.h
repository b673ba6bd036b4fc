#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>

namespace processor
{
/*  Parsing of patch documents that come from outside (host states, preset files). JUCE's
    XmlDocument trusts its input in two ways that a hostile document breaks: it steps over
    malformed UTF-8 sequences without looking for the terminator (reading past the end of the
    text), and it recurses once per nesting level (a deep enough document overflows the stack).
    A processing instruction followed by text inside an element ("<a><?x?>b</a>") makes it loop
    forever, and a document type declaration lets it expand entities. So a text is parsed only
    when it is valid UTF-8, at most maxPatchTextBytes long, nested at most maxPatchDepth deep and
    free of declarations other than the leading XML declaration; a patch document written by any
    copy of the product is at depth 5 and carries no other declaration. */

constexpr std::size_t maxPatchTextBytes = 8u << 20;
constexpr int maxPatchDepth = 32;

/** The document in a UTF-8 text (up to its first NUL byte); null when the text is refused or is
    not XML. */
std::unique_ptr<juce::XmlElement> parsePatchText (const char* utf8, std::size_t numBytes);

/** A preset file's document (an optional UTF-8 byte-order mark is skipped); null when the file
    cannot be read, is refused or is not XML. */
std::unique_ptr<juce::XmlElement> parsePatchFile (const juce::File& file);

/** Strict UTF-8: no overlong forms, surrogates, code points above U+10FFFF or cut sequences. */
bool isValidUtf8 (const char* text, std::size_t numBytes) noexcept;

/** Whether the markup is plain: no element deeper than maxDepth, no "<?" except one XML
    declaration at the very start (after white space), no "<!" other than comments and CDATA
    sections. Comments, CDATA sections and quoted attribute values are stepped over; the depth
    may come out too high for odd documents (which are then refused), never too low. */
bool isPlainMarkup (const char* text, std::size_t numBytes, int maxDepth) noexcept;
} // namespace processor
