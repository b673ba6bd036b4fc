#pragma once

#include "ui/pictures/PictureManifest.h"

#include <juce_graphics/juce_graphics.h>

#include <cstddef>

// The embedded pictures. Nothing is decoded until a picture is asked for. Whole pictures are
// decoded through juce::ImageCache, which keeps one while anything holds it and for the cache's
// timeout afterwards. The microphone strips (8.5 MB each decoded, one frame of 33 shown at a time)
// are stored frame by frame and decoded a frame at a time into a small cache of their own, kept
// within `frameBudgetBytes`.
namespace ui::pictures
{
/** [message thread] The picture, decoded on first use; an empty image if it is missing or does
    not decode. A picture stored frame by frame is put together from all its frames. */
juce::Image get (Picture p);

/** [message thread] The picture of that manifest name; an empty image for an unknown name. */
juce::Image get (std::string_view name);

/** [message thread] One frame of a strip picture (frame 0 is the top), with the pixels the strip
    has there; an empty image for a frame outside the strip. Of a picture stored frame by frame
    only that frame is decoded. */
juce::Image getFrame (Picture p, int frame);

/** Decoded frames of the pictures stored frame by frame are kept up to this many bytes (the
    least recently shown go first): a few hundred kilobytes a frame. */
constexpr std::size_t frameBudgetBytes = (std::size_t) 8 << 20;

/** [message thread] The bytes the frame cache holds now. */
std::size_t decodedFrameBytes() noexcept;

/** [message thread] Held by everything that shows pictures for a while (each open editor). When
    the last one goes and none comes within `releaseDelayMs`, the decoded pictures nobody holds
    are freed and the memory given back to the system, so a host that closes its editors returns
    to its footprint. */
class PictureUse
{
public:
    static constexpr int releaseDelayMs = 5000;

    PictureUse();
    ~PictureUse();
    PictureUse (const PictureUse&) = delete;
    PictureUse& operator= (const PictureUse&) = delete;
};

/** [message thread] Frees every decoded picture nobody holds, frames included. */
void releaseUnusedPictures();

/** [any thread] The embedded bytes of a picture (a PNG, or a frame pack for a picture stored
    frame by frame); null and size 0 if absent. */
const void* pngData (Picture p, std::size_t& sizeInBytes) noexcept;

/** [any thread] The PNG bytes of one frame of a picture stored frame by frame; null and size 0
    if absent or out of range. */
const void* framePngData (Picture p, int frame, std::size_t& sizeInBytes) noexcept;

/** [any thread] Whether the embedded file holds exactly one PNG (or one complete frame pack) per
    manifest entry. */
bool embeddedSetIsComplete() noexcept;
} // namespace ui::pictures
