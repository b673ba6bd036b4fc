/*
 * Checks three slider-like widgets through their value mapping, their drawing and their mouse
 * handling. The vertical switch turns a few positions into evenly spaced values from 0 to 1 and
 * measures length from the top, scaled by a drag divisor. The horizontal slider is tested by
 * finding its handle's pixels in a snapshot, and the knob by playing one complete drag and
 * counting its callbacks.
 */
#include "WidgetTestSupport.h"

#include "ui/widgets/PravokHorizontalSlider.h"
#include "ui/widgets/PravokKnob.h"
#include "ui/widgets/PravokVerticalSwitchJ5.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using ui_test::makeStrip;

TEST (VerticalSwitchTest, PositionsMapToValuesAndBack)
{
    ui::PravokVerticalSwitchJ5 s ("ampTypeSwitch_");
    s.setImage (makeStrip (3, 39, 49), 3);
    // Position i of N has the value i / (N - 1): with three positions, 2 gives 1.0 and 1 gives
    // 0.5. Reading the frame back must return the same index.
    s.setFrame (2, juce::dontSendNotification);
    EXPECT_DOUBLE_EQ (s.getValue(), 1.0);
    EXPECT_EQ (s.getFrame(), 2);
    s.setFrame (1, juce::dontSendNotification);
    EXPECT_DOUBLE_EQ (s.getValue(), 0.5);
    EXPECT_EQ (s.getFrame(), 1);
}

TEST (VerticalSwitchTest, WithTheDivisorAtItsHeightTheTopIsZeroAndTheBottomOne)
{
    // The framework measures p from the bottom (0) to the top (1) of a vertical slider.
    ui::PravokVerticalSwitchJ5 s ("ampChannelSwitch_");
    s.setImage (makeStrip (2, 39, 49), 2);
    s.setSize (39, 49);
    s.setDragDivisor (49);
    // The mapping is turned round, so 0.8 from the bottom is 0.2 from the top; setValue then snaps
    // this to the nearer of the two positions, 0. The 0.3 below becomes 0.7 and snaps to 1.
    s.setValue (s.proportionOfLengthToValue (0.8)); // upper half
    EXPECT_DOUBLE_EQ (s.getValue(), 0.0);
    s.setValue (s.proportionOfLengthToValue (0.3)); // lower half
    EXPECT_DOUBLE_EQ (s.getValue(), 1.0);
    // The way back must be turned round as well, or the two mappings would not undo each other.
    EXPECT_DOUBLE_EQ (s.valueToProportionOfLength (1.0), 0.0);
    EXPECT_DOUBLE_EQ (s.valueToProportionOfLength (0.0), 1.0);
}

TEST (VerticalSwitchTest, InitialDivisorCoversTheRangeInOnePixel)
{
    // No drag divisor is set in this test, so it sees the one the switch starts with.
    ui::PravokVerticalSwitchJ5 s ("switch_");
    s.setImage (makeStrip (3, 39, 49), 3);
    s.setSize (39, 49);
    // s = 49: a proportion 1/49 below the top already gives the whole range.
    EXPECT_NEAR (s.proportionOfLengthToValue (1.0 - 1.0 / 49.0), 1.0, 1e-9);
    EXPECT_DOUBLE_EQ (s.proportionOfLengthToValue (1.0), 0.0);
}

struct DegenerateRow
{
    const char* name;
    int height;
    int divisor;
};

class DegenerateSwitchTest : public ::testing::TestWithParam<DegenerateRow>
{
};

TEST_P (DegenerateSwitchTest, MappingStaysFinite)
{
    const auto& row = GetParam();
    ui::PravokVerticalSwitchJ5 s ("switch_");
    s.setImage (makeStrip (2, 39, 49), 2);
    s.setSize (39, row.height);
    s.setDragDivisor (row.divisor);
    // Each value goes to a proportion and back. Height and divisor both take part in the mapping,
    // and a zero in either could produce infinity or NaN, which would then spread into the
    // slider's value.
    for (const double v : { 0.0, 0.5, 1.0 })
    {
        const double p = s.valueToProportionOfLength (v);
        EXPECT_TRUE (std::isfinite (p)) << v;
        const double back = s.proportionOfLengthToValue (p);
        EXPECT_TRUE (std::isfinite (back) && back >= 0.0 && back <= 1.0) << v;
    }
    // Choosing a position must still work, since it does not depend on the switch's size.
    s.setFrame (1, juce::dontSendNotification);
    EXPECT_EQ (s.getFrame(), 1);
}

