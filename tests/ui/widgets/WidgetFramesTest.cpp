/*
 * Checks that each widget paints the right frame of its filmstrip for its state. The main table
 * holds small factories; the test builds the control, takes a snapshot and works out the frame
 * from the colour of the centre pixel, so painting is covered as well as the arithmetic. Further
 * tests compare a knob with an embedded picture pixel by pixel, draw widgets without a picture,
 * and exchange one strip for a shorter one.
 */
#include "WidgetTestSupport.h"

#include "ui/pictures/Pictures.h"
#include "ui/widgets/Pravok2StateButton.h"
#include "ui/widgets/Pravok2StateKickButton.h"
#include "ui/widgets/PravokImage.h"
#include "ui/widgets/PravokKnobVariants.h"
#include "ui/widgets/PravokMicSliderJ5.h"
#include "ui/widgets/PravokVerticalSwitchJ5.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>

namespace
{
using ui_test::makeStrip;

// Each row builds a control over a strip whose frames have distinct colours, sets its state as a
// client would, and names the frame the filmstrip rule (ceil((N - 1) v)) says it must show.
struct FrameRow
{
    const char* name;
    // Must match the number of frames the factory uses, because the test needs it to turn a colour
    // back into a frame index.
    int frames;
    // A function and not a finished control, so that the widget is made when its test runs and no
    // state passes from one row to another.
    std::function<std::unique_ptr<juce::Component>()> make;
    int expectedFrame;
};

constexpr int side = 20;

// The flag goes to setImage unchanged. One row sets it and expects frame 25, the same as without
// it, because the strip is stacked either way.
std::unique_ptr<juce::Component> knob (int frames, double value, bool flag = false)
{
    auto k = std::make_unique<ui::PravokKnob> ("knob_");
    k->setImage (makeStrip (frames, side, side), frames, flag);
    k->setValue (value, juce::dontSendNotification);
    k->setSize (side * 2, side * 2); // drawn scaled into the whole component
    return k;
}

std::unique_ptr<juce::Component> knob10 (double value)
{
    auto k = std::make_unique<ui::PravokKnob10> ("knob10_");
    k->setImage (makeStrip (101, side, side), 101);
    k->setValue (value, juce::dontSendNotification);
    k->setSize (side, side);
    return k;
}

// A toggling button shows its on state and ignores being pressed, while a non-toggling one shows
// only whether it is down. The three flags let the rows set these apart.
std::unique_ptr<juce::Component> twoState (bool toggles, bool on, bool down)
{
    auto b = std::make_unique<ui::Pravok2StateButton> ("button_");
    b->setImage (makeStrip (2, side, side));
    b->setClickingTogglesState (toggles);
    b->setToggleState (on, juce::dontSendNotification);
    // The pressed look is forced directly, without a mouse event, so no click takes place that
    // might flip the toggle state.
    if (down)
        b->setState (juce::Button::buttonDown);
    b->setSize (side, side);
    return b;
}

std::unique_ptr<juce::Component> kick (bool down)
{
    auto b = std::make_unique<ui::Pravok2StateKickButton> ("kick_");
    b->setImage (makeStrip (2, side, side));
    if (down)
        b->setState (juce::Button::buttonDown);
    b->setSize (side, side);
    return b;
}

// The proportions are applied one after another, so a row can first move the indicator off zero.
// After 0.5, a refused NaN leaves frame 5 (9 x 0.5 = 4.5, rounded up), while -2 is clamped and
// brings it to 0.
std::unique_ptr<juce::Component> indicator (int frames, std::initializer_list<float> proportions)
{
    auto i = std::make_unique<ui::PravokImage> ("indicator_");
    i->setImage (makeStrip (frames, side, side), frames);
    for (const float p : proportions)
        i->setProportion (p);
    i->setSize (side, side);
    return i;
}

std::unique_ptr<juce::Component> verticalSwitch (int positions, int position)
{
    auto s = std::make_unique<ui::PravokVerticalSwitchJ5> ("switch_");
    s->setImage (makeStrip (positions, side, side), positions);
    // The picture comes first because it brings the number of positions, from which the value of a
    // position is worked out.
    s->setFrame (position, juce::dontSendNotification);
    s->setSize (side, side);
    return s;
}

// Only the distance axis is set, as it alone picks the frame here. Handle and component have the
// size of one frame, so the centre pixel lies on the picture.
std::unique_ptr<juce::Component> pad (float distance)
{
    auto p = std::make_unique<ui::PravokMicSliderJ5> ("pad_");
    p->setImage (makeStrip (33, side, side), 33);
    p->setHandleSize (side, side);
    p->setArea (0, 0, 100, 100);
    p->setValueY (distance, juce::dontSendNotification);
    p->setSize (side, side);
    return p;
}

constexpr float nan = std::numeric_limits<float>::quiet_NaN();

std::vector<FrameRow> frameRows()
{
    return {
        { "Knob51AtZero", 51, [] { return knob (51, 0.0); }, 0 },
        { "Knob51JustAboveZero", 51, [] { return knob (51, 0.0001); }, 1 },
        { "Knob51AtHalf", 51, [] { return knob (51, 0.5); }, 25 },
        { "Knob51JustAboveHalf", 51, [] { return knob (51, 0.501); }, 26 },
        { "Knob51AtOne", 51, [] { return knob (51, 1.0); }, 50 },
        { "Knob101AtEighth", 101, [] { return knob (101, 0.125); }, 13 },
        { "Knob10AtEighth", 101, [] { return knob10 (0.125); }, 13 },
        { "KnobFlagCannotTurnAStackedStripSideways", 51, [] { return knob (51, 0.5, true); }, 25 },
        { "ToggleOff", 2, [] { return twoState (true, false, false); }, 0 },
        { "ToggleOn", 2, [] { return twoState (true, true, false); }, 1 },
        { "ToggleOnWhilePressed", 2, [] { return twoState (true, true, true); }, 1 },
        { "NonTogglingUpIgnoresState", 2, [] { return twoState (false, true, false); }, 0 },
        { "NonTogglingPressed", 2, [] { return twoState (false, false, true); }, 1 },
        { "KickUp", 2, [] { return kick (false); }, 0 },
        { "KickPressed", 2, [] { return kick (true); }, 1 },
        { "MeterAtFivePercent", 10, [] { return indicator (10, { 0.05f }); }, 1 },
        { "MeterFull", 10, [] { return indicator (10, { 1.0f }); }, 9 },
        { "IndicatorAboveRangeIsClamped", 10, [] { return indicator (10, { 3.0f }); }, 9 },
        { "IndicatorBelowRangeIsClamped", 10, [] { return indicator (10, { 0.5f, -2.0f }); }, 0 },
        { "IndicatorIgnoresNaN", 10, [] { return indicator (10, { 0.5f, nan }); }, 5 },
        { "ClipLedOn", 2, [] { return indicator (2, { 1.0f }); }, 1 },
        { "SwitchThirdOfThree", 3, [] { return verticalSwitch (3, 2); }, 2 },
        { "SwitchSecondOfThree", 3, [] { return verticalSwitch (3, 1); }, 1 },
        { "SwitchFirstOfTwo", 2, [] { return verticalSwitch (2, 0); }, 0 },
        { "PadAtHalfDistance", 33, [] { return pad (0.5f); }, 16 },
        { "PadJustPastHalfDistance", 33, [] { return pad (0.51f); }, 17 },
        { "PadAtFullDistance", 33, [] { return pad (1.0f); }, 32 },
    };
}

class WidgetFramesTest : public ::testing::TestWithParam<FrameRow>
{
};

TEST_P (WidgetFramesTest, PaintsTheFrameOfItsState)
{
    const auto& row = GetParam();
    auto component = row.make();
    // The centre is sampled because it is away from the edges, where scaling could blend the
    // picture with its surroundings.
    EXPECT_EQ (ui_test::frameOfPixel (ui_test::centrePixel (*component), row.frames), row.expectedFrame);
}

INSTANTIATE_TEST_SUITE_P (Controls, WidgetFramesTest, ::testing::ValuesIn (frameRows()),
                          [] (const auto& row) { return std::string (row.param.name); });

TEST (WidgetPictureTest, KnobPaintsTheEmbeddedFrameScaledIntoItsBounds)
{
    // The gain knob at 0.5 shows frame 50 of its 101-frame picture, pixel for pixel at 40 x 40.
    const auto strip = ui::pictures::get (ui::pictures::Picture::gainKnob);
    // Stops here if the picture cannot be loaded, as the comparison below would mean nothing.
    ASSERT_TRUE (strip.isValid());
    ui::PravokKnob10 knob ("ampGainKnob_");
    knob.setImage (strip, 101, false);
    knob.setValue (0.5, juce::dontSendNotification);
    knob.setSize (40, 40);
    const auto shot = ui_test::snapshot (knob);
    int differing = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
        {
            // Frames are 40 rows high, so frame 50 starts at row 50 x 40 = 2000 of the strip.
            const auto expected = strip.getPixelAt (x, 50 * 40 + y);
            const auto actual = shot.getPixelAt (x, y);
            // Small differences are allowed because colours are stored multiplied by their alpha
            // and lose a little when converted back. Where the expected pixel is fully transparent
            // its colour has no meaning, so only alpha is compared.
            if (std::abs ((int) expected.getAlpha() - (int) actual.getAlpha()) > 1
                || (expected.getAlpha() > 0 && std::abs ((int) expected.getRed() - (int) actual.getRed()) > 2))
                ++differing;
        }
    // Differences are counted and reported once, not with up to 1600 separate failures.
    EXPECT_EQ (differing, 0);
}

TEST (WidgetPictureTest, PicturesWithoutContentDrawNothing)
{
    ui::PravokKnob knob ("knob_");
    // The frame count says 51 but the image is null, so painting must depend on the image and not
    // on the count.
    knob.setImage ({}, 51);
    knob.setSize (20, 20);
    ui::Pravok2StateButton button ("button_");
    button.setImage (juce::Image());
    button.setSize (20, 20);
    // The casts give both pointers one common type; without them the list's element type could not
    // be deduced.
    for (juce::Component* c : { (juce::Component*) &knob, (juce::Component*) &button })
        EXPECT_TRUE (ui_test::centrePixel (*c).isTransparent());
}

TEST (WidgetPictureTest, ShownFrameStaysInsideTheStrip)
{
    ui::PravokImage meter ("inputMeter_");
    meter.setImage (makeStrip (10, side, side), 10);
    meter.setProportion (0.05f);
    EXPECT_EQ (meter.getCurrentFrame(), 1);
    // 9 x 0.05 = 0.45 and 9 x 0.06 = 0.54 both round up to 1, so a small move of the meter need
    // not change the frame.
    meter.setProportion (0.06f); // still frame 1
    EXPECT_EQ (meter.getCurrentFrame(), 1);
    meter.setImage (makeStrip (2, side, side), 2); // a shorter strip keeps the frame inside it
    EXPECT_EQ (meter.getCurrentFrame(), 1);
    meter.setImage (makeStrip (10, side, side), 10);
    // 9 x 0.9 = 8.1 selects frame 9, the last of ten. The strip set next ends at index 1, so the
    // old index has to come down with it or it would point below the picture.
    meter.setProportion (0.9f);
    meter.setImage (makeStrip (2, side, side), 2);
    EXPECT_EQ (meter.getCurrentFrame(), 1);
}
} // namespace
