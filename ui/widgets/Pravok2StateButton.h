#pragma once

#include "ui/widgets/Filmstrip.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ui
{
/** A toggle button drawn from a two-frame strip (frame 0 off, frame 1 on). Each click toggles the
    state before onClick runs. [message thread] */
class Pravok2StateButton : public juce::Button
{
public:
    explicit Pravok2StateButton (const juce::String& name);
    ~Pravok2StateButton() override;

    /** The two-frame strip; an empty or undecodable picture draws nothing. */
    void setImage (const juce::Image& picture);

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    juce::Image image;
    FilmstripLayout layout;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Pravok2StateButton)
};
} // namespace ui