INSTANTIATE_TEST_SUITE_P (Switches, DegenerateSwitchTest,
                          ::testing::Values (DegenerateRow { "ZeroHeight", 0, 49 }, DegenerateRow { "ZeroDivisor", 49, 0 },
                                             DegenerateRow { "NegativeDivisor", 49, -3 }),
                          [] (const auto& row) { return std::string (row.param.name); });

TEST (VerticalSwitchTest, TooFewPositionsLeaveTheSwitchWithoutAPicture)
{
    ui::PravokVerticalSwitchJ5 s ("switch_");
    // With one position, i / (N - 1) would divide by zero. Such a strip is turned down, so nothing
    // is drawn and choosing position 1 leaves the value at 0.
    s.setImage (makeStrip (1, 39, 49), 1);
    s.setSize (39, 49);
    EXPECT_TRUE (ui_test::centrePixel (s).isTransparent());
    s.setFrame (1, juce::dontSendNotification);
    EXPECT_DOUBLE_EQ (s.getValue(), 0.0);
}

struct HandleRow
{
    const char* name;
    double value;
    int expectedX;
};

class HorizontalSliderTest : public ::testing::TestWithParam<HandleRow>
{
};

TEST_P (HorizontalSliderTest, HandleLeftEdgeIsTheCeilingOfValueTimesTravel)
{
    const auto& row = GetParam();
    ui::PravokHorizontalSlider slider ("micMixSliderAB_");
    // The handle is 10 wide in a slider of 292, which leaves a travel of 282. At 0.5 its left edge
    // is at 141, and the smallest step, 0.00001 x 282, is already rounded up to pixel 1.
    const auto handle = makeStrip (1, 10, 8);
    slider.setImage (handle);
    slider.setSize (292, 9);
    slider.setValue (row.value, juce::dontSendNotification);
    const auto shot = ui_test::snapshot (slider);
    int firstX = -1, lastX = -1;
    // Scans one row that crosses the handle. The first match is kept and the last one keeps
    // moving, so both edges are known; -1 remains if no handle was drawn.
    for (int x = 0; x < 292; ++x)
        if (shot.getPixelAt (x, 4) == ui_test::frameColour (0))
        {
            firstX = firstX < 0 ? x : firstX;
            lastX = x;
        }
    EXPECT_EQ (firstX, row.expectedX);
    EXPECT_EQ (lastX, row.expectedX + 9) << "drawn in its own size";
    // The slider is 9 high, so row 8 is inside it but below the handle; a handle stretched to the
    // slider's height would colour it.
    EXPECT_TRUE (shot.getPixelAt (row.expectedX, 8).isTransparent()) << "handle is 8 rows high";
}

INSTANTIATE_TEST_SUITE_P (Handles, HorizontalSliderTest,
                          ::testing::Values (HandleRow { "AtZero", 0.0, 0 }, HandleRow { "SmallestStep", 0.00001, 1 },
                                             HandleRow { "AtHalf", 0.5, 141 }, HandleRow { "AtOne", 1.0, 282 }),
                          [] (const auto& row) { return std::string (row.param.name); });
} // namespace

namespace
{
TEST (KnobGestureTest, ADragIsOneGestureAndMovesTheValue)
{
    ui::PravokKnob knob ("inputVolumeKnob_");
    knob.setImage (ui_test::makeStrip (51, 26, 26), 51);
    knob.setSize (26, 26);
    // Starting in the middle leaves room for the value to rise before it meets the end of the
    // range.
    knob.setValue (0.5, juce::dontSendNotification);
    int starts = 0, ends = 0, changes = 0;
    knob.onDragStart = [&] { ++starts; };
    knob.onDragEnd = [&] { ++ends; };
    knob.onValueChange = [&] { ++changes; };
    const juce::Point<int> from (13, 13);
    knob.mouseDown (ui_test::mouseAt (knob, from, from));
    // Screen y grows downwards, so -40 is a move up. It ends above the knob's own bounds, as real
    // drags often do.
    knob.mouseDrag (ui_test::mouseAt (knob, from.translated (0, -40), from));
    knob.mouseUp (ui_test::mouseAt (knob, from.translated (0, -40), from));
    EXPECT_EQ (starts, 1);
    EXPECT_EQ (ends, 1);
    EXPECT_GT (knob.getValue(), 0.5) << "dragging up turns the knob up";
    // How many changes one drag reports is left open, unlike the start and end of the gesture,
    // which must each come exactly once.
    EXPECT_GE (changes, 1);
}
} // namespace
