/*
 * Holds the fixed table of embedded pictures and the lookups into it. A row's position is its only
 * link to the Picture enum: spec reads the row at the enum's value, and findPicture turns the
 * position of a matching row back into an enum value. Rows and enum values therefore have to be
 * added, removed and moved together. Compile-time checks after the table probe a few rows to catch
 * a shift.
 */
#include "ui/pictures/PictureManifest.h"

namespace ui::pictures
{
namespace
{
    // Frames are stacked top to bottom: a 51-frame 26-pixel knob is 26 x 1326.
    constexpr int micWidth = 325;
    // 33 frames of 197 pixels each: 33 * 197 = 6501.
    constexpr int micHeight = 6501;

    // Each row gives the height of the whole strip, not of one frame. It must be a multiple of the
    // frame count, because frameHeight divides integers: ampTypeSwitch has 147 / 3 = 49. A row too
    // many does not compile, but with a row too few the last entry is silently zero-filled, with a
    // null name and no size.
    constexpr std::array<PictureSpec, numPictures> table { {
        { "background", 650, 650, 1 },
        { "topBar", 650, 30, 1 },
        { "bottomBar", 650, 30, 1 },
        { "smallKnob", 26, 1326, 51 },
        { "tinyKnob", 15, 765, 51 },
        { "inputMeter", 46, 160, 10 },
        { "optionButton", 29, 36, 2 },
        { "leftArrow", 14, 32, 2 },
        { "rightArrow", 14, 32, 2 },
        { "abButton", 47, 40, 2 },
        { "copyAToB", 47, 40, 2 },
        { "copyBToA", 47, 40, 2 },
        { "smallSwitch", 32, 24, 2 },
        { "cabinetPanelButton", 29, 38, 2 },
        { "bypassButton", 21, 42, 2 },
        { "ampOnSwitch", 44, 98, 2 },
        { "ampTypeSwitch", 39, 147, 3 },
        { "ampChannelSwitch", 39, 98, 2 },
        { "gainKnob", 40, 4040, 101 },
        { "lowKnob", 40, 4040, 101 },
        { "midKnob", 40, 4040, 101 },
        { "highKnob", 40, 4040, 101 },
        { "masterKnob", 40, 4040, 101 },
        { "biasKnob", 20, 2020, 101 },
        { "sagKnob", 20, 2020, 101 },
        { "cabinetPanelPicture", 28, 35, 1 },
        { "stereoSwitch", 24, 40, 2 },
        { "cabinetOnButton", 20, 40, 2 },
        { "menuBar", 240, 21, 1 },
        { "phaseButton", 20, 40, 2 },
        { "angledAButton", 20, 40, 2 },
        { "angledBButton", 20, 40, 2 },
        { "mixBar", 292, 21, 1 },
        { "sliderHandle", 10, 8, 1 },
        { "volumePanBarA", 240, 21, 1 },
        { "volumePanBarB", 240, 21, 1 },
        { "irAutoResampleButton", 27, 36, 2 },
        { "irLoadButton", 20, 40, 2 },
        { "irUnloadButton", 20, 40, 2 },
        { "irPreviousButton", 14, 40, 2 },
        { "irNextButton", 14, 40, 2 },
        { "limiterButton", 27, 36, 2 },
        { "clipLed", 13, 26, 2 },
        { "microphoneA1", micWidth, micHeight, microphoneFrames },
        { "microphoneA1Angled", micWidth, micHeight, microphoneFrames },
        { "microphoneA2", micWidth, micHeight, microphoneFrames },
        { "microphoneA2Angled", micWidth, micHeight, microphoneFrames },
        { "microphoneA3", micWidth, micHeight, microphoneFrames },
        { "microphoneA3Angled", micWidth, micHeight, microphoneFrames },
        { "microphoneA4", micWidth, micHeight, microphoneFrames },
        { "microphoneA4Angled", micWidth, micHeight, microphoneFrames },
        { "microphoneA5", micWidth, micHeight, microphoneFrames },
        { "microphoneA5Angled", micWidth, micHeight, microphoneFrames },
        { "microphoneA6", micWidth, micHeight, microphoneFrames },
        { "microphoneA6Angled", micWidth, micHeight, microphoneFrames },
        { "microphoneA7", micWidth, micHeight, microphoneFrames },
        { "microphoneA7Angled", micWidth, micHeight, microphoneFrames },
        { "microphoneB1", micWidth, micHeight, microphoneFrames },
        { "microphoneB1Angled", micWidth, micHeight, microphoneFrames },
        { "microphoneB2", micWidth, micHeight, microphoneFrames },
        { "microphoneB2Angled", micWidth, micHeight, microphoneFrames },
        { "microphoneB3", micWidth, micHeight, microphoneFrames },
        { "microphoneB3Angled", micWidth, micHeight, microphoneFrames },
        { "microphoneB4", micWidth, micHeight, microphoneFrames },
        { "microphoneB4Angled", micWidth, micHeight, microphoneFrames },
        { "microphoneB5", micWidth, micHeight, microphoneFrames },
        { "microphoneB5Angled", micWidth, micHeight, microphoneFrames },
        { "microphoneB6", micWidth, micHeight, microphoneFrames },
        { "microphoneB6Angled", micWidth, micHeight, microphoneFrames },
        { "microphoneB7", micWidth, micHeight, microphoneFrames },
        { "microphoneB7Angled", micWidth, micHeight, microphoneFrames },
        { "captionOk", 108, 60, 2 },
        { "captionCancel", 108, 60, 2 },
        { "captionSave", 108, 60, 2 },
        { "captionImport", 108, 60, 2 },
        { "captionNewFolder", 108, 60, 2 },
        { "captionDownload", 108, 60, 2 },
        { "captionOverwrite", 108, 60, 2 },
        { "iconWarning", 50, 50, 1 },
        { "iconSmile", 50, 50, 1 },
        { "iconSad", 50, 50, 1 },
        { "titleSaveAs", 100, 20, 1 },
        { "titleLoad", 100, 20, 1 },
        { "titleImport", 100, 20, 1 },
        { "dialogPanel", 486, 200, 1 },
        { "browserPanel", 640, 480, 1 },
        { "aboutPanel", 460, 381, 1 },
        { "BrumvaleVistrelIcon", 300, 300, 1 },
    } };

