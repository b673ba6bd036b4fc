#pragma once

#include <array>
#include <cstddef>
#include <string_view>

// The list of every embedded picture: its name, its size in pixels and the number of equal frames
// stacked top to bottom. The picture generator (tools/picgen) draws exactly these, in this order,
// and the ui library and its tests read them back by the same index. Plain C++, no JUCE, so the
// generator and the tests share it unchanged.
namespace ui::pictures
{
struct PictureSpec
{
    const char* name;
    int width;
    int height;
    int frames;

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

constexpr int numMicrophoneTypes = 7;
constexpr int numMicrophonePictures = 2 * numMicrophoneTypes * 2;
constexpr int numPictures = static_cast<int> (Picture::count);
constexpr int microphoneFrames = 33;

constexpr int index (Picture p) noexcept { return static_cast<int> (p); }

/** The microphone picture of a side, a microphone (1..7, the place in the microphone list) and
    an angle; micType outside 1..7 gives Picture::count (no picture). */
/** Whether the picture is embedded frame by frame (a frame pack, see PictureBlob.h): the
    microphone strips, 8.5 MB each decoded, of which an editor shows one frame at a time. */
constexpr bool isStoredFrameByFrame (Picture p) noexcept
{
    return index (p) >= index (Picture::firstMicrophone) && index (p) <= index (Picture::lastMicrophone);
}

constexpr Picture microphonePicture (bool sideA, int micType, bool angled) noexcept
{
    if (micType < 1 || micType > numMicrophoneTypes)
        return Picture::count;
    const int offset = ((sideA ? 0 : 1) * numMicrophoneTypes + (micType - 1)) * 2 + (angled ? 1 : 0);
    return static_cast<Picture> (index (Picture::firstMicrophone) + offset);
}

/** Button caption by caption kind: 3 or 4 CANCEL, 5 SAVE, 7 IMPORT, 8 NEW FOLDER, 9 DOWNLOAD,
    10 OVERWRITE, any other OK. */
constexpr Picture captionPicture (int kind) noexcept
{
    switch (kind)
    {
        case 3:
        case 4: return Picture::captionCancel;
        case 5: return Picture::captionSave;
        case 7: return Picture::captionImport;
        case 8: return Picture::captionNewFolder;
        case 9: return Picture::captionDownload;
        case 10: return Picture::captionOverwrite;
        default: return Picture::captionOk;
    }
}

/** Alert icon by icon kind: 3 smiling face, 4 sad face, any other the warning sign. */
constexpr Picture iconPicture (int kind) noexcept
{
    return kind == 3 ? Picture::iconSmile : kind == 4 ? Picture::iconSad
                                                      : Picture::iconWarning;
}

/** File-browser title by title kind: 1 SAVE AS, 2 LOAD, 3 IMPORT, any other none (Picture::count). */
constexpr Picture titlePicture (int kind) noexcept
{
    return kind == 1 ? Picture::titleSaveAs : kind == 2 ? Picture::titleLoad
                                          : kind == 3   ? Picture::titleImport
                                                        : Picture::count;
}

/** The manifest, in Picture order. */
const std::array<PictureSpec, numPictures>& manifest() noexcept;

/** The manifest entry of a picture; the picture must not be Picture::count. */
const PictureSpec& spec (Picture p) noexcept;

/** The picture of that name, or Picture::count. */
Picture findPicture (std::string_view name) noexcept;
} // namespace ui::pictures
