// The WAV reader's fuzz entry point over the seeds of fuzz/corpus: each must run through
// without tripping the target's checks, and the accepted layouts must load.

#include "dsp/io/WavFileReader.h"

#include <gtest/gtest.h>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size);

namespace
{
TEST (WavFuzzRegression, SeedsRunThroughTheFuzzTarget)
{
    const juce::File folder (BV_WAV_FUZZ_DIR);
    int count = 0, loaded = 0;
    for (const auto& file : folder.getChildFile ("corpus").findChildFiles (juce::File::findFiles, false))
    {
        SCOPED_TRACE (file.getFileName());
        juce::MemoryBlock data;
        ASSERT_TRUE (file.loadFileAsData (data));
        EXPECT_EQ (LLVMFuzzerTestOneInput (static_cast<const std::uint8_t*> (data.getData()), data.getSize()), 0);
        dsp::WavFileReader reader;
        juce::MemoryInputStream stream (data, false);
        loaded += reader.load (stream) ? 1 : 0;
        ++count;
    }
    EXPECT_GE (count, 10);
    EXPECT_EQ (loaded, 9) << "every seed but the 8-bit one is a file the reader accepts";
}
} // namespace
