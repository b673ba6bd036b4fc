#pragma once

#include "ui/widgets/Filmstrip.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ui
{
/** A stepped vertical switch with N positions (2 or 3) drawn from an N-frame strip. The value is
    position / (N - 1); the top of the switch is value 0 once the drag divisor equals the height.
    Drags call juce::Slider's onDragStart and onDragEnd. [message thread] */
class PravokVerticalSwitchJ5 : public juce::Slider
{
public:
    explicit PravokVerticalSwitchJ5 (const juce::String& name);
    ~PravokVerticalSwitchJ5() override;

    /** The strip and the number of positions; the range steps by 1 / (N - 1). Fewer than two
        positions or no picture leave the switch without a picture and the range unchanged. */
    void setImage (const juce::Image& picture, int numPositions);

    /** Pixels of mouse travel for the whole range (the editor passes the height). */
    void setDragDivisor (int pixels);

    void setFrame (int position, juce::NotificationType notification = juce::sendNotificationAsync);

    /** The position nearest to (N - 1) x value. */
    int getFrame() const;

    void paint (juce::Graphics& g) override;
    double proportionOfLengthToValue (double proportion) override;
    double valueToProportionOfLength (double value) override;

    /** The frame the current value shows, 0 without a picture. */
    int getShownFrame() const noexcept;

private:
    /** Height over divisor; 1 when either is not positive, so a zero-height switch stays finite. */
    double travelScale() const noexcept;

    juce::Image image;
    int numPositions = 0;
    FilmstripLayout layout;
    double dragDivisor = 1.0;
    const bool frameFollowsValue = true;
    const bool dragFromTop = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PravokVerticalSwitchJ5)
};
} // namespace ui
