#include "ui/pictures/Pictures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
using ui::pictures::Picture;

// Share of the frame's pixels that differ clearly (by more than 40 in some channel) between
// frames a and b of a strip.
double changedShare (const juce::Image& strip, int frameHeight, int a, int b)
{
    int changed = 0;
    const juce::Image::BitmapData data (strip, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < frameHeight; ++y)
        for (int x = 0; x < strip.getWidth(); ++x)
        {
            const auto p = data.getPixelColour (x, a * frameHeight + y);
            const auto q = data.getPixelColour (x, b * frameHeight + y);
            const int d = juce::jmax (std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                      std::abs (p.getBlue() - q.getBlue()), std::abs (p.getAlpha() - q.getAlpha()));
            changed += d > 40 ? 1 : 0;
        }
    return (double) changed / (double) (strip.getWidth() * frameHeight);
}

std::vector<Picture> stripsOfAtLeastTwoFrames()
{
    std::vector<Picture> strips;
    for (int i = 0; i < ui::pictures::numPictures; ++i)
        if (ui::pictures::manifest()[(std::size_t) i].frames >= 2)
            strips.push_back (static_cast<Picture> (i));
    return strips;
}

class StripContentTest : public ::testing::TestWithParam<Picture>
{
};

TEST_P (StripContentTest, EveryFrameShowsAChange)
{
    // Knobs turn their pointer, switches and buttons light or sink, the meter lights one more
    // segment, the microphone moves: no two neighbouring frames look alike.
    const auto& s = ui::pictures::spec (GetParam());
    const auto strip = ui::pictures::get (GetParam());
    ASSERT_TRUE (strip.isValid());
    for (int k = 0; k + 1 < s.frames; ++k)
        EXPECT_GT (changedShare (strip, s.frameHeight(), k, k + 1), 0.0) << "frames " << k << " and " << k + 1;
    if (s.frames == 2)
        EXPECT_GT (changedShare (strip, s.frameHeight(), 0, 1), 0.03) << "the two states differ at a glance";
    else
        EXPECT_GT (changedShare (strip, s.frameHeight(), 0, s.frames - 1), 0.02) << "the ends of the travel differ clearly";
}

INSTANTIATE_TEST_SUITE_P (Strips, StripContentTest, ::testing::ValuesIn (stripsOfAtLeastTwoFrames()),
                          [] (const auto& row) { return std::string (ui::pictures::spec (row.param).name); });

// The pad places the handle box (the area a press must hit) by its travel; the microphone drawn
// in each frame must be where the box is, so that the user grabs the microphone. Handle sizes and
// travel heights per microphone (1..7), straight and angled, from the editor's pad table.
struct PadRow
{
    int handleWidth, handleHeight, travelA, travelB;
};

const PadRow padTable[7][2] = {
    { { 100, 130, 100, 100 }, { 190, 110, 100, 100 } },
    { { 130, 170, 90, 90 }, { 260, 120, 90, 90 } },
    { { 100, 170, 90, 90 }, { 250, 120, 90, 90 } },
    { { 130, 230, 100, 100 }, { 130, 230, 100, 100 } },
    { { 130, 230, 100, 100 }, { 130, 230, 100, 100 } },
    { { 80, 230, 100, 100 }, { 80, 230, 100, 100 } },
    { { 105, 220, 100, 110 }, { 105, 220, 100, 100 } },
};

struct MicRow
{
    bool sideA;
    int type;
    bool angled;
};

std::vector<MicRow> micRows()
{
    std::vector<MicRow> rows;
    for (const bool sideA : { true, false })
        for (int type = 1; type <= 7; ++type)
            for (const bool angled : { false, true })
                rows.push_back ({ sideA, type, angled });
    return rows;
}

class MicrophonePictureTest : public ::testing::TestWithParam<MicRow>
{
};

TEST_P (MicrophonePictureTest, MicrophoneTopLiesInTheHandleBoxOfEveryFrame)
{
    const auto& row = GetParam();
    const auto p = ui::pictures::microphonePicture (row.sideA, row.type, row.angled);
    const auto strip = ui::pictures::get (p);
    ASSERT_TRUE (strip.isValid());
    const auto& pad = padTable[row.type - 1][row.angled ? 1 : 0];
    const int travel = row.sideA ? pad.travelA : pad.travelB;
    const int frameHeight = ui::pictures::spec (p).frameHeight();
    // Side B's picture starts at the box's left edge; side A's picture ends at the box's right edge.
    const int boxX = row.sideA ? strip.getWidth() - pad.handleWidth : 0;
    for (const int k : { 0, 8, 16, 24, 32 })
    {
        const int boxTop = (int) std::ceil ((float) travel * ((float) k / 32.0f));
        int top = -1, left = strip.getWidth(), right = -1;
        for (int y = 0; y < frameHeight && top < 0; ++y)
            for (int x = 0; x < strip.getWidth(); ++x)
                if (strip.getPixelAt (x, k * frameHeight + y).getAlpha() > 128)
                {
                    top = y;
                    left = juce::jmin (left, x);
                    right = juce::jmax (right, x);
                }
        ASSERT_GE (top, 0) << "frame " << k << " shows something";
        EXPECT_GE (top, boxTop) << "frame " << k;
        EXPECT_LE (top, boxTop + 15) << "frame " << k;
        EXPECT_GE (left, boxX) << "frame " << k;
        EXPECT_LT (right, boxX + pad.handleWidth) << "frame " << k;
    }
}

INSTANTIATE_TEST_SUITE_P (Microphones, MicrophonePictureTest, ::testing::ValuesIn (micRows()),
                          [] (const auto& row) {
                              return std::string (row.param.sideA ? "A" : "B") + std::to_string (row.param.type)
                                     + (row.param.angled ? "Angled" : "Straight");
                          });
} // namespace
