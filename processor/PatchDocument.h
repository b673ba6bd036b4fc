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
    So a text is parsed only when it is valid UTF-8, at most maxPatchTextBytes long and nested at
    most maxPatchDepth deep; a patch document written by any copy of the product is at depth 5. */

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

/** Whether no element lies deeper than maxDepth. Comments, CDATA sections, declarations and
    quoted attribute values are stepped over; the count may come out too high for odd documents
    (which are then refused), never too low. */
bool isNestingWithin (const char* text, std::size_t numBytes, int maxDepth) noexcept;
} // namespace processor
