#pragma once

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

/** The geometry for microphone type id 1..7 (the item ID of the microphone box); nothing for an
    id outside that range. */
std::optional<MicPadGeometry> micPadGeometry (int micTypeId, bool angled, bool sideA) noexcept;
} // namespace ui
