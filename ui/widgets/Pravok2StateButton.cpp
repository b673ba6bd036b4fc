#include "ui/widgets/Pravok2StateButton.h"

namespace ui
{
namespace
{
    constexpr int buttonFrames = 2;
}

Pravok2StateButton::Pravok2StateButton (const juce::String& name) : juce::Button (name)
{
    setClickingTogglesState (true);
}

Pravok2StateButton::~Pravok2StateButton() = default;

void Pravok2StateButton::setImage (const juce::Image& picture)
{
    image = picture;
    layout = FilmstripLayout::of (image, buttonFrames);
    repaint();
}

void Pravok2StateButton::paintButton (juce::Graphics& g, bool, bool shouldDrawButtonAsDown)
{
    // A button whose clicking-toggles setting is turned off behaves as a momentary one.
    const bool on = getClickingTogglesState() ? getToggleState() : shouldDrawButtonAsDown;
    drawFilmstripFrame (g, image, layout, on ? 1 : 0, getLocalBounds());
}
} // namespace ui
