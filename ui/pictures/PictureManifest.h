#pragma once

#include "ui/pictures/PictureTable.h"

#include <array>
#include <cstddef>
#include <string_view>

// The picture table (PictureTable.h) looked up: by picture, by name, and the pictures of the
// microphones, captions, icons and titles by what they show. Plain C++, no JUCE.
namespace ui::pictures
{
constexpr int numMicrophoneTypes = 7;
constexpr int numMicrophonePictures = 2 * numMicrophoneTypes * 2;

/** Whether the picture is embedded frame by frame (`PictureKind::frameByFrame`). */
constexpr bool isStoredFrameByFrame (Picture p) noexcept
{
    return p != Picture::count && pictureTable[static_cast<std::size_t> (index (p))].kind == PictureKind::frameByFrame;
}

/** The microphone picture of a side, a microphone (1..7, the place in the microphone list) and
    an angle; micType outside 1..7 gives Picture::count (no picture). */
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
