#pragma once

#include "ui/pictures/PictureManifest.h"

#include <juce_graphics/juce_graphics.h>

#include <cstddef>

// The embedded pictures. Nothing is decoded until a picture is asked for: each call decodes
// through juce::ImageCache, which keeps a decoded picture while anything holds it and for the
// cache's timeout afterwards, so exchanging two pictures back and forth does not decode again and
// a picture nobody shows (the 28 microphone strips are 8.5 MB each decoded) is released.
namespace ui::pictures
{
/** [message thread] The picture, decoded on first use; an empty image if it is missing or does
    not decode. */
juce::Image get (Picture p);

/** [message thread] The picture of that manifest name; an empty image for an unknown name. */
juce::Image get (std::string_view name);

/** [any thread] The PNG bytes of a picture as embedded; null and size 0 if absent. */
const void* pngData (Picture p, std::size_t& sizeInBytes) noexcept;

/** [any thread] Whether the embedded file holds exactly one PNG per manifest entry. */
bool embeddedSetIsComplete() noexcept;
} // namespace ui::pictures
