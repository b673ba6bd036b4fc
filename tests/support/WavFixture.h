#pragma once

#include <juce_core/juce_core.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace test_support
{
/** Builds RIFF/WAVE files byte by byte in memory, so tests can write canonical files as well as
    every kind of damaged or unusual one (chunks in odd orders, wrong sizes, cut-off data). */
class WavBuilder
{
public:
    static constexpr std::uint16_t pcm = 1;
    static constexpr std::uint16_t ieeeFloat = 3;
    static constexpr std::uint16_t extensible = 0xFFFE;

    /** Appends a chunk with its header; an odd-sized body gets its pad byte. declaredSize < 0
        writes the real size. */
    WavBuilder& chunk (const char* id, const std::vector<std::uint8_t>& body, std::int64_t declaredSize = -1)
    {
        append (id, 4);
        put32 ((std::uint32_t) (declaredSize < 0 ? (std::int64_t) body.size() : declaredSize));
        bytes.insert (bytes.end(), body.begin(), body.end());
        if (body.size() % 2 == 1 && padOddChunks)
            bytes.push_back (0);
        return *this;
    }

    /** A 16-byte format chunk body (or longer with `extra`). blockAlign < 0 computes it. */
    static std::vector<std::uint8_t> formatBody (std::uint16_t tag, std::uint16_t channels, std::uint32_t rate,
                                                 std::uint16_t bits, int blockAlign = -1)
    {
        const std::uint16_t align = (std::uint16_t) (blockAlign < 0 ? channels * (bits / 8) : blockAlign);
        std::vector<std::uint8_t> b;
        le16 (b, tag);
        le16 (b, channels);
        le32 (b, rate);
        le32 (b, rate * align);
        le16 (b, align);
        le16 (b, bits);
        return b;
    }

    /** A 40-byte WAVE_FORMAT_EXTENSIBLE body whose sub-format is subTag (1 PCM, 3 float). */
    static std::vector<std::uint8_t> extensibleBody (std::uint16_t subTag, std::uint16_t channels, std::uint32_t rate,
                                                     std::uint16_t bits)
    {
        auto b = formatBody (extensible, channels, rate, bits);
        le16 (b, 22);   // cbSize
        le16 (b, bits); // valid bits
        le32 (b, channels == 2 ? 3u : 4u);
        le16 (b, subTag);
        const std::uint8_t tail[] = { 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71 };
        b.insert (b.end(), std::begin (tail), std::end (tail));
        return b;
    }

    WavBuilder& format (std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits)
    {
        return chunk ("fmt ", formatBody (tag, channels, rate, bits));
    }

    WavBuilder& data (const std::vector<std::uint8_t>& body, std::int64_t declaredSize = -1)
    {
        return chunk ("data", body, declaredSize);
    }

    /** The finished file; the RIFF size counts everything after its own field. */
    std::vector<std::uint8_t> build() const
    {
        std::vector<std::uint8_t> out;
        out.reserve (12 + bytes.size());
        out.insert (out.end(), { 'R', 'I', 'F', 'F' });
        le32 (out, (std::uint32_t) (bytes.size() + 4));
        out.insert (out.end(), { 'W', 'A', 'V', 'E' });
        out.insert (out.end(), bytes.begin(), bytes.end());
        return out;
    }

    bool padOddChunks = true;

    static void le16 (std::vector<std::uint8_t>& b, std::uint16_t v)
    {
        b.push_back ((std::uint8_t) (v & 0xFF));
        b.push_back ((std::uint8_t) (v >> 8));
    }
    static void le24 (std::vector<std::uint8_t>& b, std::uint32_t v)
    {
        for (int i = 0; i < 3; ++i)
            b.push_back ((std::uint8_t) ((v >> (8 * i)) & 0xFF));
    }
    static void le32 (std::vector<std::uint8_t>& b, std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            b.push_back ((std::uint8_t) ((v >> (8 * i)) & 0xFF));
    }

private:
    void append (const char* s, size_t n) { bytes.insert (bytes.end(), s, s + n); }
    void put32 (std::uint32_t v) { le32 (bytes, v); }

    std::vector<std::uint8_t> bytes;
};

/** Sample bodies from integer or float values, little-endian. */
inline std::vector<std::uint8_t> pcm16Bytes (const std::vector<int>& values)
{
    std::vector<std::uint8_t> b;
    for (int v : values)
        WavBuilder::le16 (b, (std::uint16_t) (std::int16_t) v);
    return b;
}

inline std::vector<std::uint8_t> pcm24Bytes (const std::vector<int>& values)
{
    std::vector<std::uint8_t> b;
    for (int v : values)
        WavBuilder::le24 (b, (std::uint32_t) v & 0xFFFFFFu);
    return b;
}

inline std::vector<std::uint8_t> pcm32Bytes (const std::vector<std::int32_t>& values)
{
    std::vector<std::uint8_t> b;
    for (auto v : values)
        WavBuilder::le32 (b, (std::uint32_t) v);
    return b;
}

inline std::vector<std::uint8_t> float32Bytes (const std::vector<float>& values)
{
    std::vector<std::uint8_t> b;
    for (float v : values)
    {
        std::uint32_t u;
        std::memcpy (&u, &v, sizeof u);
        WavBuilder::le32 (b, u);
    }
    return b;
}

/** A canonical 32-bit float file of interleaved samples. */
inline std::vector<std::uint8_t> makeFloatWav (const std::vector<float>& interleaved, int channels, std::uint32_t rate)
{
    return WavBuilder().format (WavBuilder::ieeeFloat, (std::uint16_t) channels, rate, 32).data (float32Bytes (interleaved)).build();
}

/** Writes the bytes to a file. */
inline bool writeFile (const juce::File& file, const std::vector<std::uint8_t>& bytes)
{
    return file.replaceWithData (bytes.data(), bytes.size());
}
} // namespace test_support
