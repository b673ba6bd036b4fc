#pragma once

// The product's named-resource table (in the form of JUCE's generated BinaryData): one entry, the
// 300 x 300 application icon, whose bytes are the embedded picture Picture::applicationIcon.
namespace ui::resources
{
/** The entry's own name string; getResourceOriginalFilename compares against this pointer. */
extern const char* const BrumvaleVistrelIcon_png;

constexpr int namedResourceListSize = 1;
extern const char* const namedResourceList[namedResourceListSize];
extern const char* const originalFilenames[namedResourceListSize];

/** hash = hash * 31 + byte over the name's bytes taken as signed, from 0, with 32-bit wrap-around. */
constexpr int hashName (const char* name) noexcept
{
    unsigned int hash = 0;
    for (; *name != 0; ++name)
        hash = 31u * hash + (unsigned int) (int) (signed char) *name;
    return (int) hash;
}

/** [any thread] The icon's PNG bytes and their number when the name hashes as the entry's name;
    otherwise, or for a null name, null and 0. */
const char* getResourceByName (const char* name, int& sizeInBytes) noexcept;

/** [any thread] "BrumvaleVistrelIcon.png" when name is the entry's own name pointer (pointers,
    not texts, are compared); null otherwise. */
const char* getResourceOriginalFilename (const char* name) noexcept;
} // namespace ui::resources
