/*
 * Parses a WAV stream and converts its samples to doubles. Both validate and load first drop the
 * old content, then let readHeader walk the chunks into a local header that is kept only if every
 * check passes. load goes on to readSamples, which relies on that header and passes pieces of the
 * data to decode. The stream must be seekable, since chunks are read by absolute position.
 */
#include "dsp/io/WavFileReader.h"

#include "dsp/io/RegularFile.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

namespace dsp
{
namespace
{
    constexpr int riffHeaderBytes = 12;
    constexpr int chunkHeaderBytes = 8;
    constexpr int minFormatBytes = 16;
    // cbSize (2), valid bits (2), channel mask (4) and the 16-byte sub-format GUID follow the
    // 16 common bytes of an EXTENSIBLE format chunk.
    constexpr int extensibleFormatBytes = 40;
    constexpr int formatPcm = 1;
    constexpr int formatFloat = 3;
    constexpr int formatExtensible = 0xFFFE;

    // The sub-format GUIDs of EXTENSIBLE files are the format tag in the first two bytes followed
    // by this fixed tail (KSDATAFORMAT_SUBTYPE_PCM / _IEEE_FLOAT share it).
    constexpr std::array<std::uint8_t, 14> subFormatTail { 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                                           0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71 };

    constexpr int readChunkBytes = 1 << 16;

    // Building values byte by byte gives the same result on any host byte order and needs no
    // alignment.
    std::uint16_t le16 (const std::uint8_t* p) noexcept { return (std::uint16_t) (p[0] | (p[1] << 8)); }
    std::uint32_t le32 (const std::uint8_t* p) noexcept
    {
        return (std::uint32_t) p[0] | ((std::uint32_t) p[1] << 8) | ((std::uint32_t) p[2] << 16) | ((std::uint32_t) p[3] << 24);
    }

    // A short read counts as failure, so callers never parse a partly filled buffer.
    bool readExactly (juce::InputStream& stream, std::int64_t position, void* dest, int numBytes)
    {
        return stream.setPosition (position) && stream.read (dest, numBytes) == numBytes;
    }

    bool tagIs (const std::uint8_t* p, const char* tag) noexcept { return std::memcmp (p, tag, 4) == 0; }

    // Integer PCM to [-1, 1]: positive values over 2^(b-1) - 1, the rest times 2^-(b-1), so that
    // both full-scale extremes give exactly +-1 and zero stays zero.
    double fromInt16 (std::int32_t s) noexcept { return s > 0 ? s / 32767.0 : s * (1.0 / 32768.0); }
    // The two divisors make the halves differ slightly: 4194304 gives about 0.50000006, while
    // -4194304 gives exactly -0.5.
    double fromInt24 (std::int32_t s) noexcept { return s > 0 ? s / 8388607.0 : s * (1.0 / 8388608.0); }
    double fromInt32 (std::int32_t s) noexcept { return s > 0 ? s / 2147483647.0 : s * (1.0 / 2147483648.0); }

