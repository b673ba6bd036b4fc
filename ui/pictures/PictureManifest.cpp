/*
 * Looks up entries of the constexpr picture table by index or by exact, case-sensitive name,
 * returning references that stay valid throughout.
 */
#include "ui/pictures/PictureManifest.h"

namespace ui::pictures
{
const std::array<PictureSpec, numPictures>& manifest() noexcept { return pictureTable; }

const PictureSpec& spec (Picture p) noexcept { return pictureTable[static_cast<std::size_t> (index (p))]; }

Picture findPicture (std::string_view name) noexcept
{
    // Row order matches the enum, so the position is the Picture: "topBar" at 1 gives
    // Picture::topBar.
    for (std::size_t i = 0; i < pictureTable.size(); ++i)
        if (name == pictureTable[i].name)
            return static_cast<Picture> (i);
    return Picture::count;
}
} // namespace ui::pictures
