#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ui::standin
{
/*  Vector-drawn controls with the interface of the picture-strip kit, so that the editor runs
    before (and without) the generated pictures. Each is a thin subclass of the framework control:
    the framework does the mouse handling, value storage and callbacks. */

/** A 0..1 rotary knob. */
class Knob : public juce::Slider
{
public:
    explicit Knob (const juce::String& name);
    void setImage (const juce::Image& strip, int frames, bool) { image = strip; numFrames = frames; repaint(); }
    void paint (juce::Graphics& g) override;

private:
    juce::Image image;
    int numFrames = 0;
};

/** A toggle button (frame 0 off, frame 1 on). */
class StateButton : public juce::Button
{
public:
    explicit StateButton (const juce::String& name);
    void setImage (const juce::Image& strip) { image = strip; repaint(); }
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

private:
    juce::Image image;
};

/** A momentary button (frame 0 up, frame 1 pressed). */
class KickButton : public juce::Button
{
public:
    explicit KickButton (const juce::String& name);
    void setImage (const juce::Image& strip) { image = strip; repaint(); }
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

private:
    juce::Image image;
};

/** A stepped vertical 0..1 slider with a number of positions. */
class VerticalSwitch : public juce::Slider
{
public:
    explicit VerticalSwitch (const juce::String& name);
    void setImage (const juce::Image& strip, int numPositions);
    void setFrame (int frame) { setValue (positions > 1 ? (double) frame / (positions - 1) : 0.0, juce::dontSendNotification); }
    int getFrame() const { return juce::roundToInt ((positions - 1) * getValue()); }
    void setDragDivisor (int divisor) { setMouseDragSensitivity (juce::jmax (1, divisor)); }
    void paint (juce::Graphics& g) override;

private:
    juce::Image image;
    int positions = 2;
};

/** A 0..1 horizontal slider. */
class HorizontalSlider : public juce::Slider
{
public:
    explicit HorizontalSlider (const juce::String& name);
    void setImage (const juce::Image& handle) { image = handle; repaint(); }
    void paint (juce::Graphics& g) override;

private:
    juce::Image image;
};

/** A passive display of a proportion 0..1 (the input meter, the clip light). Repaints only when
    the shown frame changes. */
class Indicator : public juce::Component
{
public:
    explicit Indicator (const juce::String& name) : juce::Component (name) { setInterceptsMouseClicks (false, false); }
    void setImage (const juce::Image& strip, int frames);
    void setProportion (float proportion);
    void paint (juce::Graphics& g) override;

private:
    juce::Image image;
    int numFrames = 2;
    int frame = 0;
};

/** The two-axis microphone pad: a horizontal value (axis position) and a vertical value
    (distance), each 0..1, moved by dragging the handle box. */
class MicPad : public juce::Component, private juce::AsyncUpdater
{
public:
    explicit MicPad (const juce::String& name) : juce::Component (name) {}
    ~MicPad() override { cancelPendingUpdate(); }

    std::function<void()> onValueChange, onDragStart, onDragEnd;
    bool forwardX = true, forwardY = true;

    void setImage (const juce::Image& strip, int frames) { image = strip; numFrames = frames; repaint(); }
    void setHandleSize (int width, int height) { handleWidth = width; handleHeight = height; }
    void setArea (int x, int y, int width, int height) { area = { x, y, width, height }; }
    juce::Rectangle<int> getArea() const { return area; }
    juce::Point<int> getHandleSize() const { return { handleWidth, handleHeight }; }

    void setValueX (float x, juce::NotificationType n);
    void setValueY (float y, juce::NotificationType n);
    float getValueX() const { return forwardX ? valueX : 1.0f - valueX; }
    float getValueY() const { return forwardY ? valueY : 1.0f - valueY; }

    juce::Rectangle<int> getHandleBounds() const;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    bool hitTest (int x, int y) override { return getHandleBounds().contains (x, y); }

private:
    void handleAsyncUpdate() override;
    static float quantise (float u);
    void moveTo (float x, float y);

    juce::Image image;
    int numFrames = 0;
    float valueX = 0.0f, valueY = 0.0f;
    int handleWidth = 0, handleHeight = 0;
    juce::Rectangle<int> area;
    juce::Point<int> dragOffset;
    bool dragging = false;
};
} // namespace ui::standin
