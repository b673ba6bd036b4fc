#pragma once

#include <functional>
#include <memory>

#include "ui/widgets/Filmstrip.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ui
{
/** A momentary button drawn from a two-frame strip (frame 0 up, frame 1 pressed) that calls
    onClick. Without a picture it draws nothing and only takes clicks. [message thread] */
class Pravok2StateKickButton : public juce::Button
{
public:
    explicit Pravok2StateKickButton (const juce::String& name);
    ~Pravok2StateKickButton() override;

    /** The two-frame strip; may be replaced at any time (the copy button swaps its picture). */
    void setImage (const juce::Image& picture);

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    juce::Image image;
    FilmstripLayout layout;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Pravok2StateKickButton)
};

/** [message thread] A kick button with its picture and action, made visible in parent (the
    dialogs' OK, CANCEL and NEW FOLDER buttons). */
std::unique_ptr<Pravok2StateKickButton> makeKickButton (juce::Component& parent, const juce::String& name,
                                                        const juce::Image& picture, std::function<void()> onClick);
} // namespace ui
