/*
 * Decodes WAV files built in memory and compares every sample with hand-computed values and, where
 * libsndfile accepts the file, with its result too. Builder functions produce the bytes,
 * parameterised tests run them through validate and load, and a matching table of malformed files
 * must be refused. Further tests cover frame limits, false sizes, random damage, the empty state
 * and paths on disk. Comparisons are exact, so a change to the scaling rule has to be made in the
 * expected values and in decodeWithSndfile as well.
 */
#include "dsp/io/WavFileReader.h"
#include "tests/support/RowName.h"
#include "tests/support/WavFixture.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace
{
using test_support::WavBuilder;
using Bytes = std::vector<std::uint8_t>;

// --- libsndfile as the independent decoder --------------------------------------------------

struct MemoryFile
{
    // Borrowed, so the byte vector must outlive the SNDFILE handle that reads through it.
    const Bytes* bytes;
    sf_count_t position = 0;
};

sf_count_t memLength (void* user) { return (sf_count_t) static_cast<MemoryFile*> (user)->bytes->size(); }
sf_count_t memSeek (sf_count_t offset, int whence, void* user)
{
    auto* f = static_cast<MemoryFile*> (user);
    const sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? f->position
                                                                        : (sf_count_t) f->bytes->size();
    // Clamping keeps the position between 0 and the size, which memRead relies on when it
    // subtracts.
    f->position = std::clamp<sf_count_t> (base + offset, 0, (sf_count_t) f->bytes->size());
    return f->position;
}
sf_count_t memRead (void* dest, sf_count_t count, void* user)
{
    auto* f = static_cast<MemoryFile*> (user);
    // A request past the end is shortened to what is left, and at the end this gives 0, which
    // libsndfile takes as end of file.
    const sf_count_t n = std::min<sf_count_t> (count, (sf_count_t) f->bytes->size() - f->position);
    std::memcpy (dest, f->bytes->data() + f->position, (size_t) n);
    f->position += n;
    return n;
}
// Fills the write slot of the callback table; the file is opened for reading, so there is nothing
// to store.
sf_count_t memWrite (const void*, sf_count_t, void*) { return 0; }
sf_count_t memTell (void* user) { return static_cast<MemoryFile*> (user)->position; }

struct SndfileResult
{
    // Stays false when libsndfile refuses the bytes, with the other fields left at zero or empty.
    bool opened = false;
    int channels = 0;
    int sampleRate = 0;
    std::vector<double> samples; // by our scaling rule, from libsndfile's integers
};

// Integer samples are read from libsndfile as left-justified 32-bit integers, shifted back to
// their stored width and scaled by the rule the reader promises (positive over 2^(b-1) - 1, the
// rest times 2^-(b-1)); float samples are read as they are.
SndfileResult decodeWithSndfile (const Bytes& bytes)
{
    MemoryFile file { &bytes };
    // The order is fixed by SF_VIRTUAL_IO: length, seek, read, write, tell.
    SF_VIRTUAL_IO io { memLength, memSeek, memRead, memWrite, memTell };
    // libsndfile expects the format field to be zero when a file is opened for reading, hence the
    // braces.
    SF_INFO info {};
    SNDFILE* sf = sf_open_virtual (&io, SFM_READ, &info, &file);
    SndfileResult result;
    if (sf == nullptr)
        return result;
    result.opened = true;
    result.channels = info.channels;
    result.sampleRate = info.samplerate;
    // The sf_readf functions count frames, while the buffers hold one entry per channel and frame.
    const auto total = (size_t) (info.frames * info.channels);
    result.samples.resize (total);
    const int sub = info.format & SF_FORMAT_SUBMASK;
    if (sub == SF_FORMAT_FLOAT)
    {
        sf_readf_double (sf, result.samples.data(), info.frames);
    }
    else
    {
        // Subtypes other than float, 16 and 24 bit are taken as 32 bit, which suffices for the
        // fixtures compared here.
        const int bits = sub == SF_FORMAT_PCM_16 ? 16 : sub == SF_FORMAT_PCM_24 ? 24
                                                                                : 32;
        std::vector<int> ints (total);
        sf_readf_int (sf, ints.data(), info.frames);
        const double positiveFullScale = std::ldexp (1.0, bits - 1) - 1.0;
        for (size_t i = 0; i < total; ++i)
        {
            // A 16-bit 16384 arrives as 1073741824 and is 16384 again after the shift by 16. The
            // arithmetic shift keeps the sign of negative samples.
            const std::int64_t s = (std::int64_t) ints[i] >> (32 - bits);
            // The two sides use different divisors so that both extremes reach full scale: for 16
            // bits 32767 / 32767 = 1 and -32768 / 32768 = -1.
            result.samples[i] = s > 0 ? (double) s / positiveFullScale : std::ldexp ((double) s, -(bits - 1));
        }
    }
    sf_close (sf);
    return result;
}

// --- fixtures ---------------------------------------------------------------------------------

Bytes listChunkBody (const std::string& text)
{
    Bytes b { 'I', 'N', 'F', 'O', 'I', 'C', 'M', 'T' };
    // The size counts the terminating zero but not the pad byte: "a comment" has 9 characters and
    // is stored as 10.
    WavBuilder::le32 (b, (std::uint32_t) text.size() + 1);
    b.insert (b.end(), text.begin(), text.end());
    b.push_back (0);
    // Sub-chunks are aligned to two bytes. A text of 18 characters makes 8 + 4 + 18 + 1 = 31 bytes
    // and gets one more.
    if (b.size() % 2)
        b.push_back (0);
    return b;
}

// Covers both extremes, zero and the smallest step on either side, so a wrong divisor for one sign
// shows up.
const std::vector<int> mono16Values { -32768, 0, 32767, 16384, -1, 1 };
const std::vector<double> mono16Expected { -1.0, 0.0, 1.0, 16384.0 / 32767.0, -1.0 / 32768.0, 1.0 / 32767.0 };

Bytes canonicalMono16()
{
    return WavBuilder().format (WavBuilder::pcm, 1, 44100, 16).data (test_support::pcm16Bytes (mono16Values)).build();
}

struct AcceptCase
{
    const char* name;
    // Builds the file when the test runs, so the table holds recipes and not bytes.
    std::function<Bytes()> make;
    int channels;
    int sampleRate;
    // Interleaved samples of all channels; the frame count follows as size divided by channels.
    std::vector<double> expected;
    bool sndfileReadsIt; // false where libsndfile refuses a file this reader accepts on purpose
};

std::vector<AcceptCase> acceptCases()
{
    std::vector<AcceptCase> c;
    c.push_back ({ "Canonical16BitMono", canonicalMono16, 1, 44100, mono16Expected, true });
    c.push_back ({ "ListBetweenFmtAndData",
                   [] {
                       return WavBuilder()
                           .format (WavBuilder::pcm, 1, 44100, 16)
                           .chunk ("LIST", listChunkBody ("a comment"))
                           .data (test_support::pcm16Bytes (mono16Values))
                           .build();
                   },
                   1, 44100, mono16Expected, true });
    // The text contains the bytes "data", so a reader that searches for the tag instead of
    // stepping from chunk to chunk would start in the wrong place.
    c.push_back ({ "ListWhoseTextContainsData",
                   [] {
                       return WavBuilder()
                           .format (WavBuilder::pcm, 1, 44100, 16)
                           .chunk ("LIST", listChunkBody ("raw data here, datadata"))
                           .data (test_support::pcm16Bytes (mono16Values))
                           .build();
                   },
                   1, 44100, mono16Expected, true });
    // Three bytes of content take four in the file. Without skipping the pad byte the next chunk
    // header would be read one byte off.
    c.push_back ({ "OddChunkWithPadByte",
                   [] {
                       return WavBuilder()
                           .format (WavBuilder::pcm, 1, 44100, 16)
                           .chunk ("junk", Bytes { 1, 2, 3 })
                           .data (test_support::pcm16Bytes (mono16Values))
                           .build();
                   },
                   1, 44100, mono16Expected, true });
    // The samples can't be interpreted until the format is known, so the reader has to come back
    // to a data chunk it has already passed.
    c.push_back ({ "DataBeforeFmt",
                   [] {
                       return WavBuilder()
                           .data (test_support::pcm16Bytes (mono16Values))
                           .format (WavBuilder::pcm, 1, 44100, 16)
                           .build();
                   },
                   1, 44100, mono16Expected, false });
    // The values include both ends of the 24-bit range, and -4194304 / 8388608 gives exactly -0.5.
    c.push_back ({ "Signed24Bit",
                   [] {
                       return WavBuilder()
                           .format (WavBuilder::pcm, 1, 48000, 24)
                           .data (test_support::pcm24Bytes ({ 0x7FFFFF, -0x800000, -1, 1, 0, -4194304 }))
                           .build();
                   },
                   1,
                   48000,
                   { 1.0, -1.0, -1.0 / 8388608.0, 1.0 / 8388607.0, 0.0, -0.5 },
                   true });
    c.push_back ({ "Integer32Bit",
                   [] {
                       return WavBuilder()
                           .format (WavBuilder::pcm, 1, 96000, 32)
                           .data (test_support::pcm32Bytes ({ std::numeric_limits<std::int32_t>::max(),
                                                              std::numeric_limits<std::int32_t>::min(), -1, 0, 1 << 30 }))
                           .build();
                   },
                   1,
                   96000,
                   { 1.0, -1.0, -1.0 / 2147483648.0, 0.0, 1073741824.0 / 2147483647.0 },
                   true });
    // Float samples are not scaled or clipped: 1.5 stays 1.5, and 1e-30f is expected as the
    // float's own value widened to double.
    c.push_back ({ "Float32Bit",
                   [] { return test_support::makeFloatWav ({ 0.5f, -0.25f, 1.5f, 0.0f, 1e-30f }, 1, 44100); },
                   1,
                   44100,
                   { 0.5, -0.25, 1.5, 0.0, (double) 1e-30f },
                   true });
    // The same magnitude gives different results by sign: -0x400000 is exactly -0.5, while
    // 0x400000 / 8388607 is slightly above 0.5.
    c.push_back ({ "ExtensiblePcm24Stereo",
                   [] {
                       return WavBuilder()
                           .chunk ("fmt ", WavBuilder::extensibleBody (WavBuilder::pcm, 2, 48000, 24))
                           .data (test_support::pcm24Bytes ({ 0x400000, -0x400000, -1, 0x7FFFFF }))
                           .build();
                   },
                   2,
                   48000,
                   { 0x400000 / 8388607.0, -0.5, -1.0 / 8388608.0, 1.0 },
                   true });
    // The extensible header carries its own format tag, so the sample type has to come from the
    // sub-format.
    c.push_back ({ "ExtensibleFloatStereo",
                   [] {
                       return WavBuilder()
                           .chunk ("fmt ", WavBuilder::extensibleBody (WavBuilder::ieeeFloat, 2, 44100, 32))
                           .data (test_support::float32Bytes ({ 0.125f, -0.75f, 0.0f, 1.0f }))
                           .build();
                   },
                   2,
                   44100,
                   { 0.125, -0.75, 0.0, 1.0 },
                   true });
    // The bit depth wins over the float tag here: sixteen bits are decoded as integers with the
    // usual scaling.
    c.push_back ({ "FloatTagWith16BitsReadAsIntegers",
                   [] {
                       return WavBuilder()
                           .format (WavBuilder::ieeeFloat, 1, 44100, 16)
                           .data (test_support::pcm16Bytes (mono16Values))
                           .build();
                   },
                   1, 44100, mono16Expected, false });
    // A stereo 16-bit frame takes 4 bytes, so the 10 bytes hold two whole frames and the last 2
    // bytes are dropped.
    c.push_back ({ "PartialLastFrameNotRead",
                   [] {
                       auto body = test_support::pcm16Bytes ({ 100, -100, 200, -200 });
                       body.push_back (0x7F); // half a sample of a third frame
                       body.push_back (0x7F);
                       return WavBuilder().format (WavBuilder::pcm, 2, 44100, 16).data (body).build();
                   },
                   2,
                   44100,
                   { 100 / 32767.0, -100 / 32768.0, 200 / 32767.0, -200 / 32768.0 },
                   true });
    // The chunk declares 1 MiB but holds 6 bytes, and the three samples present are still
    // returned.
    c.push_back ({ "DataChunkCutOff",
                   [] {
                       return WavBuilder()
                           .format (WavBuilder::pcm, 1, 44100, 16)
                           .data (test_support::pcm16Bytes ({ 1000, 2000, 3000 }), 1 << 20)
                           .build();
                   },
                   1,
                   44100,
                   { 1000 / 32767.0, 2000 / 32767.0, 3000 / 32767.0 },
                   true });
    // Eight values make two frames of four channels, returned in file order without mixing or
    // dropping channels.
    c.push_back ({ "FourChannelsKeptInterleaved",
                   [] {
                       return WavBuilder()
                           .format (WavBuilder::pcm, 4, 44100, 16)
                           .data (test_support::pcm16Bytes ({ 1, 2, 3, 4, -1, -2, -3, -4 }))
                           .build();
                   },
                   4,
                   44100,
                   { 1 / 32767.0, 2 / 32767.0, 3 / 32767.0, 4 / 32767.0, -1 / 32768.0, -2 / 32768.0, -3 / 32768.0, -4 / 32768.0 },
                   true });
    return c;
}

void PrintTo (const AcceptCase& c, std::ostream* os) { *os << c.name; }

class WavAcceptTest : public ::testing::TestWithParam<AcceptCase>
{
};

TEST_P (WavAcceptTest, DecodesLikeTheReference)
{
    const auto& c = GetParam();
    const Bytes bytes = c.make();

    dsp::WavFileReader reader;
    // The false argument means the stream reads the caller's bytes without copying them, so they
    // must outlive it. Validating and loading each get a stream of their own that starts at the
    // beginning.
    juce::MemoryInputStream validateStream (bytes.data(), bytes.size(), false);
    EXPECT_TRUE (reader.validate (validateStream));
    EXPECT_FALSE (reader.isLoaded()) << "validate reads no samples";
    EXPECT_EQ (reader.getHeaderSampleRate(), c.sampleRate);
    EXPECT_EQ (reader.getHeaderNumChannels(), c.channels);
    // The header count is in frames, unlike getNumSamples below, which counts every channel: four
    // channels and eight values give 2 here and 8 there.
    EXPECT_EQ (reader.getHeaderNumFrames(), (std::int64_t) c.expected.size() / c.channels);

    juce::MemoryInputStream stream (bytes.data(), bytes.size(), false);
    ASSERT_TRUE (reader.load (stream));
    EXPECT_EQ (reader.getNumChannels(), c.channels);
    EXPECT_EQ (reader.getSampleRate(), c.sampleRate);
    ASSERT_EQ (reader.getNumSamples(), (int) c.expected.size());
    // Exact comparison works because each expected integer sample is a single division of exactly
    // represented numbers, or a power-of-two scaling.
    for (size_t i = 0; i < c.expected.size(); ++i)
        EXPECT_EQ (reader.getSample ((int) i), c.expected[i]) << "sample " << i;

    if (! c.sndfileReadsIt)
        return;
    const auto ref = decodeWithSndfile (bytes);
    ASSERT_TRUE (ref.opened) << "libsndfile refused the fixture";
    EXPECT_EQ (ref.channels, reader.getNumChannels());
    EXPECT_EQ (ref.sampleRate, reader.getSampleRate());
    ASSERT_EQ (ref.samples.size(), (size_t) reader.getNumSamples());
    for (size_t i = 0; i < ref.samples.size(); ++i)
        EXPECT_EQ (reader.getSample ((int) i), ref.samples[i]) << "sample " << i << " differs from libsndfile";
}

INSTANTIATE_TEST_SUITE_P (Fixtures, WavAcceptTest, ::testing::ValuesIn (acceptCases()),
                          test_support::rowName);

struct RejectCase
{
    const char* name;
    std::function<Bytes()> make;
};

// The bytes are taken by value, so the fixture passed in is not changed, and at() throws if the
// index is outside the file.
Bytes withByte (Bytes b, size_t index, std::uint8_t value)
{
    b.at (index) = value;
    return b;
}

// Pairs an arbitrary fmt body with valid samples, so the format is the sole reason for a refusal.
Bytes mono16WithFormat (std::vector<std::uint8_t> formatBody)
{
    return WavBuilder().chunk ("fmt ", formatBody).data (test_support::pcm16Bytes (mono16Values)).build();
}

std::vector<RejectCase> rejectCases()
{
    using B = WavBuilder;
    // Bytes 0 and 8 start the RIFF and WAVE tags. Most of the other cases differ from an
    // acceptable file in one property, so each shows that its own check works.
    return {
        { "NotRiff", [] { return withByte (canonicalMono16(), 0, 'X'); } },
        { "NotWave", [] { return withByte (canonicalMono16(), 8, 'X'); } },
        { "UnderTwelveBytes", [] { return Bytes { 'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V' }; } },
        { "OnlyTheRiffHeader", [] { return B().build(); } },
        { "ALawFormat", [] { return mono16WithFormat (B::formatBody (6, 1, 44100, 16)); } },
        { "ExtensibleWithAdpcmSubFormat", [] { return mono16WithFormat (B::extensibleBody (2, 1, 44100, 16)); } },
        { "ExtensibleTooShort",
          [] {
              // Eighteen bytes keep the common fields and the extension size but end before the
              // sub-format, which starts at byte 24.
              auto body = B::extensibleBody (B::pcm, 1, 44100, 16);
              body.resize (18);
              return mono16WithFormat (body);
          } },
        { "EightBit", [] { return B().format (B::pcm, 1, 44100, 8).data (Bytes { 1, 2, 3, 4 }).build(); } },
        { "SixtyFourBitFloat", [] { return B().format (B::ieeeFloat, 1, 44100, 64).data (Bytes (16, 0)).build(); } },
        { "BlockAlignZero", [] { return mono16WithFormat (B::formatBody (B::pcm, 1, 44100, 16, 0)); } },
        { "BlockAlignInconsistent", [] { return mono16WithFormat (B::formatBody (B::pcm, 1, 44100, 16, 4)); } },
        { "ZeroChannels", [] { return mono16WithFormat (B::formatBody (B::pcm, 0, 44100, 16, 2)); } },
        { "RateZero", [] { return mono16WithFormat (B::formatBody (B::pcm, 1, 0, 16)); } },
        { "RateOneHertz", [] { return mono16WithFormat (B::formatBody (B::pcm, 1, 1, 16)); } },
        { "RateAllOnes", [] { return mono16WithFormat (B::formatBody (B::pcm, 1, 0xFFFFFFFFu, 16)); } },
        { "FmtShorterThan16Bytes",
          [] {
              // Cutting to 14 bytes removes the bits-per-sample field, the last two bytes of the
              // basic format.
              auto body = B::formatBody (B::pcm, 1, 44100, 16);
              body.resize (14);
              return mono16WithFormat (body);
          } },
        { "FmtCutOffByEndOfFile",
          [] {
              // The fmt chunk comes last, so the cut removes the end of its body while its header
              // still declares the full size.
              auto b = B().data (test_support::pcm16Bytes (mono16Values)).format (B::pcm, 1, 44100, 16).build();
              b.resize (b.size() - 6);
              return b;
          } },
        { "NoDataChunk", [] { return B().format (B::pcm, 1, 44100, 16).build(); } },
        { "NoFmtChunk", [] { return B().data (test_support::pcm16Bytes (mono16Values)).build(); } },
        { "EmptyDataChunk", [] { return B().format (B::pcm, 1, 44100, 16).data ({}).build(); } },
        { "DataCutOffBeforeTheFirstFrame",
          [] {
              B b;
              // A pad byte would turn the three bytes into four, which is one complete stereo
              // 16-bit frame, and the file would no longer lack its first frame.
              b.padOddChunks = false;
              return b.format (B::pcm, 2, 44100, 16).data (Bytes { 1, 2, 3 }, 4000).build();
          } },
    };
}

void PrintTo (const RejectCase& c, std::ostream* os) { *os << c.name; }

class WavRejectTest : public ::testing::TestWithParam<RejectCase>
{
};

// Refusal must hold for both entry points, and a failed load must leave no buffer behind.
TEST_P (WavRejectTest, IsRefusedAndHoldsNothing)
{
    const Bytes bytes = GetParam().make();
    dsp::WavFileReader reader;
    juce::MemoryInputStream validateStream (bytes.data(), bytes.size(), false);
    EXPECT_FALSE (reader.validate (validateStream));
    juce::MemoryInputStream stream (bytes.data(), bytes.size(), false);
    EXPECT_FALSE (reader.load (stream));
    EXPECT_FALSE (reader.isLoaded());
    EXPECT_EQ (reader.getData(), nullptr);
    EXPECT_EQ (reader.getNumSamples(), 0);
}

INSTANTIATE_TEST_SUITE_P (Fixtures, WavRejectTest, ::testing::ValuesIn (rejectCases()),
                          test_support::rowName);

TEST (WavFileReader, NonFiniteFloatSampleMakesTheFileUnreadable)
{
    for (float bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
    {
        // The bad value sits between two good ones, so the check has to look past the first
        // sample, and one such value rejects the whole file.
        const auto bytes = test_support::makeFloatWav ({ 0.5f, bad, 0.25f }, 1, 44100);
        dsp::WavFileReader reader;
        juce::MemoryInputStream stream (bytes.data(), bytes.size(), false);
        EXPECT_FALSE (reader.load (stream));
        EXPECT_FALSE (reader.isLoaded());
    }
}

TEST (WavFileReader, HugeDeclaredDataSizeReadsOnlyWhatIsThere)
{
    // A data chunk that claims 4 GiB but holds two frames: nothing near the declared size may be
    // allocated (an attempt would throw or take seconds), and the two frames are read.
    const auto bytes = WavBuilder()
                           .format (WavBuilder::pcm, 2, 44100, 16)
                           .data (test_support::pcm16Bytes ({ 1, 2, 3, 4 }), 0xFFFFFFFFu)
                           .build();
    dsp::WavFileReader reader;
    juce::MemoryInputStream stream (bytes.data(), bytes.size(), false);
    ASSERT_TRUE (reader.load (stream));
    // Two stereo frames count as four samples.
    EXPECT_EQ (reader.getNumSamples(), 4);
}

TEST (WavFileReader, FrameLimitReadsTheFirstFramesOnly)
{
    std::vector<int> values;
    // 300 values over three channels make 100 frames, so the limit of 7 really cuts the file
    // short.
    for (int i = 0; i < 300; ++i)
        values.push_back (i * 10);
    const auto bytes = WavBuilder().format (WavBuilder::pcm, 3, 44100, 16).data (test_support::pcm16Bytes (values)).build();
    dsp::WavFileReader reader;
    juce::MemoryInputStream stream (bytes.data(), bytes.size(), false);
    ASSERT_TRUE (reader.load (stream, 7));
    ASSERT_EQ (reader.getNumSamples(), 21);
    // Seven frames of three channels end at index 20, whose stored value is 20 * 10 = 200.
    EXPECT_EQ (reader.getSample (20), 200 / 32767.0);
}

TEST (WavFileReader, LargeStereoFileAcrossReadPiecesKeepsOrder)
{
    // At 4 bytes per frame this is 160000 bytes, so it takes at least three reads of that size.
    constexpr int frames = 40000; // more than one 64 KiB read
    std::vector<int> values;
    for (int i = 0; i < frames; ++i)
    {
        // The remainder keeps the values inside the 16-bit range, and the opposite signs reveal
        // swapped channels.
        values.push_back (i % 30000);
        values.push_back (-(i % 30000));
    }
    const auto bytes = WavBuilder().format (WavBuilder::pcm, 2, 44100, 16).data (test_support::pcm16Bytes (values)).build();
    dsp::WavFileReader reader;
    juce::MemoryInputStream stream (bytes.data(), bytes.size(), false);
    ASSERT_TRUE (reader.load (stream));
    ASSERT_EQ (reader.getNumSamples(), 2 * frames);
    // The step of 997 samples the file at uneven positions while keeping the number of checks
    // small.
    for (int i = 0; i < frames; i += 997)
    {
        EXPECT_EQ (reader.getSample (2 * i), (i % 30000) / 32767.0);
        EXPECT_EQ (reader.getSample (2 * i + 1), -(i % 30000) / 32768.0);
    }
}

// Seeded damage to a file with several chunks: cut at every length, random bytes overwritten.
// Whatever is accepted must describe at most the frames the bytes can hold, with finite samples.
TEST (WavFileReader, DamagedFilesNeverReadPastTheirBytes)
{
    // The LIST text contains "data", the format is extensible and a one-byte chunk needs padding,
    // so damage can hit many different parsing steps.
    const auto good = WavBuilder()
                          .chunk ("LIST", listChunkBody ("data and more data"))
                          .chunk ("fmt ", WavBuilder::extensibleBody (WavBuilder::pcm, 2, 48000, 24))
                          .chunk ("odd ", Bytes { 9 })
                          .data (test_support::pcm24Bytes ({ 1, -1, 0x7FFFFF, -0x800000, 5, 6, 7, 8 }))
                          .build();
    auto check = [] (const Bytes& bytes) {
        dsp::WavFileReader reader;
        juce::MemoryInputStream stream (bytes.data(), bytes.size(), false);
        // Refusing a damaged file is a valid outcome; just the accepted ones are examined further.
        if (! reader.load (stream))
            return;
        // The smallest accepted sample is 16 bits wide, so the samples can take up no less than
        // two bytes each.
        ASSERT_LE ((size_t) reader.getNumSamples() * 2, bytes.size());
        for (int i = 0; i < reader.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (reader.getSample (i)));
    };
    // Runs from an empty file up to and including the undamaged one.
    for (size_t cut = 0; cut <= good.size(); ++cut)
        check (Bytes (good.begin(), good.begin() + (long) cut));

    // A fixed seed repeats the same damage on every run, so a failure can be reproduced.
    std::mt19937 rng (99u);
    for (int trial = 0; trial < 3000; ++trial)
    {
        auto bytes = good;
        // One to four bytes are overwritten; the same position may be hit twice, or receive the
        // value it already had.
        const int flips = 1 + (int) (rng() % 4);
        for (int k = 0; k < flips; ++k)
            bytes[rng() % bytes.size()] = (std::uint8_t) rng();
        check (bytes);
    }
}

TEST (WavFileReader, NotLoadedAccessorsAndFreeData)
{
    dsp::WavFileReader reader;
    // Describes the empty state, used for a new reader, after freeData and after validate. Note
    // that the channel count is 1 there, not 0.
    auto checkEmpty = [&] {
        EXPECT_FALSE (reader.isLoaded());
        EXPECT_EQ (reader.getSample (0), 0.0);
        EXPECT_EQ (reader.getData(), nullptr);
        EXPECT_EQ (reader.getNumSamples(), 0);
        EXPECT_EQ (reader.getNumChannels(), 1);
        EXPECT_EQ (reader.getSampleRate(), 0);
    };
    checkEmpty();

    const auto bytes = canonicalMono16();
    juce::MemoryInputStream stream (bytes.data(), bytes.size(), false);
    ASSERT_TRUE (reader.load (stream));
    // An index outside the loaded range, on either side, gives silence instead of a read beyond
    // the buffer.
    EXPECT_EQ (reader.getSample (-1), 0.0);
    EXPECT_EQ (reader.getSample (reader.getNumSamples()), 0.0);
    reader.freeData();
    checkEmpty();

    juce::MemoryInputStream again (bytes.data(), bytes.size(), false);
    ASSERT_TRUE (reader.load (again));
    juce::MemoryInputStream check (bytes.data(), bytes.size(), false);
    // A successful validate also drops samples loaded earlier, so a caller has to load again
    // afterwards.
    EXPECT_TRUE (reader.validate (check));
    checkEmpty();
}

TEST (WavFileReader, OpensFilesByUtf8PathAndRefusesMissingOnes)
{
    // Supplies a unique name for the folder beside it, whose own name adds a space and characters
    // of two and three UTF-8 bytes.
    const juce::TemporaryFile folder;
    const auto dir = folder.getFile().getSiblingFile (folder.getFile().getFileName() + " Kl\xc3\xa4nge \xe9\x9f\xb3");
    ASSERT_TRUE (dir.createDirectory().wasOk());
    const auto file = dir.getChildFile ("Caf\xc3\xa9.wav");
    ASSERT_TRUE (test_support::writeFile (file, canonicalMono16()));

    dsp::WavFileReader reader;
    // Kept in a variable so that the pointers from c_str() stay valid through the calls below.
    const std::string utf8 = file.getFullPathName().toStdString();
    EXPECT_TRUE (reader.validate (utf8.c_str()));
    ASSERT_TRUE (reader.load (utf8.c_str()));
    EXPECT_EQ (reader.getNumSamples(), (int) mono16Values.size());

    EXPECT_FALSE (reader.load ((utf8 + ".missing").c_str()));
    // The reader held samples from the load above, and the failed load must not leave them in
    // place.
    EXPECT_FALSE (reader.isLoaded());
    EXPECT_FALSE (reader.load (""));
    EXPECT_FALSE (reader.validate (dir.getFullPathName().toStdString().c_str())) << "a folder is not a file";
    dir.deleteRecursively();
}
} // namespace
