/*
 * Serves a single named resource through two lookups that match differently. The byte lookup
 * compares hashes, so equal text in another buffer matches, and it hands out a pointer into the
 * embedded pictures without copying.
 */
#include "ui/pictures/ResourceTable.h"

#include "ui/pictures/Pictures.h"

namespace ui::resources
{
const char* const BrumvaleVistrelIcon_png = "BrumvaleVistrelIcon_png";
const char* const namedResourceList[namedResourceListSize] = { BrumvaleVistrelIcon_png };
const char* const originalFilenames[namedResourceListSize] = { "BrumvaleVistrelIcon.png" };

namespace
{
    // Hashed at compile time, so a lookup hashes only the requested name; "ab" would give 97 * 31
    // + 98 = 3105.
    constexpr int iconHash = hashName ("BrumvaleVistrelIcon_png");
}

const char* getResourceByName (const char* name, int& sizeInBytes) noexcept
{
    sizeInBytes = 0;
    // Null must be ruled out first because hashName reads through the pointer.
    if (name == nullptr || hashName (name) != iconHash)
        return nullptr;
    std::size_t bytes = 0;
    const void* data = pictures::pngData (pictures::Picture::applicationIcon, bytes);
    if (data == nullptr)
        return nullptr;
    sizeInBytes = (int) bytes;
    return static_cast<const char*> (data);
}

const char* getResourceOriginalFilename (const char* name) noexcept
{
    for (int i = 0; i < namedResourceListSize; ++i)
        if (namedResourceList[i] == name)
            return originalFilenames[i];
    return nullptr;
}
} // namespace ui::resources
