#pragma once

#include "ui/widgets/Filmstrip.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ui
{
/** A 0..1 rotary knob drawn from a strip of square frames (51 or 101), continuous. The
    framework does the dragging (vertical), double-click return and callbacks; a drag calls
    juce::Slider's onDragStart and onDragEnd, which the editor turns into a change gesture.
    [message thread] */
class PravokKnob : public juce::Slider
{
public:
    explicit PravokKnob (const juce::String& name);
    ~PravokKnob() override;

    /** The strip of numFrames frames. Whether its frames are stacked or side by side is read from
        the picture (frames are square); the flag of older callers is accepted and not trusted. */
    void setImage (const juce::Image& picture, int numFrames, bool horizontalStripFlag = false);

    void paint (juce::Graphics& g) override;

    /** The frame the current value shows (the filmstrip rule), 0 without a picture. */
    int getCurrentFrame() const noexcept;

private:
    juce::Image image;
    FilmstripLayout layout;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PravokKnob)
};
} // namespace ui
