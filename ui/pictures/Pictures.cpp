#include "ui/pictures/Pictures.h"

#include "ui/pictures/PictureBlob.h"

#include <cstring>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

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

    /** Entry `i` of a table of (offset, size) pairs after a header, checked against the bytes it
        lies in. */
    const unsigned char* tableEntry (const unsigned char* base, std::size_t baseSize, std::size_t header, std::size_t i,
                                     std::size_t& sizeInBytes) noexcept
    {
        sizeInBytes = 0;
        if (baseSize < header + (i + 1) * blob::entryBytes)
            return nullptr;
        const auto* entry = base + header + i * blob::entryBytes;
        const std::size_t offset = blob::readU32 (entry);
        const std::size_t bytes = blob::readU32 (entry + 4);
        if (bytes == 0 || offset > baseSize || bytes > baseSize - offset)
            return nullptr;
        sizeInBytes = bytes;
        return base + offset;
    }

    int framePackCount (const unsigned char* pack, std::size_t size) noexcept
    {
        if (pack == nullptr || size < blob::framePackHeaderBytes
            || std::memcmp (pack, blob::framePackMagic, sizeof (blob::framePackMagic)) != 0)
            return 0;
        return (int) blob::readU32 (pack + 4);
    }

    /** One frame of a picture stored frame by frame, decoded. */
    juce::Image decodeFrame (Picture p, int frame)
    {
        std::size_t bytes = 0;
        const void* data = framePngData (p, frame, bytes);
        if (data == nullptr)
            return {};
        juce::MemoryInputStream in (data, bytes, false);
        return juce::PNGImageFormat().decodeImage (in);
    }

    /** The decoded frames of the pictures stored frame by frame, least recently shown first. */
    class FrameCache
    {
    public:
        juce::Image get (Picture p, int frame)
        {
            for (auto it = frames.begin(); it != frames.end(); ++it)
                if (it->picture == p && it->frame == frame)
                {
                    auto found = std::move (*it);
                    frames.erase (it);
                    frames.push_back (std::move (found));
                    return frames.back().image;
                }

            auto image = decodeFrame (p, frame);
            if (! image.isValid())
                return {};
            frames.push_back ({ p, frame, image, imageBytes (image) });
            held += frames.back().bytes;
            // The newest stays even when it alone passes the budget.
            while (held > frameBudgetBytes && frames.size() > 1)
            {
                held -= frames.front().bytes;
                frames.erase (frames.begin());
            }
            return image;
        }

        void clear()
        {
            frames.clear();
            frames.shrink_to_fit();
            held = 0;
        }

        std::size_t bytesHeld() const noexcept { return held; }

    private:
        static std::size_t imageBytes (const juce::Image& image)
        {
            const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
            return (std::size_t) data.lineStride * (std::size_t) image.getHeight();
        }

        struct Frame
        {
            Picture picture;
            int frame;
            juce::Image image;
            std::size_t bytes;
        };
        std::vector<Frame> frames;
        std::size_t held = 0;
    };

    FrameCache& frameCache()
    {
        static FrameCache cache;
        return cache;
    }

    int pictureUsers = 0;
    int pictureUseGeneration = 0; // counts the uses begun, so a late release sees a new one

    /** Hands freed heap pages back to the system: the decoded pictures are large blocks that the
        allocator would otherwise keep for the process. */
    void returnFreedMemory() noexcept
    {
#if defined(__GLIBC__)
        malloc_trim (0);
#endif
    }
} // namespace

/** The release that follows the last PictureUse: one timer, owned by the framework, so that it
    is stopped and freed at shutdown when it has not fired yet. [message thread] */
class DeferredRelease final : private juce::Timer, public juce::DeletedAtShutdown
{
public:
    DeferredRelease() = default;
    ~DeferredRelease() override;
    void schedule (int generation);

    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (DeferredRelease)

private:
    void timerCallback() override;
    int awaited = 0;
};

bool embeddedSetIsComplete() noexcept
{
    if (! headerValid())
        return false;
    for (int i = 0; i < numPictures; ++i)
    {
        const auto p = static_cast<Picture> (i);
        std::size_t bytes = 0;
        const auto* data = static_cast<const unsigned char*> (pngData (p, bytes));
        if (data == nullptr)
            return false;
        if (isStoredFrameByFrame (p))
        {
            if (framePackCount (data, bytes) != spec (p).frames)
                return false;
            for (int f = 0; f < spec (p).frames; ++f)
                if (framePngData (p, f, bytes) == nullptr)
                    return false;
        }
    }
    return true;
}

