#pragma once

#include <cstddef>
#include <cstdint>

// Layout of the embedded picture file that tools/picgen writes: the four bytes "BVPI", the
// picture count (uint32), then per picture its byte offset from the start of the file and its
// byte size (uint32 each, little-endian), then the PNG files one after the other.
//
// A picture stored frame by frame (the microphone strips, of which an editor shows one frame at a
// time) is a frame pack in place of its PNG: the four bytes "BVFP", the frame count (uint32),
// then per frame its offset from the start of the pack and its size (uint32 each), then one PNG
// per frame, top to bottom.
namespace ui::pictures::blob
{
constexpr char magic[4] = { 'B', 'V', 'P', 'I' };
constexpr std::size_t headerBytes = 8;
constexpr std::size_t entryBytes = 8;

constexpr char framePackMagic[4] = { 'B', 'V', 'F', 'P' };
constexpr std::size_t framePackHeaderBytes = 8;

inline std::uint32_t readU32 (const unsigned char* p) noexcept
{
    return (std::uint32_t) p[0] | ((std::uint32_t) p[1] << 8) | ((std::uint32_t) p[2] << 16) | ((std::uint32_t) p[3] << 24);
}
} // namespace ui::pictures::blob
