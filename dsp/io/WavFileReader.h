#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace dsp
{
/** Reads a RIFF/WAVE file into memory as double-precision samples, interleaved as in the file, or
    only checks that a file is one it can read. Accepted: integer PCM of 16, 24 or 32 bits and
    32-bit IEEE float (format tags 1 and 3, or WAVE_FORMAT_EXTENSIBLE with one of those two
    sub-formats), any number of channels, sample rates from 1 kHz to 1 MHz.

    The file is walked chunk by chunk (id, 32-bit size, pad byte after an odd size), every chunk
    bounded by the real length of the stream, so a "LIST" chunk whose text contains "data" is
    never taken for audio, chunks may come in any order, and a declared size larger than the file
    reads only the complete frames that are present. All sizes are computed in 64 bits. Integer
    samples map to [-1, 1]: s > 0 gives s / (2^(b-1) - 1), s <= 0 gives s * 2^-(b-1), so full
    scale positive and negative are both exactly 1.

    Thread use: one thread at a time per reader; readers share nothing. Never on the audio thread
    (it reads files and allocates). */
class WavFileReader
{
public:
    static constexpr int minSampleRate = 1000;
    static constexpr int maxSampleRate = 1000000;
    static constexpr int noFrameLimit = std::numeric_limits<int>::max();

    WavFileReader() = default;

    /** Checks the header of a file without reading its samples. Releases the samples of an
        earlier `load` first, so the reader is left not loaded. Paths are UTF-8. */
    bool validate (const char* utf8Path);
    bool validate (const juce::File& file);
    bool validate (juce::InputStream& stream);

    /** Reads at most maxFrames frames (the first ones) of the file. True: the accessors describe
        the samples read. False: not loaded, nothing held. */
    bool load (const char* utf8Path, int maxFrames = noFrameLimit);
    bool load (const juce::File& file, int maxFrames = noFrameLimit);
    bool load (juce::InputStream& stream, int maxFrames = noFrameLimit);

    /** Releases the samples; the reader is then not loaded. */
    void freeData();

    /** The sample at index (frames x channels, interleaved) when loaded and in range; else 0. */
    double getSample (int index) const noexcept;
    const double* getData() const noexcept { return loaded ? samples.data() : nullptr; }
    bool isLoaded() const noexcept { return loaded; }

    /** Samples of all channels together when loaded, else 0. */
    int getNumSamples() const noexcept { return loaded ? (int) samples.size() : 0; }

    /** Channels of the format chunk when loaded, else 1. */
    std::int16_t getNumChannels() const noexcept { return loaded ? (std::int16_t) header.numChannels : (std::int16_t) 1; }

    /** The file's sample rate when loaded, else 0. */
    int getSampleRate() const noexcept { return loaded ? (int) header.sampleRate : 0; }

    /** The header of the last successful `validate` or `load` (0 before any): lets a caller size
        a `load` (how many frames it needs at the file's rate) from one `validate`. */
    int getHeaderSampleRate() const noexcept { return (int) header.sampleRate; }
    int getHeaderNumChannels() const noexcept { return header.numChannels; }
    std::int64_t getHeaderNumFrames() const noexcept { return header.numFrames; }

    /** Makes a juce::File from a UTF-8 path; a relative path is taken from the working folder. */
    static juce::File fileForPath (const char* utf8Path);

private:
    struct Header
    {
        int formatTag = 0; // 1 integer PCM, 3 IEEE float (the sub-format for EXTENSIBLE files)
        int numChannels = 0;
        std::uint32_t sampleRate = 0;
        int blockAlign = 0;
        int bitsPerSample = 0;
        std::int64_t dataOffset = 0;
        std::int64_t numFrames = 0; // complete frames present in the stream
    };

    /** Steps up to the header checks; fills `found`. */
    static bool readHeader (juce::InputStream& stream, Header& found);
    bool readSamples (juce::InputStream& stream, int maxFrames);

    Header header;
    std::vector<double> samples;
    bool loaded = false;
};
} // namespace dsp
