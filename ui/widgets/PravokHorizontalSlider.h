#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ui
{
/** A 0..1 horizontal slider that draws only its handle picture, unscaled, over a track its parent
    draws; the handle's left edge travels from 0 to width - handle width. Drags call juce::Slider's
    onDragStart and onDragEnd. [message thread] */
class PravokHorizontalSlider : public juce::Slider
{
public:
    explicit PravokHorizontalSlider (const juce::String& name);
    ~PravokHorizontalSlider() override;

    void setImage (const juce::Image& handlePicture);

    void paint (juce::Graphics& g) override;

    /** Left edge of the handle for the current value: ceil(value x (width - handle width)). */
    int getHandleX() const noexcept;

private:
    juce::Image handleImage;
    int handleHeight = 0;
    int handleWidth = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PravokHorizontalSlider)
};
} // namespace ui
