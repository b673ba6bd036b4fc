/*
 * Draws a button that shows its second frame only while it is held down and keeps no on/off state.
 * setImage stores the picture and its layout together, so painting only has to choose the frame.
 */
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
    // Must follow every change of image, or painting would cut the new picture by the old frame
    // size.
    layout = FilmstripLayout::of (image, buttonFrames);
    repaint();
}

void Pravok2StateKickButton::paintButton (juce::Graphics& g, bool, bool shouldDrawButtonAsDown)
{
    drawFilmstripFrame (g, image, layout, shouldDrawButtonAsDown ? 1 : 0, getLocalBounds());
}
// The parent does not own the button: the caller must keep the returned pointer, since destroying
// it also takes the button out of the parent.
std::unique_ptr<Pravok2StateKickButton> makeKickButton (juce::Component& parent, const juce::String& name,
                                                        const juce::Image& picture, std::function<void()> onClick)
{
    auto button = std::make_unique<Pravok2StateKickButton> (name);
    parent.addAndMakeVisible (*button);
    button->setImage (picture);
    button->onClick = std::move (onClick);
    return button;
}
} // namespace ui
