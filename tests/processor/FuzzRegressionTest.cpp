#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size);

namespace
{
// Every seed and every input that once broke a reader goes through the fuzzer's own entry
// point, which traps on a broken invariant; a sanitizer build also checks every access.
TEST (PatchFuzzInputs, SeedsAndRegressionsRunClean)
{
    const juce::File folder (BV_PATCH_FUZZ_DIR);
    int count = 0;
    for (const auto* sub : { "corpus", "regressions" })
    {
        for (const auto& file : folder.getChildFile (sub).findChildFiles (juce::File::findFiles, false))
        {
            SCOPED_TRACE (file.getFileName());
            juce::MemoryBlock data;
            ASSERT_TRUE (file.loadFileAsData (data));
            EXPECT_EQ (LLVMFuzzerTestOneInput (static_cast<const std::uint8_t*> (data.getData()), data.getSize()), 0);
            ++count;
        }
    }
    EXPECT_GE (count, 5);
}
} // namespace
