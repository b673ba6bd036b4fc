/*
 * Draws and runs the editor's controls: knobs, buttons, switches, sliders, indicators and the
 * microphone pad. Most paint methods first try a frame from a picture strip and draw simple shapes
 * when there is none. Values run from 0 to 1 and are mapped to frame numbers by shared helpers.
 * The microphone pad keeps its position in screen direction, converts at its setters, and passes
 * changes on through one asynchronous update that can also be flushed at once.
 */
#include "ui/editor/StandInWidgets.h"

#include <cmath>

namespace ui::standin
{
namespace
{
const juce::Colour face { 0xff2b2b2b };
const juce::Colour edge { 0xff8a8a8a };
const juce::Colour lit { 0xffffa726 };
const juce::Colour unlit { 0xff4a3a28 };

/** Frame k of a vertical strip of frames, or nothing. */
bool drawFrame (juce::Graphics& g, const juce::Image& strip, int frames, int frame, juce::Rectangle<int> target)
{
    // False tells the caller to draw its own shapes; the test also prevents a division by zero
    // below.
    if (! strip.isValid() || frames <= 0)
        return false;
    // Frames are stacked from the top: a strip 3200 high with 100 frames gives 32 per frame, and
    // frame 99 starts at 3168. The frame number is clamped, so it cannot read past the strip.
    const int h = strip.getHeight() / frames;
    g.drawImage (strip, target.getX(), target.getY(), target.getWidth(), target.getHeight(), 0,
                 juce::jlimit (0, frames - 1, frame) * h, strip.getWidth(), h);
    return true;
}

/** ceil((frames - 1) x v): frame 0 only at exactly 0. */
int frameFor (double v, int frames)
{
    // With 5 frames, 0.01 gives ceil(0.04) = 1 and 1.0 gives 4, so the smallest movement already
    // leaves frame 0.
    return (int) std::ceil ((frames - 1) * juce::jlimit (0.0, 1.0, v));
}
} // namespace

Knob::Knob (const juce::String& name) : juce::Slider (name)
{
    setSliderStyle (juce::Slider::RotaryVerticalDrag);
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    setRange (0.0, 1.0, 0.00001);
    // The sweep is 270 degrees, from lower left (225) over the top to lower right (495), with
    // value 0.5 pointing straight up.
    setRotaryParameters (juce::MathConstants<float>::pi * 1.25f, juce::MathConstants<float>::pi * 2.75f, true);
}

void Knob::paint (juce::Graphics& g)
{
    if (drawFrame (g, image, numFrames, frameFor (getValue(), numFrames), getLocalBounds()))
        return;
    const auto r = getLocalBounds().toFloat().reduced (1.0f);
    const auto p = getRotaryParameters();
    const float angle = p.startAngleRadians + (float) getValue() * (p.endAngleRadians - p.startAngleRadians);
    g.setColour (face);
    g.fillEllipse (r);
    g.setColour (edge);
    g.drawEllipse (r, 1.0f);
    const auto c = r.getCentre();
    const float len = r.getWidth() * 0.45f;
    g.setColour (juce::Colours::white);
    // The angle counts clockwise from the top and y grows downwards, hence sine for x and minus
    // cosine for y.
    g.drawLine (c.x, c.y, c.x + len * std::sin (angle), c.y - len * std::cos (angle), juce::jmax (1.0f, r.getWidth() / 14.0f));
}

StateButton::StateButton (const juce::String& name) : juce::Button (name)
{
    // JUCE flips the state on each click; painting then shows frame 1 for on and frame 0 for off.
    setClickingTogglesState (true);
}

void StateButton::paintButton (juce::Graphics& g, bool, bool)
{
    if (drawFrame (g, image, 2, getToggleState() ? 1 : 0, getLocalBounds()))
        return;
    const auto r = getLocalBounds().toFloat().reduced (1.0f);
    g.setColour (getToggleState() ? lit : unlit);
    g.fillRoundedRectangle (r, 3.0f);
    g.setColour (edge);
    g.drawRoundedRectangle (r, 3.0f, 1.0f);
    if (getButtonText().isNotEmpty())
    {
        g.setColour (getToggleState() ? juce::Colours::black : juce::Colours::lightgrey);
        g.setFont (juce::jmin (11.0f, r.getHeight() - 2.0f));
        g.drawFittedText (getButtonText(), getLocalBounds(), juce::Justification::centred, 1);
    }
}

KickButton::KickButton (const juce::String& name) : juce::Button (name) {}

// Follows the mouse button rather than a stored state: frame 1 shows only while it is held down.
void KickButton::paintButton (juce::Graphics& g, bool, bool down)
{
    if (drawFrame (g, image, 2, down ? 1 : 0, getLocalBounds()))
        return;
    if (getButtonText().isEmpty())
        return; // an invisible click area
    const auto r = getLocalBounds().toFloat().reduced (1.0f);
    g.setColour (down ? edge : face);
    g.fillRoundedRectangle (r, 3.0f);
    g.setColour (edge);
    g.drawRoundedRectangle (r, 3.0f, 1.0f);
    g.setColour (juce::Colours::lightgrey);
    g.setFont (juce::jmin (11.0f, r.getHeight() - 2.0f));
    g.drawFittedText (getButtonText(), getLocalBounds(), juce::Justification::centred, 1);
}

VerticalSwitch::VerticalSwitch (const juce::String& name) : juce::Slider (name)
{
    setSliderStyle (juce::Slider::LinearVertical);
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    setRange (0.0, 1.0, 1.0);
}

void VerticalSwitch::setImage (const juce::Image& strip, int numPositions)
{
    image = strip;
    // At least two positions, or the step below would divide by zero. Three positions give a step
    // of 0.5 and so the values 0, 0.5 and 1.
    positions = juce::jmax (2, numPositions);
    setRange (0.0, 1.0, 1.0 / (positions - 1));
    repaint();
}

void VerticalSwitch::paint (juce::Graphics& g)
{
    if (drawFrame (g, image, positions, getFrame(), getLocalBounds()))
        return;
    const auto r = getLocalBounds().toFloat().reduced (2.0f);
    g.setColour (face);
    g.fillRoundedRectangle (r, 4.0f);
    g.setColour (edge);
    g.drawRoundedRectangle (r, 4.0f, 1.0f);
    // Position 0 at the top.
    const float step = r.getHeight() / (float) positions;
    // The lever fills one position's share of the height, less a margin of 1 above and below.
    const auto lever = juce::Rectangle<float> (r.getX() + 3.0f, r.getY() + step * (float) getFrame() + 1.0f,
                                               r.getWidth() - 6.0f, step - 2.0f);
    g.setColour (lit);
    g.fillRoundedRectangle (lever, 2.0f);
}

HorizontalSlider::HorizontalSlider (const juce::String& name) : juce::Slider (name)
{
    setSliderStyle (juce::Slider::LinearHorizontal);
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    setRange (0.0, 1.0, 0.00001);
}

void HorizontalSlider::paint (juce::Graphics& g)
{
    const int handleWidth = image.isValid() ? image.getWidth() : 10;
    // The travel is the width less the handle, so the handle stays inside at both ends: width 200,
    // handle 10 and value 0.5 give x = 95.
    const int x = juce::roundToInt ((getWidth() - handleWidth) * getValue());
    if (image.isValid())
    {
        g.drawImageAt (image, x, 0);
        return;
    }
    g.setColour (edge);
    g.fillRect (0, getHeight() / 2, getWidth(), 1);
    g.setColour (lit);
    g.fillRoundedRectangle ((float) x, 0.0f, (float) handleWidth, (float) getHeight(), 2.0f);
}

void Indicator::setImage (const juce::Image& strip, int frames)
{
    image = strip;
    // At least one frame, so that `frameFor` never gets a negative count of steps. The current
    // frame stays as it is until the next `setProportion`.
    numFrames = juce::jmax (1, frames);
    repaint();
}

void Indicator::setProportion (float proportion)
{
    const int newFrame = frameFor (proportion, numFrames);
    // Small changes that fall in the same frame cause no repaint.
    if (newFrame == frame)
        return;
    frame = newFrame;
    repaint();
}

void Indicator::paint (juce::Graphics& g)
{
    if (drawFrame (g, image, numFrames, frame, getLocalBounds()))
        return;
    const auto r = getLocalBounds().toFloat();
    // Up to two frames means an on/off lamp, more means a level bar. This split also keeps the
    // divisor of the bar above zero: with 11 frames, frame 5 fills half the width.
    if (numFrames <= 2)
    {
        g.setColour (frame > 0 ? juce::Colours::red : juce::Colour (0xff401010));
        g.fillEllipse (r.reduced (1.0f));
        return;
    }
    g.setColour (juce::Colour (0xff101010));
    g.fillRect (r);
    g.setColour (juce::Colour (0xff52d552));
    g.fillRect (r.withWidth (r.getWidth() * (float) frame / (float) (numFrames - 1)).reduced (1.0f));
}

//==================================================================================================
float MicPad::quantise (float u)
{
    // Rounds up to a step of 0.00001, so the setters compare values on the same grid: 0.1234567
    // becomes 0.12346.
    return (float) std::ceil ((double) (u * 100000.0f)) * 0.00001f;
}

// Takes an outside value and stores the screen value: on a reversed axis 0.2 is kept as 0.8. An
// unchanged value returns early, without repaint or notification.
void MicPad::setValueX (float x, juce::NotificationType n)
{
    const float v = quantise (forwardX ? x : 1.0f - x);
    if (v == valueX)
        return;
    valueX = v;
    repaint();
    if (n != juce::dontSendNotification)
        triggerAsyncUpdate();
    // This runs only an update that is already pending, so the trigger above has to come first.
    // Without the synchronous flag, changes to X and Y made close together merge into one
    // callback.
    if (n == juce::sendNotificationSync)
        handleUpdateNowIfNeeded();
}

// Works as `setValueX` does, with its own direction flag. Both share one pending update, so the
// callback does not tell which axis changed.
void MicPad::setValueY (float y, juce::NotificationType n)
{
    const float v = quantise (forwardY ? y : 1.0f - y);
    if (v == valueY)
        return;
    valueY = v;
    repaint();
    if (n != juce::dontSendNotification)
        triggerAsyncUpdate();
    if (n == juce::sendNotificationSync)
        handleUpdateNowIfNeeded();
}

// The value places the handle's top left corner, not its centre: an area starting at 15 with width
// 196 and value 0.5 gives x = 15 + 98 = 113. The handle therefore reaches beyond the area by its
// own size.
juce::Rectangle<int> MicPad::getHandleBounds() const
{
    const int x = area.getX() + juce::roundToInt (valueX * (float) area.getWidth());
    const int y = area.getY() + juce::roundToInt (valueY * (float) area.getHeight());
    return { x, y, handleWidth, handleHeight };
}

void MicPad::mouseDown (const juce::MouseEvent& e)
{
    const auto h = getHandleBounds();
    dragging = h.contains (e.getPosition());
    // Remembers where in the handle the mouse took hold, so the handle does not jump to the
    // pointer when the drag starts.
    dragOffset = e.getPosition() - h.getPosition();
    if (dragging && onDragStart)
        onDragStart();
}

void MicPad::moveTo (float x, float y)
{
    // Screen values; the setters take outside values.
    setValueX (forwardX ? x : 1.0f - x, juce::sendNotificationSync);
    // The flip here and the one in the setter cancel out: screen 0.8 on a reversed axis goes in as
    // 0.2 and is stored as 0.8. As both calls are synchronous, a diagonal move calls back twice,
    // the first time with the old Y.
    setValueY (forwardY ? y : 1.0f - y, juce::sendNotificationSync);
}

void MicPad::mouseDrag (const juce::MouseEvent& e)
{
    // A press outside the handle starts no drag, and an empty area would divide by zero below.
    if (! dragging || area.getWidth() <= 0 || area.getHeight() <= 0)
        return;
    // Gives the handle's corner within the area. With the area at 0 and 220 wide, the mouse at 120
    // and a hold offset of 10, this is 110 / 220 = 0.5.
    const auto p = e.getPosition() - dragOffset - area.getPosition();
    moveTo (juce::jlimit (0.0f, 1.0f, (float) p.x / (float) area.getWidth()),
            juce::jlimit (0.0f, 1.0f, (float) p.y / (float) area.getHeight()));
}

void MicPad::mouseUp (const juce::MouseEvent&)
{
    // Reports an end only for a drag that `mouseDown` reported as started, so the two callbacks
    // stay paired.
    if (dragging && onDragEnd)
        onDragEnd();
    dragging = false;
}

// Resets to outside values 0.5 and 0 from anywhere on the pad, not just the handle, wrapped in
// start and end callbacks as a drag is.
void MicPad::mouseDoubleClick (const juce::MouseEvent&)
{
    if (onDragStart)
        onDragStart();
    setValueX (0.5f, juce::sendNotificationSync);
    setValueY (0.0f, juce::sendNotificationSync);
    if (onDragEnd)
        onDragEnd();
}

// Both setters reach `onValueChange` through here, whether the update was flushed at once or came
// later.
void MicPad::handleAsyncUpdate()
{
    if (onValueChange)
        onValueChange();
}

void MicPad::paint (juce::Graphics& g)
{
    const int frame = frameFor (valueY, numFrames > 0 ? numFrames : 33);
    if (image.isValid() && numFrames > 0)
    {
        const int h = image.getHeight() / numFrames;
        // Subtracting the area's left edge leaves only the travelled distance, so at value 0 the
        // picture starts at 0 while the handle box starts at the area's edge. The vertical
        // position is fixed; only the frame shows Y.
        const auto hb = getHandleBounds();
        // The picture's frame follows the distance; the picture itself moves with the axis.
        g.drawImage (image, hb.getX() - area.getX(), 0, image.getWidth(), h, 0, frame * h, image.getWidth(), h);
        return;
    }
    // A microphone seen from above: its body shrinks as it moves away from the speaker.
    const auto hb = getHandleBounds().toFloat();
    // Runs from 1 at the top to 0.6 at the bottom; screen Y 0.5 gives 0.8.
    const float scale = 1.0f - 0.4f * valueY;
    const auto body = hb.withSizeKeepingCentre (hb.getWidth() * 0.35f * scale, hb.getHeight() * 0.9f * scale);
    g.setColour (juce::Colour (0xff3c3c3c));
    g.fillRoundedRectangle (body, body.getWidth() * 0.3f);
    g.setColour (juce::Colour (0xffb0b0b0));
    g.drawRoundedRectangle (body, body.getWidth() * 0.3f, 1.5f);
    const auto head = body.withHeight (body.getWidth() * 1.1f);
    g.setColour (juce::Colour (0xff9a9a9a));
    g.fillEllipse (head);
    g.setColour (juce::Colour (0xff5a5a5a));
    // Three grille lines, at a quarter, half and three quarters of the head's height.
    for (int i = 1; i < 4; ++i)
        g.drawHorizontalLine ((int) (head.getY() + head.getHeight() * (float) i / 4.0f), head.getX() + 2.0f, head.getRight() - 2.0f);
}
} // namespace ui::standin
