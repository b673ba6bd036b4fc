#pragma once

#include "ui/widgets/Filmstrip.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ui
{
/** The two-axis microphone pad: dragging the handle moves the microphone picture sideways (the
    horizontal value, the microphone's axis position) and picks the frame of its 33-frame strip
    (the vertical value, its distance). Values are 0..1 in steps of 0.00001, rounded upwards.
    The "screen" values valueX/valueY run left to right and top to bottom; the values clients see
    are reversed on an axis whose forward flag is false. [message thread] */
class PravokMicSliderJ5 : public juce::Component,
                          private juce::AsyncUpdater
{
public:
    explicit PravokMicSliderJ5 (const juce::String& name);
    ~PravokMicSliderJ5() override;

    /** Called after a value change: synchronously during a drag and a double-click, later for
        setters with sendNotification / sendNotificationAsync, at once with sendNotificationSync. */
    std::function<void()> onValueChange;

    /** A press on the handle starts a drag, its release ends it (for the host's change gesture). */
    std::function<void()> onDragStart;
    std::function<void()> onDragEnd;

    bool forwardX = true;
    bool forwardY = true;

    void setImage (const juce::Image& picture, int numFrames);

    /** The strip given frame by frame: frameAt (i) gives frame i of numFrames, each frameWidth x
        frameHeight, when a paint needs it (so a strip need never be decoded whole). */
    using FrameSource = std::function<juce::Image (int frame)>;
    void setFrames (FrameSource frameAt, int numFrames, int frameWidth, int frameHeight);
    void setHandleSize (int width, int height);
    void setArea (int x, int y, int width, int height);

    void setValueX (float x, juce::NotificationType notification);
    void setValueY (float y, juce::NotificationType notification);
    float getValueX() const noexcept;
    float getValueY() const noexcept;

    /** The step every stored value passes through: ceil(u x 100000) x 0.00001. */
    static float quantise (float u) noexcept;

    /** The handle box of the last paint with a picture (the area a press must hit). */
    juce::Rectangle<int> getHandleBox() const noexcept { return { handleX, handleY, handleBoxWidth, handleBoxHeight }; }

    /** The frame the screen vertical value shows, 0 without a picture. */
    int getShownFrame() const noexcept;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

private:
    void handleAsyncUpdate() override;
    // One axis of setValueX / setValueY: the stored value is the screen direction's, quantised.
    void setAxisValue (float v, bool forward, float& value, float& lastValue, juce::NotificationType notification);
    void updateHandlePosition() noexcept;
    bool hitsHandle (juce::Point<int> p) const noexcept;
    void notifyNow();

    juce::Image image;
    FrameSource frameSource;
    FilmstripLayout layout;
    float doubleClickX = 0.5f;
    float doubleClickY = 0.0f;
    float valueX = 0.0f;
    float valueY = 0.0f;
    float lastValueX = 0.0f;
    float lastValueY = 0.0f;
    int dragOffsetX = 0, dragOffsetY = 0;
    int handleX = 0, handleY = 0;
    bool dragging = false;
    bool gestureOpen = false;
    int handleBoxWidth = 0, handleBoxHeight = 0;
    int areaX = 0, areaY = 0;
    int areaWidth = 0, areaHeight = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PravokMicSliderJ5)
};
} // namespace ui
