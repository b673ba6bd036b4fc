#pragma once

#include "ui/widgets/Filmstrip.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ui
{
/** A passive indicator (input meter, clip indicator) showing the frame of a strip that a
    proportion 0..1 selects, scaled into the component. [message thread] */
class PravokImage : public juce::Component
{
public:
    explicit PravokImage (const juce::String& name);
    ~PravokImage() override;

    /** The strip of numFrames frames; the frame shown is kept (and clamped to the new strip). */
    void setImage (const juce::Image& picture, int numFrames);

    /** Shows frame ceil((N - 1) x p); p is clamped to 0..1 and NaN is ignored. Repaints only
        when the frame changes. */
    void setProportion (float p);

    int getCurrentFrame() const noexcept { return currentFrame; }

    void paint (juce::Graphics& g) override;

private:
    juce::Image image;
    FilmstripLayout layout;
    int currentFrame = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PravokImage)
};
} // namespace ui
