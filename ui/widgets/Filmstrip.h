#pragma once

#include <juce_graphics/juce_graphics.h>

// The one rule by which every picture-strip control turns a value into a frame. A strip is N
// frames of equal size stacked top to bottom (remainder rows never shown); a value v in 0..1
// shows frame ceil((N - 1) * v), so frame 0 shows only at exactly 0 and every value between two
// frame points shows the upper one.
namespace ui
{
/** [any thread] Frame for a position already scaled to frames: ceil(position), clamped to
    0..numFrames - 1; NaN gives 0, and so does a strip of fewer than one frame. */
int frameAtPosition (int numFrames, double framePosition) noexcept;

/** [any thread] The filmstrip rule: frameAtPosition (numFrames, (numFrames - 1) * proportion). */
int filmstripFrame (int numFrames, double proportion) noexcept;

/** How a picture divides into frames. The layout is taken from the picture itself: a strip is
    vertical unless the picture is wider than tall, in which case its frames lie side by side. */
struct FilmstripLayout
{
    int numFrames = 0; // 0 while there is no usable picture
    int frameWidth = 0;
    int frameHeight = 0;
    bool horizontal = false;

    /** A picture that is invalid, has fewer than one frame, or has frames of zero size gives the
        empty layout (numFrames 0), which draws nothing. */
    static FilmstripLayout of (const juce::Image& picture, int numFrames) noexcept;

    /** For strips of square frames (knobs): the direction is read from the picture, frames side
        by side when it is wider than tall, stacked otherwise. */
    static FilmstripLayout ofSquareFrames (const juce::Image& picture, int numFrames) noexcept;

    bool isEmpty() const noexcept { return numFrames <= 0; }

    /** The source rectangle of a frame; the index is clamped to the strip. */
    juce::Rectangle<int> frameBounds (int frame) const noexcept;
};

/** [message thread] Draws one frame of the strip into dest (scaled when the sizes differ), with no
    alpha-channel fill; nothing for an empty layout. */
void drawFilmstripFrame (juce::Graphics& g, const juce::Image& picture, const FilmstripLayout& layout, int frame,
                         juce::Rectangle<int> dest);
} // namespace ui
