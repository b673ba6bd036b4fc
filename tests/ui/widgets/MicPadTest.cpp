/*
 * Drives a two-axis pad whose handle moves over a travel area, with values from 0 to 1 on each
 * axis. The tests set values or send mouse events straight to the pad's handlers, then check the
 * stored values, the handle's box and the counts of three callbacks. Much of it concerns the X
 * axis, which can run either way: the stored value keeps its meaning and only its place on screen
 * is mirrored. The rest covers notification, refused input and double clicks.
 */
#include "WidgetTestSupport.h"

#include "ui/widgets/PravokMicSliderJ5.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
using ui_test::mouseAt;

// A pad dressed as the editor does for a straight microphone: a 100 x 130 handle over a travel
// area, here 200 x 100 so that 50 pixels are a quarter of the range.
struct PadFixture : public ::testing::Test
{
    ui::PravokMicSliderJ5 pad { "micAxisDistancePad_" };
    int calls = 0, starts = 0, ends = 0;

    // Every test calls this first, because the direction of the X axis is a parameter and so
    // cannot be fixed in the fixture's set-up. The callbacks are attached last, after the pad has
    // its picture and sizes.
    void dress (bool forwardX)
    {
        pad.forwardX = forwardX;
        pad.setImage (ui_test::makeStrip (33, 325, 197), 33);
        pad.setHandleSize (100, 130);
        pad.setArea (0, 0, 200, 100);
        pad.setSize (325, 197);
        pad.onValueChange = [this] { ++calls; };
        pad.onDragStart = [this] { ++starts; };
        pad.onDragEnd = [this] { ++ends; };
    }

    // The picture is thrown away; what counts is that the pad has been painted. Tests do this
    // before they ask for the handle's box or the shown frame.
    void paint() { ui_test::snapshot (pad); }

    // The press point is passed along with each event, so drag and release still know where the
    // gesture began. Press, drag and release must come in this order to form one gesture.
    void drag (juce::Point<int> from, juce::Point<int> to)
    {
        pad.mouseDown (mouseAt (pad, from, from));
        pad.mouseDrag (mouseAt (pad, to, from));
        pad.mouseUp (mouseAt (pad, to, from));
    }
};

TEST_F (PadFixture, StoredValuesAreRoundedUpToSteps)
{
    dress (true);
    // Values are kept in steps of 0.00001: 0.123456 x 100000 = 12345.6 goes up to 12346. The 0.5
    // below falls on a step and stays as it is.
    pad.setValueX (0.123456f, juce::dontSendNotification);
    EXPECT_NEAR (pad.getValueX(), 0.12346f, 1e-6f);
    pad.setValueY (0.5f, juce::dontSendNotification);
    EXPECT_NEAR (pad.getValueY(), 0.5f, 1e-6f);
    EXPECT_EQ (calls, 0);
}

TEST_F (PadFixture, ReversedAxisShowsTheComplement)
{
    dress (false);
    pad.setValueX (0.25f, juce::dontSendNotification);
    // Reading back gives 0.25, not 0.75: the reversal must not leak into the stored value.
    EXPECT_NEAR (pad.getValueX(), 0.25f, 1e-6f);
    paint();
    EXPECT_EQ (pad.getHandleBox().getX(), 150) << "ceil(200 x 0.75)";
}

TEST_F (PadFixture, SettingTheSameValueAgainDoesNotNotify)
{
    dress (true);
    pad.setValueX (0.3f, juce::sendNotificationSync);
    EXPECT_EQ (calls, 1);
    // The stored value has been rounded up to 0.30001 and no longer equals 0.3f, so "the same" has
    // to be judged after rounding.
    pad.setValueX (0.3f, juce::sendNotificationSync);
    EXPECT_EQ (calls, 1);
}

TEST_F (PadFixture, AsynchronousNotificationsCoalesce)
{
    dress (true);
    // Both axes change before the queue runs, and the client hears of them in one call; nothing
    // may arrive earlier.
    pad.setValueX (0.3f, juce::sendNotification);
    pad.setValueY (0.4f, juce::sendNotificationAsync);
    EXPECT_EQ (calls, 0);
    ui_test::deliverPendingMessages();
    EXPECT_EQ (calls, 1);
}

TEST_F (PadFixture, NonFiniteValuesAreIgnored)
{
    dress (true);
    pad.setValueX (0.3f, juce::dontSendNotification);
    // Synchronous notification is asked for so that an accepted value would show in the counter at
    // once.
    pad.setValueX (std::numeric_limits<float>::quiet_NaN(), juce::sendNotificationSync);
    pad.setValueY (std::numeric_limits<float>::infinity(), juce::sendNotificationSync);
    EXPECT_NEAR (pad.getValueX(), 0.30001f, 1e-6f) << "0.3f x 100000 is just above 30000";
    EXPECT_EQ (pad.getValueY(), 0.0f);
    EXPECT_EQ (calls, 0);
}

// The mouse path is given in pixels, relative to the grab point. There is no starting Y because
// the pad is left at its initial 0 on that axis.
struct DragRow
{
    const char* name;
    bool forwardX;
    int dx, dy;
    float startX, expectedX, expectedY;
};

class PadDragTest : public PadFixture,
                    public ::testing::WithParamInterface<DragRow>
{
};

