/*
 * Turns a value into a frame number, divides a picture into equal frames and draws one of them. A
 * control takes a FilmstripLayout from its picture and passes both to drawFilmstripFrame, which
 * gets the source rectangle from frameBounds. The layout describes that one picture and must be
 * taken again when the picture changes.
 */
#include "ui/widgets/Filmstrip.h"

#include <cmath>

namespace ui
{
int frameAtPosition (int numFrames, double framePosition) noexcept
{
    if (numFrames < 1 || ! (framePosition > 0.0)) // also catches NaN
        return 0;
    const double last = (double) (numFrames - 1);
    const double frame = std::ceil (framePosition);
    // Compared as doubles before the cast, since converting a double too large for int is
    // undefined; infinity gives the last frame.
    return frame >= last ? numFrames - 1 : (int) frame;
}

int filmstripFrame (int numFrames, double proportion) noexcept
{
    // With 101 frames, 0.5 gives position 50 and frame 50, while 0.505 gives 50.5 and frame 51.
    return frameAtPosition (numFrames, (double) (numFrames - 1) * proportion);
}

namespace
{
    FilmstripLayout layoutOf (const juce::Image& picture, int numFrames, bool horizontal) noexcept
    {
        FilmstripLayout layout;
        if (! picture.isValid() || numFrames < 1)
            return layout;
        layout.horizontal = horizontal;
        // Integer division drops the remainder: 1285 rows in 10 frames make 128 rows each, and the
        // last 5 are not used.
        layout.frameWidth = layout.horizontal ? picture.getWidth() / numFrames : picture.getWidth();
        layout.frameHeight = layout.horizontal ? picture.getHeight() : picture.getHeight() / numFrames;
        if (layout.frameWidth <= 0 || layout.frameHeight <= 0)
            return {};
        // Set last, so isEmpty() stays true until the frame size has proved usable.
        layout.numFrames = numFrames;
        return layout;
    }
} // namespace

FilmstripLayout FilmstripLayout::of (const juce::Image& picture, int numFrames) noexcept
{
    // Frames are stacked whatever the picture's shape: a 200 x 40 picture with 2 frames gives two
    // of 200 x 20.
    return layoutOf (picture, numFrames, false);
}

FilmstripLayout FilmstripLayout::ofSquareFrames (const juce::Image& picture, int numFrames) noexcept
{
    return layoutOf (picture, numFrames, numFrames > 1 && picture.getWidth() > picture.getHeight());
}

juce::Rectangle<int> FilmstripLayout::frameBounds (int frame) const noexcept
{
    // jmax keeps the upper limit at 0 or more, as jlimit needs, even for an empty layout.
    const int k = juce::jlimit (0, juce::jmax (0, numFrames - 1), frame);
    return horizontal ? juce::Rectangle<int> (k * frameWidth, 0, frameWidth, frameHeight)
                      : juce::Rectangle<int> (0, k * frameHeight, frameWidth, frameHeight);
}

void drawFilmstripFrame (juce::Graphics& g, const juce::Image& picture, const FilmstripLayout& layout, int frame,
                         juce::Rectangle<int> dest)
{
    if (layout.isEmpty() || dest.isEmpty())
        return;
    const auto src = layout.frameBounds (frame);
    g.drawImage (picture, dest.getX(), dest.getY(), dest.getWidth(), dest.getHeight(), src.getX(), src.getY(),
                 src.getWidth(), src.getHeight(), false);
}
} // namespace ui
