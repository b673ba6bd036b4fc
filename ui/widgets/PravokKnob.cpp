/*
 * Paints a slider as one frame of a picture strip. The slider holds the value and paint derives
 * the frame from it each time, so there is no stored index that could fall out of step.
 */
#include "ui/widgets/PravokKnob.h"

namespace ui
{
PravokKnob::PravokKnob (const juce::String& name) : juce::Slider (name)
{
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    // An interval of 0 means no snapping; a subclass can set its own steps once this constructor
    // has run.
    setRange (0.0, 1.0, 0.0);
    setSliderStyle (juce::Slider::RotaryVerticalDrag);
}

PravokKnob::~PravokKnob() = default;

void PravokKnob::setImage (const juce::Image& picture, int numFrames, bool)
{
    image = picture;
    layout = FilmstripLayout::ofSquareFrames (image, numFrames);
    repaint();
}

int PravokKnob::getCurrentFrame() const noexcept
{
    const double p = (getValue() - getMinimum()) / (getMaximum() - getMinimum());
    return filmstripFrame (layout.numFrames, p);
}

void PravokKnob::paint (juce::Graphics& g)
{
    drawFilmstripFrame (g, image, layout, getCurrentFrame(), getLocalBounds());
}
} // namespace ui
