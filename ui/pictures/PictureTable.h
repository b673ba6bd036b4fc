#pragma once

#include <array>
#include <cstddef>

// The one table of every embedded picture: its name, its size in pixels, the number of equal
// frames stacked top to bottom and how it is stored. The picture generator (tools/picgen) draws
// exactly these, in this order; the manifest, the editor's widgets and the ui library read them
// back by the same index. Plain C++, no JUCE, so the generator shares it unchanged.
namespace ui::pictures
{
/** How a picture is stored and handed to its widget. */
enum class PictureKind
{
    single,      // one frame
    strip,       // equal frames stacked top to bottom, decoded as a whole
    frameByFrame // a strip embedded frame by frame (a frame pack, see PictureBlob.h): the
                 // microphone strips, 8.5 MB each decoded, of which an editor shows one frame at a time
};

struct PictureSpec
{
    const char* name;
    int width;
    int height;
    int frames;
    PictureKind kind;

    constexpr int frameHeight() const noexcept { return height / frames; }
};

/** Every picture, by its place in the manifest. The microphone pictures and the caption, icon and
    title pictures form contiguous blocks; their helpers below pick one by kind. */
enum class Picture : int
{
    background,
    topBar,
    bottomBar,
    smallKnob,
    tinyKnob,
    inputMeter,
    optionButton,
    leftArrow,
    rightArrow,
    abButton, // "A/B": frame 0 side A, frame 1 side B
    copyAToB, // the copy button while side A is active
    copyBToA,
    smallSwitch,
    cabinetPanelButton, // shows and hides the cabinet panel
    bypassButton,
    ampOnSwitch, // amplifier on switch
    ampTypeSwitch,
    ampChannelSwitch,
    gainKnob, // gain, low, mid, high, master: five pictures of 101 frames
    lowKnob,
    midKnob,
    highKnob,
    masterKnob,
    biasKnob, // bias and sag: 20 x 20 frames, 101 of them
    sagKnob,
    cabinetPanelPicture, // the small picture in the middle of the cabinet panel
    stereoSwitch,        // stereo cabinet switch
    cabinetOnButton,
    menuBar, // behind the cabinet and microphone menus of both sides
    phaseButton,
    angledAButton,
    angledBButton,
    mixBar,        // track of the A/B mix slider
    sliderHandle,  // handle of the mix, volume and pan sliders
    volumePanBarA, // tracks of side A: volume left, pan right; side B mirrored
    volumePanBarB,
    irAutoResampleButton,
    irLoadButton,
    irUnloadButton,
    irPreviousButton,
    irNextButton,
    limiterButton,
    clipLed,         // output clip indicator
    firstMicrophone, // 28 pictures: side A then B, microphone 1..7, each straight then angled
    lastMicrophone = firstMicrophone + 27,
    captionOk,
    captionCancel,
    captionSave,
    captionImport,
    captionNewFolder,
    captionDownload,
    captionOverwrite,
    iconWarning,
    iconSmile,
    iconSad,
    titleSaveAs,
    titleLoad,
    titleImport,
    dialogPanel,     // 486 x 200: the alert, the new-folder prompt and the overwrite question
    browserPanel,    // 640 x 480: the file browsers
    aboutPanel,      // 460 x 381: the about screen
    applicationIcon, // 300 x 300, also reached through the resource table
    count
};

constexpr int numPictures = static_cast<int> (Picture::count);
constexpr int microphoneFrames = 33;

constexpr int index (Picture p) noexcept { return static_cast<int> (p); }

namespace detail
{
    // Frames are stacked top to bottom: a 51-frame 26-pixel knob is 26 x 1326.
    constexpr int micWidth = 325;
    constexpr int micHeight = 6501;
    using K = PictureKind;
} // namespace detail

/** Every picture, in Picture order. */
// clang-format off
inline constexpr std::array<PictureSpec, numPictures> pictureTable { {
        { "background", 650, 650, 1, detail::K::single },
        { "topBar", 650, 30, 1, detail::K::single },
        { "bottomBar", 650, 30, 1, detail::K::single },
        { "smallKnob", 26, 1326, 51, detail::K::strip },
        { "tinyKnob", 15, 765, 51, detail::K::strip },
        { "inputMeter", 46, 160, 10, detail::K::strip },
        { "optionButton", 29, 36, 2, detail::K::strip },
        { "leftArrow", 14, 32, 2, detail::K::strip },
        { "rightArrow", 14, 32, 2, detail::K::strip },
        { "abButton", 47, 40, 2, detail::K::strip },
        { "copyAToB", 47, 40, 2, detail::K::strip },
        { "copyBToA", 47, 40, 2, detail::K::strip },
        { "smallSwitch", 32, 24, 2, detail::K::strip },
        { "cabinetPanelButton", 29, 38, 2, detail::K::strip },
        { "bypassButton", 21, 42, 2, detail::K::strip },
        { "ampOnSwitch", 44, 98, 2, detail::K::strip },
        { "ampTypeSwitch", 39, 147, 3, detail::K::strip },
        { "ampChannelSwitch", 39, 98, 2, detail::K::strip },
        { "gainKnob", 40, 4040, 101, detail::K::strip },
        { "lowKnob", 40, 4040, 101, detail::K::strip },
        { "midKnob", 40, 4040, 101, detail::K::strip },
        { "highKnob", 40, 4040, 101, detail::K::strip },
        { "masterKnob", 40, 4040, 101, detail::K::strip },
        { "biasKnob", 20, 2020, 101, detail::K::strip },
        { "sagKnob", 20, 2020, 101, detail::K::strip },
        { "cabinetPanelPicture", 28, 35, 1, detail::K::single },
        { "stereoSwitch", 24, 40, 2, detail::K::strip },
        { "cabinetOnButton", 20, 40, 2, detail::K::strip },
        { "menuBar", 240, 21, 1, detail::K::single },
        { "phaseButton", 20, 40, 2, detail::K::strip },
        { "angledAButton", 20, 40, 2, detail::K::strip },
        { "angledBButton", 20, 40, 2, detail::K::strip },
        { "mixBar", 292, 21, 1, detail::K::single },
        { "sliderHandle", 10, 8, 1, detail::K::single },
        { "volumePanBarA", 240, 21, 1, detail::K::single },
        { "volumePanBarB", 240, 21, 1, detail::K::single },
        { "irAutoResampleButton", 27, 36, 2, detail::K::strip },
        { "irLoadButton", 20, 40, 2, detail::K::strip },
        { "irUnloadButton", 20, 40, 2, detail::K::strip },
        { "irPreviousButton", 14, 40, 2, detail::K::strip },
        { "irNextButton", 14, 40, 2, detail::K::strip },
        { "limiterButton", 27, 36, 2, detail::K::strip },
        { "clipLed", 13, 26, 2, detail::K::strip },
        { "microphoneA1", detail::micWidth, detail::micHeight, microphoneFrames, detail::K::frameByFrame },
        { "microphoneA1Angled", detail::micWidth, detail::micHeight, microphoneFrames, detail::K::frameByFrame },
        { "microphoneA2", detail::micWidth, detail::micHeight, microphoneFrames, detail::K::frameByFrame },
        { "microphoneA2Angled", detail::micWidth, detail::micHeight, microphoneFrames, detail::K::frameByFrame },
        { "microphoneA3", detail::micWidth, detail::micHeight, microphoneFrames, detail::K::frameByFrame },
        { "microphoneA3Angled", detail::micWidth, detail::micHeight, microphoneFrames, detail::K::frameByFrame },
        { "microphoneA4", detail::micWidth, detail::micHeight, microphoneFrames, detail::K::frameByFrame },
        { "microphoneA4Angled", detail::micWidth, detail::micHeight, microphoneFrames, detail::K::frameByFrame },
        { "microphoneA5", detail::micWidth, detail::micHeight, microphoneFrames, detail::K::frameByFrame },
        { "microphoneA5Angled", detail::micWidth, detail::micHeight, microphoneFrames, detail::K::frameByFrame },
        { "microphoneA6", detail::micWidth, detail::micHeight, microphoneFrames, detail::K::frameByFrame },
        { "microphoneA6Angled", detail::micWidth, detail::micHeight, microphoneFrames, detail::K::frameByFrame },
        { "microphoneA7", detail::micWidth, detail::micHeight, microphoneFrames, detail::K::frameByFrame },
        { "microphoneA7Angled", detail::micWidth, detail::micHeight, microphoneFrames, detail::K::frameByFrame },
        { "microphoneB1", detail::micWidth, detail::micHeight, microphoneFrames, detail::K::frameByFrame },
        { "microphoneB1Angled", detail::micWidth, detail::micHeight, microphoneFrames, detail::K::frameByFrame },
        { "microphoneB2", detail::micWidth, detail::micHeight, microphoneFrames, detail::K::frameByFrame },
        { "microphoneB2Angled", detail::micWidth, detail::micHeight, microphoneFrames, detail::K::frameByFrame },
        { "microphoneB3", detail::micWidth, detail::micHeight, microphoneFrames, detail::K::frameByFrame },
        { "microphoneB3Angled", detail::micWidth, detail::micHeight, microphoneFrames, detail::K::frameByFrame },
        { "microphoneB4", detail::micWidth, detail::micHeight, microphoneFrames, detail::K::frameByFrame },
        { "microphoneB4Angled", detail::micWidth, detail::micHeight, microphoneFrames, detail::K::frameByFrame },
        { "microphoneB5", detail::micWidth, detail::micHeight, microphoneFrames, detail::K::frameByFrame },
        { "microphoneB5Angled", detail::micWidth, detail::micHeight, microphoneFrames, detail::K::frameByFrame },
        { "microphoneB6", detail::micWidth, detail::micHeight, microphoneFrames, detail::K::frameByFrame },
        { "microphoneB6Angled", detail::micWidth, detail::micHeight, microphoneFrames, detail::K::frameByFrame },
        { "microphoneB7", detail::micWidth, detail::micHeight, microphoneFrames, detail::K::frameByFrame },
        { "microphoneB7Angled", detail::micWidth, detail::micHeight, microphoneFrames, detail::K::frameByFrame },
        { "captionOk", 108, 60, 2, detail::K::strip },
        { "captionCancel", 108, 60, 2, detail::K::strip },
        { "captionSave", 108, 60, 2, detail::K::strip },
        { "captionImport", 108, 60, 2, detail::K::strip },
        { "captionNewFolder", 108, 60, 2, detail::K::strip },
        { "captionDownload", 108, 60, 2, detail::K::strip },
        { "captionOverwrite", 108, 60, 2, detail::K::strip },
        { "iconWarning", 50, 50, 1, detail::K::single },
        { "iconSmile", 50, 50, 1, detail::K::single },
        { "iconSad", 50, 50, 1, detail::K::single },
        { "titleSaveAs", 100, 20, 1, detail::K::single },
        { "titleLoad", 100, 20, 1, detail::K::single },
        { "titleImport", 100, 20, 1, detail::K::single },
        { "dialogPanel", 486, 200, 1, detail::K::single },
        { "browserPanel", 640, 480, 1, detail::K::single },
        { "aboutPanel", 460, 381, 1, detail::K::single },
        { "BrumvaleVistrelIcon", 300, 300, 1, detail::K::single },
} };
// clang-format on

static_assert (pictureTable[index (Picture::clipLed)].width == 13, "table out of step with Picture");
static_assert (pictureTable[index (Picture::firstMicrophone)].height == detail::micHeight, "table out of step with Picture");
static_assert (pictureTable[index (Picture::lastMicrophone)].height == detail::micHeight, "table out of step with Picture");
static_assert (pictureTable[index (Picture::captionOk)].width == 108, "table out of step with Picture");
static_assert (pictureTable[index (Picture::applicationIcon)].width == 300, "table out of step with Picture");

/** The frames of a picture: the table's; 0 for Picture::count (no picture). */
constexpr int pictureFrames (Picture p) noexcept
{
    return p == Picture::count ? 0 : pictureTable[static_cast<std::size_t> (index (p))].frames;
}
} // namespace ui::pictures
