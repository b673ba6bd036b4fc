#pragma once

#include <array>
#include <cstddef>
#include <optional>

namespace ui
{
/** Where a microphone pad lies and how its handle moves, for one microphone type and angle. The
    wide angled pictures start left of the editor's edge on side A. */
struct MicPadGeometry
{
    int x, width;                     // in the editor; the pad's top is `padTop`, its height `padHeight`
    int handleWidth, handleHeight;    // the box that can be grabbed
    int areaX, areaWidth, areaHeight; // the travel area (its top is 0)
};

constexpr int padTop = 453;
constexpr int padHeight = 197;
constexpr int numMicrophoneTypes = 7;

namespace detail
{
    struct GeometryRow
    {
        int padAX, padAWidth, padBX, padBWidth;
        int handleWidth, handleHeight;
        int areaAX, areaAWidth, areaAHeight;
        int areaBX, areaBWidth, areaBHeight;
    };

    // Rows by microphone type, straight then angled. The handle and travel area fit the drawn
    // microphone in its picture, so they change with the picture.
    inline constexpr std::array<GeometryRow, 2 * numMicrophoneTypes> micPadRows { {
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
} // namespace detail

/** The geometry for microphone type id 1..7 (the item ID of the microphone box); nothing for an
    id outside that range. The picture generator draws each microphone in the handle box this
    gives, so the two cannot drift apart. */
constexpr std::optional<MicPadGeometry> micPadGeometry (int micTypeId, bool angled, bool sideA) noexcept
{
    if (micTypeId < 1 || micTypeId > numMicrophoneTypes)
        return std::nullopt;
    const auto& r = detail::micPadRows[(std::size_t) (2 * (micTypeId - 1) + (angled ? 1 : 0))];
    if (sideA)
        return MicPadGeometry { r.padAX, r.padAWidth, r.handleWidth, r.handleHeight, r.areaAX, r.areaAWidth, r.areaAHeight };
    return MicPadGeometry { r.padBX, r.padBWidth, r.handleWidth, r.handleHeight, r.areaBX, r.areaBWidth, r.areaBHeight };
}
} // namespace ui
