/*
 * Keeps a frame index into a picture strip and paints that frame into the component's bounds.
 * setProportion works the index out from the current layout, so the strip has to be set before a
 * proportion can select among its frames.
 */
#include "ui/widgets/PravokImage.h"

#include <cmath>

namespace ui
{
PravokImage::PravokImage (const juce::String& name) : juce::Component (name) {}

PravokImage::~PravokImage() = default;

void PravokImage::setImage (const juce::Image& picture, int numFrames)
{
    image = picture;
    layout = FilmstripLayout::of (image, numFrames);
    // The index is kept, not the proportion: frame 7 becomes 4 on a 5-frame strip. The inner jmax
    // stops the upper limit from falling below 0 when the layout has no frames.
    currentFrame = juce::jlimit (0, juce::jmax (0, layout.numFrames - 1), currentFrame);
    repaint();
}

void PravokImage::setProportion (float p)
{
    // jlimit would pass NaN on, because comparisons with NaN are false.
    if (std::isnan (p))
        return;
    const int k = filmstripFrame (layout.numFrames, (double) juce::jlimit (0.0f, 1.0f, p));
    if (k != currentFrame)
    {
        currentFrame = k;
        repaint();
    }
}

void PravokImage::paint (juce::Graphics& g) { drawFilmstripFrame (g, image, layout, currentFrame, getLocalBounds()); }
} // namespace ui
