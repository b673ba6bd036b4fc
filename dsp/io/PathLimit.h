#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace dsp
{
/** The one length limit for impulse-response paths, shared by the editor, the browsers and the
    loader: at most 259 bytes of UTF-8. The figure is the old Windows MAX_PATH (260) less its
    terminating zero; counting bytes rather than characters keeps the limit the same whatever
    script the folder names are written in, and a path that passes always fits a 260-byte
    zero-terminated buffer. */
constexpr std::size_t maxPathBytes = 259;

/** [any thread] True when the UTF-8 form of the path is at most `maxPathBytes` bytes long. */
inline bool isPathWithinLimit (std::string_view utf8Path) noexcept { return utf8Path.size() <= maxPathBytes; }

inline bool isPathWithinLimit (const std::string& utf8Path) noexcept { return utf8Path.size() <= maxPathBytes; }
inline bool isPathWithinLimit (const char* utf8Path) noexcept
{
    return utf8Path == nullptr || isPathWithinLimit (std::string_view (utf8Path));
}

/** [any thread] The same test for a JUCE string, counted in its UTF-8 bytes. */
inline bool isPathWithinLimit (const juce::String& path) noexcept
{
    return path.getNumBytesAsUTF8() <= maxPathBytes;
}
} // namespace dsp