    // Decodes count samples; false when a float sample is not finite.
    bool decode (const std::uint8_t* in, int count, int bits, int formatTag, double* out) noexcept
    {
        switch (bits)
        {
            case 16:
                for (int i = 0; i < count; ++i, in += 2)
                    out[i] = fromInt16 ((std::int16_t) le16 (in));
                return true;
            case 24:
                for (int i = 0; i < count; ++i, in += 3)
                {
                    // Sign-extend the 24-bit value from its top byte.
                    const auto raw = (std::uint32_t) in[0] | ((std::uint32_t) in[1] << 8) | ((std::uint32_t) in[2] << 16);
                    // Flipping the sign bit and subtracting its weight maps 0xFFFFFF to 0x7FFFFF -
                    // 0x800000 = -1, and 0x7FFFFF to 0xFFFFFF - 0x800000 = 8388607.
                    const auto s = (std::int32_t) (raw ^ 0x800000u) - 0x800000;
                    out[i] = fromInt24 (s);
                }
                return true;
            case 32:
                if (formatTag == formatFloat)
                {
                    for (int i = 0; i < count; ++i, in += 4)
                    {
                        const std::uint32_t bitsOfValue = le32 (in);
                        float f;
                        // Copying the bytes reinterprets the bits as a float without breaking the
                        // aliasing rules.
                        std::memcpy (&f, &bitsOfValue, sizeof f);
                        // One NaN or infinity makes the whole load fail, so no such value reaches
                        // the accessors.
                        if (! std::isfinite (f))
                            return false;
                        out[i] = (double) f;
                    }
                }
                else
                {
                    for (int i = 0; i < count; ++i, in += 4)
                        out[i] = fromInt32 ((std::int32_t) le32 (in));
                }
                return true;
            default:
                return false;
        }
    }
} // namespace

juce::File WavFileReader::fileForPath (const char* utf8Path)
{
    const auto path = juce::String::fromUTF8 (utf8Path != nullptr ? utf8Path : "");
    // A null or empty path becomes an empty File, which RegularFileInputStream refuses to open.
    if (path.isEmpty())
        return {};
    if (juce::File::isAbsolutePath (path))
        return juce::File (path);
    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

bool WavFileReader::validate (const char* utf8Path) { return validate (fileForPath (utf8Path)); }

bool WavFileReader::load (const char* utf8Path, int maxFrames) { return load (fileForPath (utf8Path), maxFrames); }

bool WavFileReader::validate (const juce::File& file)
{
    // Runs before the open, so a file that cannot be opened also leaves the reader empty.
    freeData();
    RegularFileInputStream stream (file);
    return stream.openedOk() && validate (stream);
}

bool WavFileReader::load (const juce::File& file, int maxFrames)
{
    freeData();
    RegularFileInputStream stream (file);
    return stream.openedOk() && load (stream, maxFrames);
}

bool WavFileReader::validate (juce::InputStream& stream)
{
    freeData();
    Header found;
    if (! readHeader (stream, found))
        return false;
    // Assigned only after success; a failed validate leaves the zeroed header from freeData.
    header = found;
    return true;
}

bool WavFileReader::load (juce::InputStream& stream, int maxFrames)
{
    freeData();
    Header found;
    if (maxFrames <= 0 || ! readHeader (stream, found))
        return false;
    // readSamples takes its offsets and sizes from the member, so this must come first.
    header = found;
    if (! readSamples (stream, maxFrames))
    {
        freeData();
        return false;
    }
    // Set last, because the accessors treat the samples as present once it is true.
    loaded = true;
    return true;
}

void WavFileReader::freeData()
{
    loaded = false;
    header = Header();
    // Swapping with a temporary gives the memory back; clear() would keep the capacity.
    std::vector<double>().swap (samples);
}

double WavFileReader::getSample (int index) const noexcept
{
    // The index counts samples, not frames: in a stereo file the right sample of frame 10 is at
    // 21. The cast to int is exact because readSamples limits the total.
    if (! loaded || index < 0 || index >= (int) samples.size())
        return 0.0;
    return samples[(size_t) index];
}

bool WavFileReader::readHeader (juce::InputStream& stream, Header& found)
{
    const std::int64_t fileSize = stream.getTotalLength();
    if (fileSize < riffHeaderBytes)
        return false;

    std::uint8_t riff[riffHeaderBytes];
    if (! readExactly (stream, 0, riff, riffHeaderBytes) || ! tagIs (riff, "RIFF") || ! tagIs (riff + 8, "WAVE"))
        return false;

    // Walk the chunks. The RIFF size field is not trusted (writers often leave it wrong); the real
    // stream length bounds the walk. The first "fmt " and the first "data" chunk count.
    bool haveFormat = false, haveData = false;
    std::uint8_t format[extensibleFormatBytes] {};
    std::uint32_t formatBytes = 0;
    std::int64_t dataOffset = 0, dataBytes = 0;

    std::int64_t position = riffHeaderBytes;
    // Stops as soon as both chunks are found. Each turn advances by at least the 8 header bytes,
    // so even zero-sized chunks cannot make it loop for ever.
    while (position + chunkHeaderBytes <= fileSize && ! (haveFormat && haveData))
    {
        std::uint8_t chunk[chunkHeaderBytes];
        if (! readExactly (stream, position, chunk, chunkHeaderBytes))
            return false;
        // Widened to 64 bits so that body + size cannot wrap, even for a declared size of
        // 0xFFFFFFFF.
        const std::int64_t size = le32 (chunk + 4);
        const std::int64_t body = position + chunkHeaderBytes;

        if (! haveFormat && tagIs (chunk, "fmt "))
        {
            // A truncated format chunk is an error, unlike a truncated data chunk, which is
            // shortened below.
            if (size < minFormatBytes || body + size > fileSize)
                return false;
            formatBytes = (std::uint32_t) std::min<std::int64_t> (size, extensibleFormatBytes);
            if (! readExactly (stream, body, format, (int) formatBytes))
                return false;
            haveFormat = true;
        }
        else if (! haveData && tagIs (chunk, "data"))
        {
            dataOffset = body;
            // If the chunk declares 1000 bytes but 500 remain, 500 are used.
            dataBytes = std::min (size, fileSize - body);
            haveData = true;
        }
        // Skips the pad byte after an odd size: a 5-byte chunk advances by 8 + 5 + 1 = 14. The
        // declared size is used here, so an oversized data chunk ends the walk, and a format chunk
        // must then have come before it.
        position = body + size + (size & 1);
    }
    if (! haveFormat || ! haveData)
        return false;

    int formatTag = le16 (format);
    const int numChannels = le16 (format + 2);
    const std::uint32_t sampleRate = le32 (format + 4);
    const int blockAlign = le16 (format + 12);
    const int bitsPerSample = le16 (format + 14);

    if (formatTag == formatExtensible)
    {
        // The extension size at offset 16 must be at least 40 - 18 = 22, covering valid bits,
        // channel mask and GUID. Checking both lengths first ensures that the bytes read below
        // came from the file.
        if (formatBytes < (std::uint32_t) extensibleFormatBytes || le16 (format + 16) < extensibleFormatBytes - 18)
            return false;
        if (std::memcmp (format + 26, subFormatTail.data(), subFormatTail.size()) != 0)
            return false;
        // The GUID starts at offset 24; its first two bytes replace the tag, so the later checks
        // and decode treat the file like a plain one.
        formatTag = le16 (format + 24);
    }
    if (formatTag != formatPcm && formatTag != formatFloat)
        return false;
    if (bitsPerSample != 16 && bitsPerSample != 24 && bitsPerSample != 32)
        return false;
    // getNumChannels returns a 16-bit signed value, so a larger count would not fit.
    if (numChannels < 1 || numChannels > std::numeric_limits<std::int16_t>::max())
        return false;
    // Frames must be tightly packed, for example 2 * 3 = 6 bytes for 24-bit stereo, because decode
    // steps from sample to sample without gaps. It also rules out a zero divisor below.
    if (blockAlign != numChannels * (bitsPerSample / 8))
        return false;
    if (sampleRate < (std::uint32_t) minSampleRate || sampleRate > (std::uint32_t) maxSampleRate)
        return false;

    // Rounds down to complete frames: 1003 bytes at 4 bytes per frame give 250, and the last 3
    // bytes are ignored.
    const std::int64_t numFrames = dataBytes / blockAlign;
    if (numFrames <= 0)
        return false;

    found.formatTag = formatTag;
    found.numChannels = numChannels;
    found.sampleRate = sampleRate;
    found.blockAlign = blockAlign;
    found.bitsPerSample = bitsPerSample;
    found.dataOffset = dataOffset;
    found.numFrames = numFrames;
    return true;
}

bool WavFileReader::readSamples (juce::InputStream& stream, int maxFrames)
{
    const std::int64_t frames = std::min<std::int64_t> (header.numFrames, maxFrames);
    const std::int64_t total = frames * header.numChannels;
    // The accessors count and index samples with int, so a larger total is refused before anything
    // is allocated.
    if (total > std::numeric_limits<int>::max())
        return false;

    try
    {
        // The size comes from the file, so running out of memory is reported as a failed load
        // instead of an exception.
        samples.assign ((size_t) total, 0.0);
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }

    if (! stream.setPosition (header.dataOffset))
        return false;

    // Read whole frames in pieces of about 64 KiB, so a large file never needs a second copy of
    // its bytes in memory.
    const int framesPerRead = std::max (1, readChunkBytes / header.blockAlign);
    // For 24-bit stereo this holds 65536 / 6 = 10922 frames, or 65532 bytes, so no frame is split
    // between two reads.
    std::vector<std::uint8_t> bytes ((size_t) framesPerRead * (size_t) header.blockAlign);
    const int bytesPerSample = header.bitsPerSample / 8;

    std::int64_t done = 0;
    while (done < frames)
    {
        const int count = (int) std::min<std::int64_t> (framesPerRead, frames - done);
        const int numBytes = count * header.blockAlign;
        // The frame count was already cut to the stream's length, so a short read is a real
        // failure; load then releases the samples decoded so far.
        if (stream.read (bytes.data(), numBytes) != numBytes)
            return false;
        const int numValues = numBytes / bytesPerSample;
        // The output offset is in samples: after 10922 stereo frames the next piece starts at
        // 21844.
        if (! decode (bytes.data(), numValues, header.bitsPerSample, header.formatTag,
                      samples.data() + done * header.numChannels))
            return false;
        done += count;
    }
    return true;
}
} // namespace dsp
