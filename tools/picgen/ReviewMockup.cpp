/*
 * Composes one still image of the editor from pictures that are already painted. The background
 * goes down first, then a fixed table of controls is drawn over it from first row to last, so a
 * later row covers an earlier one where they overlap. A row names a picture, a frame within its
 * vertical strip and a target rectangle, and the picture's spec turns the frame number into a
 * source rectangle. Images are found by picture index, so the caller has to pass the whole set in
 * that order.
 */
#include "tools/picgen/PaintKit.h"

namespace picgen
{
namespace
{
    using ui::pictures::Picture;

    struct Placed
    {
        Picture picture;
        // frame counts from 0 at the top of the strip. The other four are the target rectangle in
        // mock-up pixels; drawImage scales the frame into it, so a wrong w or h shows as a
        // stretched control.
        int frame, x, y, w, h;
    };
} // namespace

juce::Image makeEditorMockup (const std::vector<juce::Image>& pictures)
{
    using namespace ui::pictures;
    // A few controls at the editor's positions, in middle states, and one pad per side.
    // clang-format off
    const Placed placed[] = {
        { Picture::topBar, 0, 0, 0, 650, 30 },          { Picture::smallKnob, 30, 59, 3, 26, 26 },
        { Picture::inputMeter, 6, 89, 9, 43, 12 },      { Picture::optionButton, 0, 140, 6, 27, 18 },
        { Picture::leftArrow, 0, 309, 7, 14, 16 },      { Picture::rightArrow, 0, 323, 7, 14, 16 },
        { Picture::abButton, 0, 344, 5, 47, 20 },       { Picture::copyAToB, 0, 394, 5, 47, 20 },
        { Picture::smallSwitch, 1, 450, 14, 32, 12 },   { Picture::tinyKnob, 10, 487, 13, 15, 15 },
        { Picture::tinyKnob, 20, 511, 13, 15, 15 },     { Picture::tinyKnob, 40, 535, 13, 15, 15 },
        { Picture::cabinetPanelButton, 1, 559, 6, 29, 18 }, { Picture::bypassButton, 1, 626, 5, 21, 21 },
        { Picture::ampOnSwitch, 1, 128, 183, 44, 49 },  { Picture::ampTypeSwitch, 1, 177, 183, 39, 49 },
        { Picture::ampChannelSwitch, 0, 222, 183, 39, 49 }, { Picture::gainKnob, 76, 273, 191, 40, 40 },
        { Picture::lowKnob, 50, 319, 191, 40, 40 },     { Picture::midKnob, 40, 365, 191, 40, 40 },
        { Picture::highKnob, 60, 412, 191, 40, 40 },    { Picture::masterKnob, 50, 458, 191, 40, 40 },
        { Picture::biasKnob, 50, 507, 180, 20, 20 },    { Picture::sagKnob, 0, 507, 203, 20, 20 },
        { Picture::cabinetPanelPicture, 0, 310, 363, 28, 35 }, { Picture::stereoSwitch, 0, 313, 430, 24, 20 },
        { Picture::cabinetOnButton, 1, 39, 357, 20, 20 }, { Picture::menuBar, 0, 63, 357, 240, 21 },
        { Picture::rightArrow, 0, 63 + 222, 360, 14, 16 }, { Picture::leftArrow, 0, 63 + 207, 360, 14, 16 },
        { Picture::phaseButton, 0, 39, 383, 20, 20 },   { Picture::menuBar, 0, 63, 383, 240, 21 },
        { Picture::angledAButton, 0, 39, 409, 20, 20 }, { Picture::cabinetOnButton, 1, 591, 357, 20, 20 },
        { Picture::menuBar, 0, 347, 357, 240, 21 },     { Picture::phaseButton, 1, 591, 383, 20, 20 },
        { Picture::menuBar, 0, 347, 383, 240, 21 },     { Picture::angledBButton, 1, 591, 409, 20, 20 },
        { Picture::mixBar, 0, 178, 409, 292, 21 },      { Picture::sliderHandle, 0, 178 + 141, 409, 10, 8 },
        { microphonePicture (true, 1, false), 6, 0 + 66, 453, 325, 197 },
        { microphonePicture (false, 4, true), 10, 362 + 40, 453, 325, 197 },
        { Picture::bottomBar, 0, 0, 620, 650, 30 },     { Picture::irAutoResampleButton, 1, 105, 626, 27, 18 },
        { Picture::irLoadButton, 0, 141, 625, 20, 20 }, { Picture::irUnloadButton, 0, 162, 625, 20, 20 },
        { Picture::irPreviousButton, 0, 399, 625, 14, 20 }, { Picture::irNextButton, 0, 414, 625, 14, 20 },
        { Picture::smallSwitch, 0, 438, 634, 32, 12 },  { Picture::tinyKnob, 0, 480, 633, 15, 15 },
        { Picture::tinyKnob, 50, 504, 633, 15, 15 },    { Picture::limiterButton, 1, 531, 626, 27, 18 },
        { Picture::clipLed, 1, 564, 629, 12, 12 },      { Picture::smallKnob, 25, 581, 623, 26, 26 },
    };
    // clang-format on
    juce::Image mock (juce::Image::RGB, 650, 650, true, juce::SoftwareImageType());
    // The image is a handle to shared pixels, so what g draws here is in the image returned at the
    // end.
    juce::Graphics g (mock);
    g.drawImageAt (pictures[(std::size_t) index (Picture::background)], 0, 0);
    // Row order matters where controls overlap. The menu bar at x 63 is 240 wide and reaches 303,
    // so it stands before the arrows at 285 and 270; after them it would be painted over both.
    for (const auto& p : placed)
    {
        const auto& s = spec (p.picture);
        const int fh = s.frameHeight();
        // The source rectangle is a full-width slice that starts frame times fh rows down: frame 0
        // begins at row 0, and with a frame height of 20, frame 1 begins at row 20.
        g.drawImage (pictures[(std::size_t) index (p.picture)], p.x, p.y, p.w, p.h, 0, p.frame * fh, s.width, fh);
    }
    return mock;
}
} // namespace picgen
