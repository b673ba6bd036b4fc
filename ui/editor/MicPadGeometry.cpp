/*
 * Looks up the layout of a microphone pad in a fixed table that holds two rows for each microphone
 * type. A call checks the type id, picks the row for type and angle, then copies the columns of
 * side A or B into the result. Nothing is stored between calls.
 */
#include "ui/editor/MicPadGeometry.h"

#include <array>

namespace ui
{
namespace
{
    struct GeometryRow
    {
        // The two sides of the editor differ in pad position, pad width and travel area, but share
        // one handle size.
        int padAX, padAWidth, padBX, padBWidth;
        int handleWidth, handleHeight;
        int areaAX, areaAWidth, areaAHeight;
        int areaBX, areaBWidth, areaBHeight;
    };

    // Rows by microphone type, straight then angled. The handle and travel area fit the drawn
    // microphone in its picture, so they change with the picture.
    constexpr std::array<GeometryRow, 2 * numMicrophoneTypes> rows { {
        { 0, 320, 330, 320, 100, 130, 0, 220, 100, 0, 220, 100 },
        { -110, 410, 350, 410, 190, 110, 0, 220, 100, 0, 220, 100 },
        { -16, 334, 332, 334, 130, 170, 0, 204, 90, 0, 204, 90 },
        { -170, 466, 354, 456, 260, 120, 0, 206, 90, 0, 206, 90 },
        { 0, 311, 339, 311, 100, 170, 15, 196, 90, 0, 196, 90 },
        { -160, 446, 364, 446, 250, 120, 0, 196, 90, 0, 196, 90 },
        { 0, 310, 340, 310, 130, 230, 0, 180, 100, 0, 180, 100 },
        { -22, 310, 362, 310, 130, 230, 0, 180, 100, 0, 180, 100 },
        { -12, 325, 337, 325, 130, 230, 0, 195, 100, 0, 195, 100 },
        { -32, 330, 352, 340, 130, 230, 0, 200, 100, 0, 200, 100 },
        { 0, 305, 345, 301, 80, 230, 25, 200, 100, 0, 200, 100 },
        { -10, 305, 355, 315, 80, 230, 25, 200, 100, 0, 200, 100 },
        { 0, 306, 344, 306, 105, 220, 5, 196, 100, 0, 196, 110 },
        { -15, 306, 359, 306, 105, 220, 5, 196, 100, 0, 196, 100 },
    } };
} // namespace

std::optional<MicPadGeometry> micPadGeometry (int micTypeId, bool angled, bool sideA) noexcept
{
    // Ids start at 1, so 0 is refused as well; this check keeps the index below inside the table.
    if (micTypeId < 1 || micTypeId > numMicrophoneTypes)
        return std::nullopt;
    // Type 3 angled gives 2 * (3 - 1) + 1 = 5, the sixth row, whose side A pad starts at -160.
    const auto& r = rows[(std::size_t) (2 * (micTypeId - 1) + (angled ? 1 : 0))];
    if (sideA)
        return MicPadGeometry { r.padAX, r.padAWidth, r.handleWidth, r.handleHeight, r.areaAX, r.areaAWidth, r.areaAHeight };
    return MicPadGeometry { r.padBX, r.padBWidth, r.handleWidth, r.handleHeight, r.areaBX, r.areaBWidth, r.areaBHeight };
}
} // namespace ui