const void* pngData (Picture p, std::size_t& sizeInBytes) noexcept
{
    sizeInBytes = 0;
    const int i = index (p);
    if (i < 0 || i >= numPictures || ! headerValid())
        return nullptr;
    return tableEntry (uiPictures_begin, blobSize(), blob::headerBytes, (std::size_t) i, sizeInBytes);
}

const void* framePngData (Picture p, int frame, std::size_t& sizeInBytes) noexcept
{
    sizeInBytes = 0;
    if (! isStoredFrameByFrame (p))
        return nullptr;
    std::size_t packSize = 0;
    const auto* pack = static_cast<const unsigned char*> (pngData (p, packSize));
    const int count = framePackCount (pack, packSize);
    if (frame < 0 || frame >= count)
        return nullptr;
    return tableEntry (pack, packSize, blob::framePackHeaderBytes, (std::size_t) frame, sizeInBytes);
}

juce::Image get (Picture p)
{
    std::size_t bytes = 0;
    const void* data = pngData (p, bytes);
    if (data == nullptr)
        return {};
    if (! isStoredFrameByFrame (p))
        // The cache is keyed by the data's address, which is fixed for the life of the process.
        return juce::ImageCache::getFromMemory (data, (int) bytes);

    // The whole strip, put together from its frames (for tools and tests; the editor draws frames).
    const auto key = (juce::int64) reinterpret_cast<juce::pointer_sized_int> (data);
    if (auto cached = juce::ImageCache::getFromHashCode (key); cached.isValid())
        return cached;
    const auto& s = spec (p);
    juce::Image strip (juce::Image::ARGB, s.width, s.height, true);
    for (int f = 0; f < s.frames; ++f)
    {
        const auto frame = decodeFrame (p, f).convertedToFormat (juce::Image::ARGB);
        if (frame.getWidth() != s.width || frame.getHeight() != s.frameHeight())
            return {};
        const juce::Image::BitmapData from (frame, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData to (strip, 0, f * s.frameHeight(), s.width, s.frameHeight(), juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < s.frameHeight(); ++y)
            std::memcpy (to.getLinePointer (y), from.getLinePointer (y), (std::size_t) (s.width * from.pixelStride));
    }
    juce::ImageCache::addImageToCache (strip, key);
    return strip;
}

juce::Image get (std::string_view name) { return get (findPicture (name)); }

juce::Image getFrame (Picture p, int frame)
{
    if (index (p) < 0 || index (p) >= numPictures)
        return {};
    const auto& s = spec (p);
    if (frame < 0 || frame >= s.frames)
        return {};
    if (isStoredFrameByFrame (p))
        return frameCache().get (p, frame);
    const auto strip = get (p);
    return strip.isValid() ? strip.getClippedImage ({ 0, frame * s.frameHeight(), s.width, s.frameHeight() }) : juce::Image();
}

std::size_t decodedFrameBytes() noexcept { return frameCache().bytesHeld(); }

void releaseUnusedPictures()
{
    frameCache().clear();
    juce::ImageCache::releaseUnusedImages();
    returnFreedMemory();
}

PictureUse::PictureUse()
{
    ++pictureUsers;
    ++pictureUseGeneration;
}

PictureUse::~PictureUse()
{
    if (--pictureUsers != 0)
        return;
    // Not at once: a host that closes an editor and opens one again at once (switching tracks)
    // should not decode every picture again. After the image cache's own timeout nothing is kept.
    // Without a message loop (the last editor outlived the framework) there is no later.
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        releaseUnusedPictures();
    else
        DeferredRelease::getInstance()->schedule (pictureUseGeneration);
}

void DeferredRelease::schedule (int generation)
{
    awaited = generation;
    startTimer (PictureUse::releaseDelayMs);
}

void DeferredRelease::timerCallback()
{
    stopTimer();
    if (pictureUsers == 0 && pictureUseGeneration == awaited)
        releaseUnusedPictures();
}

DeferredRelease::~DeferredRelease()
{
    stopTimer();
    clearSingletonInstance();
}

JUCE_IMPLEMENT_SINGLETON (DeferredRelease)
} // namespace ui::pictures
