#include "ui/widgets/Pravok2StateKickButton.h"

namespace ui
{
namespace
{
    constexpr int buttonFrames = 2;
}

Pravok2StateKickButton::Pravok2StateKickButton (const juce::String& name) : juce::Button (name)
{
    setClickingTogglesState (false);
}

Pravok2StateKickButton::~Pravok2StateKickButton() = default;

void Pravok2StateKickButton::setImage (const juce::Image& picture)
{
    image = picture;
    layout = FilmstripLayout::of (image, buttonFrames);
    repaint();
}

void Pravok2StateKickButton::paintButton (juce::Graphics& g, bool, bool shouldDrawButtonAsDown)
{
    drawFilmstripFrame (g, image, layout, shouldDrawButtonAsDown ? 1 : 0, getLocalBounds());
}
} // namespace ui
