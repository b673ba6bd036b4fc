/*
 * Shows a slider's value as a picture placed along the component's width. setImage caches the
 * picture's size, and paint asks getHandleX for the offset each time, so no stored position has to
 * be updated after a resize or a value change.
 */
#include "ui/widgets/PravokHorizontalSlider.h"

#include <cmath>

namespace ui
{
PravokHorizontalSlider::PravokHorizontalSlider (const juce::String& name) : juce::Slider (name)
{
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    setRange (0.0, 1.0, 0.00001);
    setSliderStyle (juce::Slider::LinearHorizontal);
}

PravokHorizontalSlider::~PravokHorizontalSlider() = default;

void PravokHorizontalSlider::setImage (const juce::Image& handlePicture)
{
    handleImage = handlePicture;
    handleWidth = handleImage.isValid() ? handleImage.getWidth() : 0;
    handleHeight = handleImage.isValid() ? handleImage.getHeight() : 0;
    repaint();
}

int PravokHorizontalSlider::getHandleX() const noexcept
{
    // Rounds up: at width 100 with a 20-pixel handle, 0.5 gives 40 and 0.501 gives ceil(40.08) =
    // 41.
    return (int) std::ceil (getValue() * (double) (getWidth() - handleWidth));
}

void PravokHorizontalSlider::paint (juce::Graphics& g)
{
    if (! handleImage.isValid())
        return;
    g.drawImage (handleImage, getHandleX(), 0, handleWidth, handleHeight, 0, 0, handleWidth, handleHeight, false);
}
} // namespace ui
