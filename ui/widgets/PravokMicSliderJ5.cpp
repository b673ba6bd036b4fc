/*
 * Turns a mouse drag on a handle into two values, X and Y, and draws the handle from a picture
 * strip or a frame callback. X moves the picture sideways, while Y picks the frame. Both values
 * are held in screen direction, so the setters and getters flip an axis whose forward flag is off.
 * Painting computes the handle position that the mouse handlers then test against. Changes reach
 * onValueChange through the async updater, either later or at once.
 */
#include "ui/widgets/PravokMicSliderJ5.h"

#include <cmath>

namespace ui
{
namespace
{
    // ceil of a single-precision product, taken in double: (int) ceil((float) a * b).
    int ceilOfProduct (int a, float b) noexcept { return (int) std::ceil ((double) ((float) a * b)); }
} // namespace

PravokMicSliderJ5::PravokMicSliderJ5 (const juce::String& name) : juce::Component (name) {}

PravokMicSliderJ5::~PravokMicSliderJ5()
{
    cancelPendingUpdate();
}

float PravokMicSliderJ5::quantise (float u) noexcept
{
    // Rounds up to steps of 0.00001: 0.123451 becomes 12345.1, then 12346, then 0.12346.
    return (float) std::ceil ((double) (u * 100000.0f)) * 0.00001f;
}

void PravokMicSliderJ5::setImage (const juce::Image& picture, int numFrames)
{
    image = picture;
    frameSource = nullptr;
    layout = FilmstripLayout::of (image, numFrames);
    repaint();
}

void PravokMicSliderJ5::setFrames (FrameSource frameAt, int numFrames, int frameWidth, int frameHeight)
{
    image = {};
    frameSource = std::move (frameAt);
    layout = {};
    // With no source or a size below 1 the layout stays empty, and paint then draws nothing.
    if (frameSource != nullptr && numFrames > 0 && frameWidth > 0 && frameHeight > 0)
        layout = { numFrames, frameWidth, frameHeight, false };
    repaint();
}

void PravokMicSliderJ5::setHandleSize (int width, int height)
{
    handleBoxWidth = width;
    handleBoxHeight = height;
}

void PravokMicSliderJ5::setArea (int x, int y, int width, int height)
{
    areaX = x;
    areaY = y;
    areaWidth = width;
    areaHeight = height;
}

void PravokMicSliderJ5::setValueX (float x, juce::NotificationType notification)
{
    setAxisValue (x, forwardX, valueX, lastValueX, notification);
}

void PravokMicSliderJ5::setValueY (float y, juce::NotificationType notification)
{
    setAxisValue (y, forwardY, valueY, lastValueY, notification);
}

void PravokMicSliderJ5::setAxisValue (float v, bool forward, float& value, float& lastValue,
                                      juce::NotificationType notification)
{
    if (! std::isfinite (v))
        return;
    // With the axis reversed, 0.25 is stored as 0.75 and the getter turns it back into 0.25.
    value = quantise (forward ? v : 1.0f - v);
    if (value == lastValue)
        return;
    repaint();
    // Also needed for a synchronous notification, since handleUpdateNowIfNeeded only runs an
    // update that is pending.
    if (notification != juce::dontSendNotification)
        triggerAsyncUpdate();
    if (notification == juce::sendNotificationSync)
        handleUpdateNowIfNeeded();
    lastValue = value;
}

float PravokMicSliderJ5::getValueX() const noexcept { return forwardX ? valueX : 1.0f - valueX; }

float PravokMicSliderJ5::getValueY() const noexcept { return forwardY ? valueY : 1.0f - valueY; }

int PravokMicSliderJ5::getShownFrame() const noexcept
{
    // With 11 frames and valueY 0.25 the position is 2.5, which shows frame 3.
    return frameAtPosition (layout.numFrames, (double) ((float) (layout.numFrames - 1) * valueY));
}

void PravokMicSliderJ5::updateHandlePosition() noexcept
{
    handleX = ceilOfProduct (areaWidth, valueX) + areaX;
    handleY = ceilOfProduct (areaHeight, valueY) + areaY;
}

bool PravokMicSliderJ5::hitsHandle (juce::Point<int> p) const noexcept
{
    return handleX <= p.x && p.x < handleX + handleBoxWidth && handleY <= p.y && p.y < handleY + handleBoxHeight;
}

void PravokMicSliderJ5::paint (juce::Graphics& g)
{
    if (layout.isEmpty())
        return;
    updateHandlePosition();
    // On a reversed X axis the picture's right edge, not its left, lines up with the handle box.
    const int pictureX = forwardX ? handleX : handleX + handleBoxWidth - layout.frameWidth;
    const juce::Rectangle<int> dest { pictureX, areaY, layout.frameWidth, layout.frameHeight };
    if (frameSource == nullptr)
    {
        drawFilmstripFrame (g, image, layout, getShownFrame(), dest);
        return;
    }
    const auto frame = frameSource (getShownFrame());
    // The source returns a single picture per frame, so it is laid out as a one-frame strip.
    drawFilmstripFrame (g, frame, FilmstripLayout::of (frame, 1), 0, dest);
}

void PravokMicSliderJ5::mouseDown (const juce::MouseEvent& e)
{
    dragging = hitsHandle (e.getPosition());
    if (! dragging)
        return;
    // Keeps the grab point under the mouse. With areaX 10, handleX 60 and a press at 65 the offset
    // is 15; dragging to 85 gives 70, which is 0.5 of a width of 140.
    dragOffsetX = areaX + e.x - handleX;
    dragOffsetY = areaY + e.y - handleY;
    if (! gestureOpen)
    {
        gestureOpen = true;
        if (onDragStart != nullptr)
            onDragStart();
    }
}

void PravokMicSliderJ5::mouseDrag (const juce::MouseEvent& e)
{
    if (dragging)
    {
        // An axis without travel keeps its value (the division would give no number).
        if (areaWidth > 0)
            valueX = juce::jlimit (0.0f, 1.0f, quantise ((float) (e.x - dragOffsetX) / (float) areaWidth));
        if (areaHeight > 0)
            valueY = juce::jlimit (0.0f, 1.0f, quantise ((float) (e.y - dragOffsetY) / (float) areaHeight));
        notifyNow();
    }
    repaint();
}

void PravokMicSliderJ5::mouseUp (const juce::MouseEvent&)
{
    // Tests gestureOpen rather than dragging, so each onDragStart is paired with one onDragEnd and
    // a press beside the handle ends nothing.
    if (gestureOpen)
    {
        gestureOpen = false;
        if (onDragEnd != nullptr)
            onDragEnd();
    }
}

void PravokMicSliderJ5::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (! hitsHandle (e.getPosition()))
        return;
    valueX = quantise (forwardX ? doubleClickX : 1.0f - doubleClickX);
    if (valueX != lastValueX)
    {
        repaint();
        triggerAsyncUpdate();
        lastValueX = valueX;
    }
    valueY = quantise (forwardY ? doubleClickY : 1.0f - doubleClickY);
    if (valueY != lastValueY)
    {
        repaint();
        triggerAsyncUpdate();
        lastValueY = valueY;
    }
    repaint();
    // Runs after both axes are set, so the requests above merge into one onValueChange call that
    // sees both new values.
    notifyNow();
}

void PravokMicSliderJ5::notifyNow()
{
    triggerAsyncUpdate();
    handleUpdateNowIfNeeded();
}

void PravokMicSliderJ5::handleAsyncUpdate()
{
    if (onValueChange != nullptr)
        onValueChange();
}
} // namespace ui