TEST_P (PadDragTest, HandleFollowsTheMouseByTravelOverAreaSize)
{
    const auto& row = GetParam();
    dress (row.forwardX);
    pad.setValueX (row.startX, juce::dontSendNotification);
    paint();
    const auto box = pad.getHandleBox();
    // A press exactly on the left edge must count as a hit.
    const juce::Point<int> grab (box.getX(), box.getY() + 10); // the handle's left edge
    // A shift of 50 over a travel of 200 is a quarter. On the forward axis 0.25 becomes 0.5; on
    // the reversed axis 0.75 is shown at 0.25, moves to 0.5 on screen and is stored as 0.5.
    drag (grab, grab.translated (row.dx, row.dy));
    EXPECT_NEAR (pad.getValueX(), row.expectedX, 2e-5f);
    EXPECT_NEAR (pad.getValueY(), row.expectedY, 2e-5f);
    // One call is expected even where the drag changes nothing, as in UpPastTheTop, which starts
    // and ends at 0.5 and 0.
    EXPECT_EQ (calls, 1) << "once per drag event, before it returns";
    EXPECT_EQ (starts, 1);
    EXPECT_EQ (ends, 1);
}

INSTANTIATE_TEST_SUITE_P (Drags, PadDragTest,
                          ::testing::Values (DragRow { "SideBRight50", true, 50, 0, 0.25f, 0.5f, 0.0f },
                                             DragRow { "SideARight50", false, 50, 0, 0.75f, 0.5f, 0.0f },
                                             DragRow { "SideBPastTheEnd", true, 400, 0, 0.5f, 1.0f, 0.0f },
                                             DragRow { "SideAPastTheEnd", false, 400, 0, 0.5f, 0.0f, 0.0f },
                                             DragRow { "DownHalfTheDistance", true, 0, 50, 0.5f, 0.5f, 0.5f },
                                             DragRow { "UpPastTheTop", true, 0, -80, 0.5f, 0.5f, 0.0f }),
                          [] (const auto& row) { return std::string (row.param.name); });

TEST_F (PadFixture, APressOutsideTheHandleDragsNothing)
{
    dress (true);
    pad.setValueX (0.5f, juce::dontSendNotification);
    paint();
    // At 0.5 the handle covers x 100 to 200 and y 0 to 130, so the press misses it although it is
    // inside the pad. The start and end callbacks must stay silent too.
    drag ({ 5, 190 }, { 60, 100 });
    EXPECT_NEAR (pad.getValueX(), 0.5f, 1e-6f);
    EXPECT_EQ (calls, 0);
    EXPECT_EQ (starts, 0);
    EXPECT_EQ (ends, 0);
}

TEST_F (PadFixture, ZeroTravelKeepsTheValues)
{
    dress (true);
    // With no travel, pixels cannot be divided by the area's size to give a value, so the drag
    // must leave both axes alone.
    pad.setArea (0, 0, 0, 0);
    pad.setValueX (0.4f, juce::dontSendNotification);
    pad.setValueY (0.6f, juce::dontSendNotification);
    paint();
    const auto box = pad.getHandleBox();
    drag (box.getPosition().translated (1, 1), box.getPosition().translated (30, 30));
    EXPECT_NEAR (pad.getValueX(), 0.4f, 2e-5f);
    EXPECT_NEAR (pad.getValueY(), 0.6f, 2e-5f);
    EXPECT_EQ (pad.getShownFrame(), 20) << "ceil(32 x 0.6), inside the strip";
}

TEST_F (PadFixture, DoubleClickOnTheHandleReturnsToTheMiddleOnAxis)
{
    dress (false); // side A
    pad.setValueX (0.2f, juce::dontSendNotification);
    pad.setValueY (0.7f, juce::dontSendNotification);
    paint();
    const auto box = pad.getHandleBox();
    // The last argument is the click count. Both axes change, yet the client is told once.
    pad.mouseDoubleClick (mouseAt (pad, box.getCentre(), box.getCentre(), 2));
    EXPECT_NEAR (pad.getValueX(), 0.5f, 1e-6f);
    EXPECT_NEAR (pad.getValueY(), 0.0f, 1e-6f);
    EXPECT_EQ (calls, 1);
}

TEST_F (PadFixture, DoubleClickElsewhereDoesNothing)
{
    dress (true);
    pad.setValueX (0.2f, juce::dontSendNotification);
    paint();
    pad.mouseDoubleClick (mouseAt (pad, { 320, 190 }, { 320, 190 }, 2));
    EXPECT_NEAR (pad.getValueX(), 0.2f, 1e-6f);
    EXPECT_EQ (calls, 0);
}

TEST_F (PadFixture, PictureFollowsTheHandlesRightEdgeOnAReversedAxis)
{
    // Side A draws its picture so that the picture's right edge is the handle box's right edge.
    dress (false);
    pad.setSize (500, 197);
    pad.setValueX (0.0f, juce::dontSendNotification); // screen 1.0: handle at 200..300
    // The picture is 325 wide and ends at x = 300, so it begins at -25 and its left part is cut
    // off. Pixel 299 is its last column and pixel 300 the first empty one.
    const auto shot = ui_test::snapshot (pad);
    EXPECT_EQ (ui_test::frameOfPixel (shot.getPixelAt (299, 5), 33), 0);
    EXPECT_TRUE (shot.getPixelAt (300, 5).isTransparent());
    EXPECT_EQ (ui_test::frameOfPixel (shot.getPixelAt (0, 5), 33), 0) << "the picture reaches 225 pixels left of the handle";
}
} // namespace
