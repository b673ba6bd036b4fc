/*
 * Finds PNG bytes inside a blob linked into the program and decodes them through JUCE's image
 * cache. The blob opens with a header, then one entry per picture holding an offset from the
 * blob's start and a byte count. Both get overloads end in pngData, which checks the header on
 * each lookup, so no call has to come first.
 */
#include "ui/pictures/Pictures.h"

#include "ui/pictures/PictureBlob.h"

#include <cstring>

extern "C" const unsigned char uiPictures_begin[];
extern "C" const unsigned char uiPictures_end[];

namespace ui::pictures
{
namespace
{
    std::size_t blobSize() noexcept { return (std::size_t) (uiPictures_end - uiPictures_begin); }

    bool headerValid() noexcept
    {
        const auto size = blobSize();
        if (size < blob::headerBytes || std::memcmp (uiPictures_begin, blob::magic, sizeof (blob::magic)) != 0)
            return false;
        const auto count = blob::readU32 (uiPictures_begin + 4);
        // The count is compared first, so the product uses a number known to equal numPictures
        // rather than whatever the blob holds.
        return count == (std::uint32_t) numPictures && size >= blob::headerBytes + count * blob::entryBytes;
    }
} // namespace

bool embeddedSetIsComplete() noexcept
{
    if (! headerValid())
        return false;
    for (int i = 0; i < numPictures; ++i)
    {
        std::size_t bytes = 0;
        if (pngData (static_cast<Picture> (i), bytes) == nullptr)
            return false;
    }
    return true;
}

const void* pngData (Picture p, std::size_t& sizeInBytes) noexcept
{
    sizeInBytes = 0;
    const int i = index (p);
    if (i < 0 || i >= numPictures || ! headerValid())
        return nullptr;
    const auto* entry = uiPictures_begin + blob::headerBytes + (std::size_t) i * blob::entryBytes;
    const std::size_t offset = blob::readU32 (entry);
    const std::size_t bytes = blob::readU32 (entry + 4);
    // Subtracting after the offset test cannot wrap, as offset + bytes could. In a blob of 1000
    // bytes, offset 900 with 200 bytes is refused because 200 > 100.
    if (bytes == 0 || offset > blobSize() || bytes > blobSize() - offset)
        return nullptr;
    sizeInBytes = bytes;
    return uiPictures_begin + offset;
}

juce::Image get (Picture p)
{
    std::size_t bytes = 0;
    const void* data = pngData (p, bytes);
    if (data == nullptr)
        return {};
    // The cache is keyed by the data's address, which is fixed for the life of the process.
    return juce::ImageCache::getFromMemory (data, (int) bytes);
}

juce::Image get (std::string_view name) { return get (findPicture (name)); }
} // namespace ui::pictures
