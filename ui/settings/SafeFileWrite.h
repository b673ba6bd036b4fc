#pragma once

#include <juce_core/juce_core.h>

namespace ui
{
/*  Writes that either complete or leave the target as it was. The bytes go to a temporary file
    beside the target, which is renamed over it only when every byte has reached the disk: JUCE's
    own XmlElement::writeTo (File) and File::copyFileTo report success when the last buffered
    bytes fail to reach a full disk, and would leave a cut file in the target's place. Only the
    target's parent folder must exist. [message thread] */

bool replaceFileWith (const juce::File& target, const void* data, size_t numBytes);

/** The document in XmlElement's default text format (declaration, CR LF line ends). */
bool replaceFileWithXml (const juce::File& target, const juce::XmlElement& xml);

/** Copies source (a regular file of at most maxBytes, read without blocking) to target the same
    way; false for anything else (a FIFO, a device, a folder). */
bool copyFileReplacing (const juce::File& source, const juce::File& target, juce::int64 maxBytes = 64 << 20);
} // namespace ui
