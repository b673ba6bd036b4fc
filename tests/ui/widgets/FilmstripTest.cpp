/*
 * Checks the arithmetic behind filmstrips, pictures that hold their frames stacked from top to
 * bottom, without painting a widget. One part turns a value into a frame index, including values
 * and frame counts that are out of range. The other part splits a picture into equal frames and
 * gives the rectangle of each, or an empty layout where no split is possible.
 */
#include "ui/widgets/Filmstrip.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace
{
struct FrameCase
{
    const char* name;
    int frames;
    double value;
    int expected;
};

class FilmstripRuleTest : public ::testing::TestWithParam<FrameCase>
{
};

TEST_P (FilmstripRuleTest, ValueShowsCeilingFrame)
{
    const auto& c = GetParam();
    // Rounding up means that the smallest value above zero already leaves frame 0, while the last
    // frame is reached only near 1. For 51 frames, 50 x 0.501 = 25.05 shows frame 26.
    EXPECT_EQ (ui::filmstripFrame (c.frames, c.value), c.expected);
}

// NaN compares false with every number, so a clamp made of plain comparisons may let it through;
// it has a row of its own for that reason.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// ceil((N - 1) v): worked by hand.
INSTANTIATE_TEST_SUITE_P (Frames, FilmstripRuleTest,
                          ::testing::Values (FrameCase { "Knob51AtZero", 51, 0.0, 0 },
                                             FrameCase { "Knob51JustAboveZero", 51, 1e-4, 1 },
                                             FrameCase { "Knob51AtHalf", 51, 0.5, 25 },
                                             FrameCase { "Knob51JustAboveHalf", 51, 0.501, 26 },
                                             FrameCase { "Knob51AtOne", 51, 1.0, 50 },
                                             FrameCase { "Knob101AtEighth", 101, 0.125, 13 },
                                             FrameCase { "Meter10At005", 10, 0.05, 1 },
                                             FrameCase { "Mic33AtHalf", 33, 0.5, 16 },
                                             FrameCase { "Mic33At051", 33, 0.51, 17 },
                                             FrameCase { "NaNIsFrameZero", 51, nan, 0 },
                                             FrameCase { "NegativeIsFrameZero", 51, -0.3, 0 },
                                             FrameCase { "MinusInfinityIsFrameZero", 51, -inf, 0 },
                                             FrameCase { "AboveOneIsLastFrame", 51, 1.7, 50 },
                                             FrameCase { "InfinityIsLastFrame", 101, inf, 100 },
                                             FrameCase { "OneFrameStrip", 1, 0.7, 0 },
                                             FrameCase { "NoFrames", 0, 0.7, 0 },
                                             FrameCase { "NegativeFrameCount", -4, 0.7, 0 }),
                          [] (const auto& row) { return std::string (row.param.name); });

TEST (FilmstripLayoutTest, FramesAreStackedAndTheRemainderIsNeverShown)
{
    // A height of 41 does not divide by 2: each frame gets 20 rows, the second starts at y = 20,
    // and row 40 belongs to no frame.
    const juce::Image strip (juce::Image::ARGB, 20, 41, true);
    const auto layout = ui::FilmstripLayout::of (strip, 2);
    EXPECT_EQ (layout.frameWidth, 20);
    EXPECT_EQ (layout.frameHeight, 20);
    EXPECT_EQ (layout.frameBounds (1), juce::Rectangle<int> (0, 20, 20, 20));
    // Index 7 is held to the last frame, 1, and the negative index below to frame 0, so a
    // rectangle never leaves the picture.
    EXPECT_EQ (layout.frameBounds (7), juce::Rectangle<int> (0, 20, 20, 20)) << "clamped to the strip";
    EXPECT_EQ (layout.frameBounds (-3), juce::Rectangle<int> (0, 0, 20, 20));
}

TEST (FilmstripLayoutTest, UnusablePicturesGiveTheEmptyLayout)
{
    EXPECT_TRUE (ui::FilmstripLayout::of (juce::Image(), 2).isEmpty());
    // The picture is fine here but the count is zero, which must be caught before the height is
    // divided by it.
    EXPECT_TRUE (ui::FilmstripLayout::of (juce::Image (juce::Image::ARGB, 20, 40, true), 0).isEmpty());
    // The integer division 4 / 5 gives a frame height of 0, so there is nothing to draw even
    // though picture and count are both valid.
    EXPECT_TRUE (ui::FilmstripLayout::of (juce::Image (juce::Image::ARGB, 20, 4, true), 5).isEmpty())
        << "frames of zero height";
}
} // namespace
