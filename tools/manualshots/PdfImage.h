#pragma once

#include <juce_graphics/juce_graphics.h>

namespace manualshots
{
/** Writes a one-page PDF holding the picture as one JPEG image, a point per two pixels. The file
    is laid out the way groff's PDF output reads embedded pictures: one object per line start,
    direct stream lengths, nothing compressed but the picture. */
bool writeImagePdf (const juce::Image& picture, const juce::File& file);
} // namespace manualshots
