/*
 * Maps a stepped slider value to switch positions, strip frames and mouse travel. setImage fixes
 * the number of positions and the step, which setFrame and getFrame then use to convert, so it has
 * to come before them. The two proportion overrides replace the slider's own mapping between track
 * and value, so that travel runs from the top and is scaled by the drag divisor.
 */
#include "ui/widgets/PravokVerticalSwitchJ5.h"

#include <cmath>

namespace ui
{
PravokVerticalSwitchJ5::PravokVerticalSwitchJ5 (const juce::String& name) : juce::Slider (name)
{
    setSliderStyle (juce::Slider::LinearVertical);
    setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    setRange (0.0, 1.0, 0.0);
}

PravokVerticalSwitchJ5::~PravokVerticalSwitchJ5() = default;

void PravokVerticalSwitchJ5::setImage (const juce::Image& picture, int positions)
{
    image = picture;
    // Fewer than two positions would make the step below divide by zero or turn negative.
    layout = positions >= 2 ? FilmstripLayout::of (image, positions) : FilmstripLayout {};
    if (! layout.isEmpty())
    {
        // Three positions give steps of 0.5, hence the values 0, 0.5 and 1.
        setRange (0.0, 1.0, 1.0 / (positions - 1));
        numPositions = positions;
    }
    else
    {
        numPositions = 0;
    }
    repaint();
}

void PravokVerticalSwitchJ5::setDragDivisor (int pixels) { dragDivisor = (double) pixels; }

void PravokVerticalSwitchJ5::setFrame (int position, juce::NotificationType notification)
{
    setValue (numPositions > 1 ? (double) position / (double) (numPositions - 1) : 0.0, notification);
}

int PravokVerticalSwitchJ5::getFrame() const { return juce::roundToInt ((double) (numPositions - 1) * getValue()); }

int PravokVerticalSwitchJ5::getShownFrame() const noexcept
{
    const double g = (getValue() - getMinimum()) / (getMaximum() - getMinimum());
    return filmstripFrame (layout.numFrames, frameFollowsValue ? g : 1.0 - g);
}

void PravokVerticalSwitchJ5::paint (juce::Graphics& g)
{
    // The target has the frame's own size, so the picture is drawn unscaled at the top left
    // whatever the component's bounds.
    drawFilmstripFrame (g, image, layout, getShownFrame(),
                        { 0, 0, layout.frameWidth, layout.frameHeight });
}

double PravokVerticalSwitchJ5::travelScale() const noexcept
{
    const double s = (double) getHeight() / dragDivisor;
    // Catches a zero divisor (infinite or NaN) and a zero height, since valueToProportionOfLength
    // divides by this result.
    return std::isfinite (s) && s > 0.0 ? s : 1.0;
}

double PravokVerticalSwitchJ5::proportionOfLengthToValue (double proportion)
{
    const double s = travelScale();
    // The slider counts a vertical proportion from the bottom, so 1 - proportion measures from the
    // top. At scale 2, proportion 0.75 gives 2 x 0.25 = 0.5, and 0.25 gives 1.5, clamped to 1.
    const double q = juce::jlimit (0.0, 1.0, dragFromTop ? s * (1.0 - proportion) : s * proportion);
    return juce::Slider::proportionOfLengthToValue (q);
}

double PravokVerticalSwitchJ5::valueToProportionOfLength (double value)
{
    const double s = travelScale();
    const double r = juce::Slider::valueToProportionOfLength (value);
    // Inverse of the mapping above and must change with it: value 0.5 at scale 2 gives 1 - 0.25 =
    // 0.75.
    return dragFromTop ? 1.0 - r / s : r / s;
}
} // namespace ui