    // The last row before the microphones. One row missing or added above it would put a 325-pixel
    // microphone or the 27-pixel limiterButton here. Two swapped rows above it go unnoticed.
    static_assert (table[index (Picture::clipLed)].width == 13, "table out of step with Picture");
    // microphonePicture computes places inside this block, so its order is fixed: side B,
    // microphone 3, angled gives (7 + 2) * 2 + 1 = 19 rows after the first, which is
    // microphoneB3Angled.
    static_assert (table[index (Picture::firstMicrophone)].height == micHeight, "table out of step with Picture");
    // With one microphone row missing, captionOk, 60 pixels high, would land here.
    static_assert (table[index (Picture::lastMicrophone)].height == micHeight, "table out of step with Picture");
    // The row right after the microphones; one microphone row too many would leave a width of 325
    // here.
    static_assert (table[index (Picture::captionOk)].width == 108, "table out of step with Picture");
    // The last row, so a table that is one row short fails here with width 0. Its name string
    // differs from the enum name, and findPicture knows only the string.
    static_assert (table[index (Picture::applicationIcon)].width == 300, "table out of step with Picture");
} // namespace

// The table is a compile-time constant, so the reference is valid for the whole run, even during
// static initialisation.
const std::array<PictureSpec, numPictures>& manifest() noexcept { return table; }

// There is no range check, and Picture::count would index one past the last row. Results of
// microphonePicture, titlePicture and findPicture can be count and need a test first.
const PictureSpec& spec (Picture p) noexcept { return table[static_cast<std::size_t> (index (p))]; }

// Walks the rows from the top and compares exactly, including case: "clipLed" matches the row at
// index 42 and gives Picture::clipLed, while "clipled" matches none.
Picture findPicture (std::string_view name) noexcept
{
    for (std::size_t i = 0; i < table.size(); ++i)
        if (name == table[i].name)
            return static_cast<Picture> (i);
    return Picture::count;
}
} // namespace ui::pictures
