#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace juce
{
// JUCE's own message pump (juce_events); the build has no modal loops, so tests deliver pending
// asynchronous messages through it directly.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

// Small helpers for rendering controls headless and driving them with mouse events.
namespace ui_test
{
/** Delivers every message already posted to the message thread. */
inline void deliverPendingMessages()
{
    for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
    {
    }
}

/** The colour that fills frame k of a test strip: unique per frame, opaque. */
inline juce::Colour frameColour (int k)
{
    return juce::Colour ((juce::uint8) (17 + 2 * k), (juce::uint8) (250 - k), (juce::uint8) 77);
}

/** A vertical strip of frames of w x h, frame k filled with frameColour (k). */
inline juce::Image makeStrip (int frames, int w, int h)
{
    juce::Image strip (juce::Image::ARGB, w, h * frames, true, juce::SoftwareImageType());
    juce::Graphics g (strip);
    for (int k = 0; k < frames; ++k)
    {
        g.setColour (frameColour (k));
        g.fillRect (0, k * h, w, h);
    }
    return strip;
}

/** The frame index whose colour a pixel shows, or -1 for none. */
inline int frameOfPixel (juce::Colour c, int frames)
{
    for (int k = 0; k < frames; ++k)
        if (c == frameColour (k))
            return k;
    return -1;
}

inline juce::Image snapshot (juce::Component& c)
{
    return c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
}

inline juce::Colour centrePixel (juce::Component& c)
{
    return snapshot (c).getPixelAt (c.getWidth() / 2, c.getHeight() / 2);
}

inline juce::MouseEvent mouseAt (juce::Component& c, juce::Point<int> position, juce::Point<int> downPosition, int clicks = 1)
{
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position.toFloat(), {}, 0.0f, 0.0f, 0.0f, 0.0f,
                             0.0f, &c, &c, juce::Time(), downPosition.toFloat(), juce::Time(), clicks, position != downPosition);
}
} // namespace ui_test
